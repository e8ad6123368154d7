/*
 * Builds a complete versus battle in memory and gives tests short helpers to drive and inspect it.
 * The constructor registers the services in the world, creates the states under one inactive
 * object, builds the screens around them, then activates the object and pushes the starting state.
 * Tests usually mark the first-time screens as seen, start a deal against a chosen opponent, shape
 * its end and step frames until a state or screen appears. Settings, statistics and league data
 * share one memory store, while the statistics and league managers are singletons that each new
 * battle sets up again.
 */
#pragma once
// A world with the real state machine and every screen a versus battle passes through:
// the play choice, the identity popup, the intro, the versus table with its popups, the
// three endings, the summary and the leaderboard state. The ad is scripted by the test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/platform/NetworkReachability.h"
#include "flow/identity/IdViewController.h"
#include "flow/leaderboard/VsGameLeaderboardState.h"
#include "flow/leagues/LeaderboardManager.h"
#include "flow/screens/GameSummaryViewController.h"
#include "flow/screens/GameplayDialogs.h"
#include "flow/screens/NoMovesViewController.h"
#include "flow/screens/PauseViewController.h"
#include "flow/screens/PlayChoiceScreen.h"
#include "flow/versus/PointsInfoViewController.h"
#include "flow/versus/VersusScreens.h"
#include "flow/versus/VsBattleIntroViewController.h"
#include "flow/versus/VsGameplayState.h"
#include "flow/versus/VsGameplayViewController.h"
#include "flow/versus/VsResultStates.h"
#include "flow/versus/VsResultViewControllers.h"
#include "tests/flow/GameplayFixture.h"
#include "ui/framework/ScreenNames.h"

namespace versustest {

using gameplaytest::ScriptedAd;
namespace names = ui::ScreenNames;

// Members are destroyed in reverse order, so `world` and `store` come first: the settings are
// built on the store and the UI on the world, and both must be gone before what they use.
struct Battle {
  engine::World world;
  engine::MemorySettingsStore store;
  std::shared_ptr<settings::GameSettings> settings = std::make_shared<settings::GameSettings>(store);
  std::shared_ptr<settings::SingleplayerDealSettings> dealSettings =
      std::make_shared<settings::SingleplayerDealSettings>(store);
  std::shared_ptr<settings::GameHelper> helper = std::make_shared<settings::GameHelper>();
  std::shared_ptr<engine::ManualLocalClock> clock =
      std::make_shared<engine::ManualLocalClock>(engine::DateTime{2026, 5, 2, 20, 0, 0});
  std::shared_ptr<engine::FixedReachability> network = std::make_shared<engine::FixedReachability>(true);
  std::unique_ptr<ui::UIController> ui;
  flow::GameplayScreens screens;
  flow::VersusScreens vs;
  flow::PlayChoiceViewController* playChoice = nullptr;
  flow::IdViewController* id = nullptr;
  flow::GameSummaryViewController* summary = nullptr;
  flow::GameStatesManager* states = nullptr;
  flow::MenuState* menu = nullptr;
  flow::VsGameplayState* gameplay = nullptr;
  flow::VsWinState* win = nullptr;
  flow::VsDrawState* draw = nullptr;
  flow::VsLoseState* lose = nullptr;
  flow::VsGameLeaderboardState* leaderboard = nullptr;
  ScriptedAd ad;
  // A fixed seed makes the draws repeat from run to run, so a failure can be reproduced.
  engine::SeededRandom random{11};
  // Counts calls of the win state's trophy hook; a test expects 1 after a win and 0 after a draw
  // or a defeat.
  int vsWinTrophies = 0;

  Battle() {
    dealSettings->Load();
    world.Register(settings);
    world.Register(dealSettings);
    world.Register(helper);
    world.Register<engine::ILocalClock>(clock);
    world.Register<engine::INetworkReachability>(network);
    ui = std::make_unique<ui::UIController>(world);
    // The unique_ptr above stays the owner. The world gets a shared_ptr with an empty deleter, so
    // the controller is not deleted a second time when the world lets go of it.
    world.Register(std::shared_ptr<ui::UIController>(ui.get(), [](ui::UIController*) {}));
    // Both managers outlive a single battle, so they are bound to this battle's store before a
    // state or screen is built.
    flow::Statistics::Instance().Setup(store);
    flow::LeaderboardManager::Instance().Init({&store, nullptr, nullptr, &random, {}});

    engine::GameObject* obj = world.CreateObject("GameStatesManager");
    // The object is switched off while its states are added and wired, and switched on again only
    // once the screens exist. A state added here needs its Init and hooks before that point.
    obj->SetActive(false);
    menu = &obj->CreateChild("MenuState")->AddComponent<flow::MenuState>();
    menu->Init({ui.get()});
    gameplay = &obj->CreateChild(flow::VsGameplayState::kName)->AddComponent<flow::VsGameplayState>();
    // No points for moves or time: a deal ends with the score the test gives it.
    gameplay->scorePoints = {0, 0, 0, 0, 0, 0};
    // Ads go to the scripted one, so the test decides whether the reward callback runs. The empty
    // special list keeps special cards out of the deal.
    gameplay->Init({.random = &random,
                    .showRewarded = [this](std::function<void()> cb) { ad.Show(std::move(cb)); },
                    .drawSpecialCards = [] { return rules::PackDeck::SpecialList{}; }});
    win = &obj->CreateChild(flow::VsWinState::kName)->AddComponent<flow::VsWinState>();
    win->triggerVsWin = [this] { ++vsWinTrophies; };
    draw = &obj->CreateChild(flow::VsDrawState::kName)->AddComponent<flow::VsDrawState>();
    lose = &obj->CreateChild(flow::VsLoseState::kName)->AddComponent<flow::VsLoseState>();
    leaderboard = &obj->CreateChild(flow::VsGameLeaderboardState::kName)->AddComponent<flow::VsGameLeaderboardState>();
    leaderboard->Init({ui.get(), menu});
    states = &obj->AddComponent<flow::GameStatesManager>();
    states->Init({menu});

    // Screens come after the states because the versus screens are handed the states manager, and
    // before activation so that the first state finds them built.
    screens = flow::BuildGameplayScreens(*ui, world, {settings.get(), dealSettings.get()});
    vs = flow::BuildVersusScreens(*ui, world, {states});
    playChoice = &flow::BuildPlayChoiceScreen(*ui, world, flow::screenparts::Theme());
    id = &flow::BuildIdScreen(*ui, world, {ui.get(), settings.get(), nullptr});
    flow::SummaryServices services;
    // Gold given out by the summary is dropped; these tests do not look at it.
    services.AddGold = [](int) {};
    summary = &flow::BuildGameSummaryScreen(*ui, *settings, services);
    obj->SetActive(true);
    states->PushStartingState();
  }

