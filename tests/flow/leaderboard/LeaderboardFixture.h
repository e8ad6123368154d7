/*
 * Sets up a complete leaderboard flow on a small ladder whose numbers are easy to work out by
 * hand. InitLeagues fills the LeaderboardManager singleton from SmallPeople, and BoardFixture then
 * wires a menu state, the leaderboard state and its screen to it. A test calls Enter with a battle
 * result and steps until the jump and the buttons are done. The services given to the state record
 * what was asked of them, and ads wait in a queue until AdSucceeds answers the oldest.
 */
#pragma once
// The leaderboard state and its screen over a small league ladder, stepped frame by
// frame; the rewarded ad answers only when the test says so.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/game/InputSystem.h"
#include "engine/store/SettingsStore.h"
#include "flow/leaderboard/LeaderboardScreen.h"
#include "flow/leaderboard/VsGameLeaderboardState.h"
#include "flow/leagues/LeaderboardManager.h"
#include "flow/states/GameStates.h"
#include "flow/states/MenuState.h"
#include "settings/GameSettings.h"
#include "tests/flow/MenuScreenFixture.h"
#include "ui/framework/ScreenNames.h"

namespace boardtest {
namespace names = ui::ScreenNames;
using ui::UILayer;

// Two designed leagues of ten people (the top generated cups 995 and 1995), three
// countries; a win is worth 30 cups, a draw 10, a loss 0.
inline flow::PeopleDesign SmallPeople() {
  flow::PeopleDesign d;
  d.countries = {{"CZ", "leagues/flags/CZ"}, {"FR", "leagues/flags/FR"}, {"JP", "leagues/flags/JP"}};
  d.names = {"Ann", "Bob"};
  d.postfixes = {"ski", "ton"};
  return d;
}

// Replaces the singleton's model, so that nothing carries over from an earlier test. The store is
// kept by the caller and has to outlive the use of the managers.
inline void InitLeagues(engine::ISettingsStore& store, int leagues = 2) {
  std::vector<flow::LeagueData> list;
  // For r = 0 this gives league.0 with ten people and a top of 1000 cups; r = 1 gives league.1
  // with a top of 2000.
  for (int r = 0; r < leagues; ++r) list.push_back({"league." + std::to_string(r), r, 10, 1000 * (r + 1), false});
  auto people = std::make_shared<flow::PeopleManager>(SmallPeople(), &store);
  auto catalogue = std::make_shared<flow::LeagueManager>(list, std::vector<std::string>{"leagues/cup_0"});
  flow::LeagueRewards rewards;
  rewards.cupsForWin = 30;
  rewards.cupsForDraw = 10;
  rewards.cupsForLose = 0;
  flow::LeaderboardManager::Instance().Init({&store, people, catalogue, nullptr, rewards});
}

class BoardFixture : public screens_test::ScreensFixture {
 protected:
  BoardFixture() {
    world.Register(std::shared_ptr<settings::GameSettings>(&settings, [](auto*) {}));
    InitLeagues(store);
    for (const char* n : {names::kMenu, names::kCards}) Blank(UILayer::Screens, n);
    Blank(UILayer::Popups, names::kOptions);
    Blank(UILayer::OverPopups, names::kVsBattleIntro);
    Blank(UILayer::OverPopups, names::kTrophyDetails);

    engine::GameObject* obj = world.CreateObject("GameStatesManager");
    // The states are added and given their services while the parent is inactive, so none of them
    // wakes up before its Init; the object is activated once the screen exists.
    obj->SetActive(false);
    menu = &obj->CreateChild("MenuState")->AddComponent<flow::MenuState>();
    menu->Init({&ui, nullptr});
    state = &obj->CreateChild("Board")->AddComponent<flow::VsGameLeaderboardState>();
    flow::LeaderboardServices s;
    s.RequestReview = [this] { ++reviews; };
    // Notes the rank and answers with no trophy, so a promotion can be tested without any
    // achievement data.
    s.PromotionTrophy = [this](int rank) -> const flow::Achievement* {
      trophiesAsked.push_back(rank);
      return nullptr;
    };
    s.ShowRewarded = [this](std::function<void()> onSuccess) { pendingAds.push_back(std::move(onSuccess)); };
    s.LogWatchedAd = [this](settings::AdType, const std::string& place) { adsLogged.push_back(place); };
    state->Init({&ui, menu, s});
    states = &obj->AddComponent<flow::GameStatesManager>();
    states->Init({menu});
    screen = &flow::BuildLeaderboardScreen(ui, world, *state, &settings);
    obj->SetActive(true);
    states->PushStartingState();
    Settle();
  }
  // The input switch is static and would stay off for the next test if this one ended during an
  // animation.
  ~BoardFixture() override { engine::InputSystem::SetAllowInput(true); }

  flow::LeaderboardManager& Model() { return flow::LeaderboardManager::Instance(); }
  flow::LeaderboardDisplay& Display() { return *screen->_leaderboardDisplay; }
  // The battle's result set, then the push, as the result states do.
  void Enter(flow::VsGameResult result) {
    // The result must be in place before the push, because the state works from it when it is
    // entered.
    state->SetVsGameResult(result);
    states->PushState(flow::VsGameLeaderboardState::kName);
  }
  void FinishJump() { ASSERT_TRUE(StepUntil([&] { return !Display().IsAnimating(); })); }
  void FinishButtons() { ASSERT_TRUE(StepUntil([&] { return !screen->ButtonsComing(); })); }
  void AdSucceeds() {
    ASSERT_FALSE(pendingAds.empty());
    auto cb = std::move(pendingAds.front());
    // The callback is taken out of the queue before it runs, so it may ask for another ad without
    // disturbing the entry being answered.
    pendingAds.pop_front();
    cb();
  }
  static bool TakesClicks(const engine::CanvasGroup* g) { return g->interactable && g->blocksRaycasts; }

  engine::MemorySettingsStore store;
  settings::GameSettings settings{store};
  flow::MenuState* menu = nullptr;
  flow::VsGameLeaderboardState* state = nullptr;
  flow::GameStatesManager* states = nullptr;
  flow::VsGameLeaderboardViewController* screen = nullptr;
  std::deque<std::function<void()>> pendingAds;
  std::vector<std::string> adsLogged;
  std::vector<int> trophiesAsked;
  int reviews = 0;
};

}  // namespace boardtest
