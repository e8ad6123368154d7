/*
 * Game's constructor registers settings and screens with the world, assembles the states and ends
 * in the menu. From there a test calls StartDeal, or StartWith for a fixed layout, and then moves
 * cards by name; the move helpers step time so that the result can be read at once. Deal and Card
 * dereference what the gameplay state holds, so they need a started deal. The statistics are one
 * shared instance, set up on this Game's store, so two Games alive together would share it.
 */
#pragma once
// A world with the real state machine, the gameplay screens and a scripted ad: the
// gameplay state deals on the real board, and tests step frames.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/game/InputSystem.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "flow/results/PlayerResult.h"
#include "flow/screens/GameplayScreens.h"
#include "flow/screens/SingleplayerGameplayViewController.h"
#include "flow/states/GameStates.h"
#include "flow/states/MenuState.h"
#include "flow/states/SingleplayerGameplayState.h"
#include "flow/states/SingleplayerLoseState.h"
#include "flow/states/SingleplayerWinState.h"
#include "flow/statistics/Statistics.h"
#include "rules/model/BoardBuilder.h"
#include "settings/DealSettings.h"
#include "settings/GameHelper.h"
#include "settings/GameSettings.h"
#include "table/Deal.h"
#include "tests/support/TestClock.h"
#include "ui/framework/UIController.h"

namespace gameplaytest {

// A rewarded ad whose outcome the test decides; nothing arrives inside the request.
struct ScriptedAd {
  std::deque<std::function<void()>> pending;
  int requests = 0;
  void Show(std::function<void()> onSuccess) {
    ++requests;
    pending.push_back(std::move(onSuccess));
  }
  void Succeed() {
    while (!pending.empty()) {
      // The callback leaves the queue before it runs, so it may ask for another ad without
      // disturbing the loop. That new request is then granted in the same call.
      auto cb = std::move(pending.front());
      pending.pop_front();
      cb();
    }
  }
  // A failed ad is silent: its callback is dropped without being called, while requests keeps its
  // count.
  void Fail() { pending.clear(); }
};

struct Game {
  engine::World world;
  // Must stay above settings and dealSettings, whose initialisers use it.
  engine::MemorySettingsStore store;
  std::shared_ptr<settings::GameSettings> settings = std::make_shared<settings::GameSettings>(store);
  std::shared_ptr<settings::SingleplayerDealSettings> dealSettings = std::make_shared<settings::SingleplayerDealSettings>(store);
  std::shared_ptr<settings::GameHelper> helper = std::make_shared<settings::GameHelper>();
  std::unique_ptr<ui::UIController> ui;
  flow::GameplayScreens screens;
  flow::GameStatesManager* states = nullptr;
  flow::MenuState* menu = nullptr;
  flow::SingleplayerGameplayState* gameplay = nullptr;
  ScriptedAd ad;
  // A fixed seed makes the random draws repeat from run to run.
  engine::SeededRandom random{7};

  Game() {
    dealSettings->Load();
    world.Register(settings);
    world.Register(dealSettings);
    world.Register(helper);
    ui = std::make_unique<ui::UIController>(world);
    // Game stays the owner; the empty deleter keeps the world's pointer from deleting the
    // controller too.
    world.Register(std::shared_ptr<ui::UIController>(ui.get(), [](ui::UIController*) {}));
    screens = flow::BuildGameplayScreens(*ui, world, {settings.get(), dealSettings.get()});
    flow::Statistics::Instance().Setup(store);
    engine::GameObject* obj = world.CreateObject("GameStatesManager");
    obj->SetActive(false);
    menu = &obj->CreateChild("MenuState")->AddComponent<flow::MenuState>();
    menu->Init({ui.get()});
    gameplay = &obj->CreateChild("SingleplayerGameplayState")->AddComponent<flow::SingleplayerGameplayState>();
    // The state keeps a pointer to random and a lambda that captures this, so a Game has to stay
    // at its address.
    gameplay->Init({.random = &random,
                    .showRewarded = [this](std::function<void()> cb) { ad.Show(std::move(cb)); },
                    .drawSpecialCards = [] { return rules::PackDeck::SpecialList{}; }});
    obj->CreateChild("SingleplayerWinState")->AddComponent<flow::SingleplayerWinState>();
    obj->CreateChild("SingleplayerLoseState")->AddComponent<flow::SingleplayerLoseState>();
    states = &obj->AddComponent<flow::GameStatesManager>();
    // The starting state is set while the object is still inactive; activation and the first push
    // follow in that order.
    states->Init({menu});
    obj->SetActive(true);
    states->PushStartingState();
  }

  void Frames(int n) { testsupport::StepFrames(world, n); }
  void Seconds(double s) { testsupport::StepSeconds(world, s); }
  std::string Current() const { return states->CurrentState() ? states->CurrentState()->Name() : "none"; }
  table::Deal& Deal() { return *gameplay->GetDeal(); }
  flow::PlayerResult& Result() { return *gameplay->Result(); }
  // Looked up by the draw mode at the time of the call, so a reference taken earlier does not
  // follow a later change of mode.
  flow::DrawStatistics& Stats() { return *flow::Statistics::GetStatistics(dealSettings->DrawMode()); }
  // A canvas that is not found counts as not shown, so a misspelt name reads as false and not as
  // an error.
  bool Shown(ui::UILayer layer, const char* name) {
    auto* canvas = ui->Layer(layer)->Find(name);
    return canvas && canvas->IsUp();
  }

  // Pushes the gameplay state and steps until the dealing has ended.
  void StartDeal() {
    states->PushState(flow::SingleplayerGameplayState::kName);
    // The deal may not exist in the first frames, so GetDeal is tested before Deal() dereferences
    // it.
    testsupport::StepUntil(
        world, [this] { return !gameplay->PauseActive() && gameplay->GetDeal() && Deal().AllowInput; });
  }
  // A dealt game replaced by a laid-out board.
  void StartWith(const rules::model::BoardBuilder& layout) {
    StartDeal();
    // A failed ASSERT leaves this helper but not the test that called it, which carries on unless
    // it checks for the failure.
    ASSERT_TRUE(Deal().LoadBoard(layout));
    Frames(2);
  }
  table::CardDisplay& Card(std::string_view name) {
    // The name, such as KC, is looked up on the present board and the result is dereferenced, so
    // the card must be there.
    return *Deal().Card(rules::model::BoardBuilder::Find(Deal().Board(), name));
  }
  // Drags a card onto a pile and lets the cards land.
  void DropOnPot(std::string_view card, int pot) {
    // Registering comes first because TryConnectOnPot is told the pile but not the card. Whether
    // the pile took the card is not reported, so a test has to check the board.
    Deal().RegisterCurrentDragged({&Card(card)}, false);
    Deal().TryConnectOnPot(*Deal().Pots()[static_cast<std::size_t>(pot)]);
    Seconds(1);
  }
  void Tap(std::string_view card) {
    Deal().TapMove(Card(card));
    Seconds(1);
  }
};

// Every foundation full but the King of clubs, which lies alone on the first pile.
inline rules::model::BoardBuilder NearlyWon() {
  rules::model::BoardBuilder b;
  // The foundations hold 13 + 13 + 13 + 12 = 51 cards; the last king makes up the full 52.
  b.AcePot(0, rules::CardColor::Hearts, 13).AcePot(1, rules::CardColor::Diamonds, 13);
  b.AcePot(2, rules::CardColor::Spades, 13).AcePot(3, rules::CardColor::Clubs, 12);
  b.Pot(0, {"KC"});
  return b;
}

}  // namespace gameplaytest