  void Frames(int n) { testsupport::StepFrames(world, n); }
  void Seconds(double s) { testsupport::StepSeconds(world, s); }
  // Steps the world until the condition holds or about `most` seconds of world time have gone by,
  // and returns whether it held. Wrap it in ASSERT_TRUE, otherwise a timeout goes unnoticed.
  bool Until(const std::function<bool()>& done, double most = 10) { return testsupport::StepUntil(world, done, most); }
  double Now() const { return world.Time().Seconds(); }
  // An empty stack reads as "none", so a comparison fails with a readable text instead of
  // following a null pointer.
  std::string Current() const { return states->CurrentState() ? states->CurrentState()->Name() : "none"; }
  // Needs an existing deal. A restart replaces the deal, so ask again after one instead of keeping
  // the reference.
  table::Deal& Deal() { return *gameplay->GetDeal(); }
  flow::PlayerResult& Result() { return *gameplay->Result(); }
  // Statistics are kept per draw mode; this picks the ones for the mode the deal settings hold
  // now.
  flow::DrawStatistics& Stats() { return *flow::Statistics::GetStatistics(dealSettings->DrawMode()); }
  flow::LeaderboardManager& Leagues() { return flow::LeaderboardManager::Instance(); }
  // A canvas that is not found counts as not up. An EXPECT_FALSE therefore also passes when the
  // layer or the name is wrong, so pair it with a positive check on the same layer where possible.
  bool Up(ui::UILayer layer, const char* name) {
    auto* canvas = ui->Layer(layer)->Find(name);
    return canvas && canvas->IsUp();
  }
  // The default of 1 means "still the first time": a key nobody has written reads 1, and 0 appears
  // only once it has been stored.
  int Key(const char* key) { return store.GetInt(key, 1); }
  // The identity and the explanation already seen: a plain battle.
  void SeenBefore() {
    store.SetInt(flow::PlayChoiceViewController::FIRST_VS_CLICK_KEY, 0);
    store.SetInt(flow::VsGameplayState::FIRST_VS_GAMEPLAY, 0);
  }
  // The deal of the battle, pushed as the intro would, against this opponent.
  void StartDeal(int scoreToBeat, std::string opponent = "Ola") {
    // The opponent is set before the push, so the state finds it on entry. The wait then runs
    // until the pause is over, the deal exists and the board takes input; the existence check must
    // stand before Deal(), which dereferences the pointer.
    Leagues().CurrentScoreToBeat = flow::Score(flow::Person{opponent, 0, {}}, scoreToBeat);
    states->PushState(flow::VsGameplayState::kName);
    ASSERT_TRUE(Until([this] { return !gameplay->PauseActive() && gameplay->GetDeal() && Deal().AllowInput; }));
  }
  // The deal one move from its end with this score, the one it ends with.
  void OneMoveFromWin(int score) {
    // The score is set last, after the nearly won board has had two frames to settle, so that
    // loading cannot overwrite it. With 200 the deal ends at exactly 200, because moves and time
    // give no points here.
    ASSERT_TRUE(Deal().LoadBoard(gameplaytest::NearlyWon()));
    Frames(2);
    Result().SetScore(score);
  }
  // Plays the last move by tapping the king of clubs. It relies on the board from OneMoveFromWin;
  // with no such card on display the assertion stops here and no move is made.
  void FinishDeal() {
    table::CardDisplay* king = Deal().Card(rules::model::BoardBuilder::Find(Deal().Board(), "KC"));
    ASSERT_NE(king, nullptr);
    Deal().TapMove(*king);
  }
  // Finds the controller behind a canvas by layer and name. Check the result for null before using
  // it.
  template <class C>
  C* Screen(ui::UILayer layer, const char* name) {
    return ui::UIController::ControllerOf<C>(ui->Layer(layer)->Find(name));
  }
  flow::PauseViewController& Pause() { return *screens.pause; }
  flow::AreYouSureViewController& AreYouSure() { return *screens.areYouSure; }
  flow::NoMovesViewController& NoMoves() { return *screens.noMoves; }
};

}  // namespace versustest
