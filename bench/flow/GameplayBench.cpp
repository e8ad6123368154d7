// A headless single-player game at full speed, from the deal to the win state: the
// dealing animation, a face-up board finished by auto-solve, the celebration and the
// win banner's wait. Reports the median and 99th-percentile frame time over the whole
// game and the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "flow/screens/GameplayScreens.h"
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
#include "ui/framework/UIController.h"

namespace {

// Member order matters here: the store has to exist before the settings and the deal built on it,
// and the world before the controller that takes it.
struct HeadlessGame {
  engine::World world;
  engine::MemorySettingsStore store;
  std::shared_ptr<settings::GameSettings> settings = std::make_shared<settings::GameSettings>(store);
  std::shared_ptr<settings::SingleplayerDealSettings> deal = std::make_shared<settings::SingleplayerDealSettings>(store);
  std::shared_ptr<settings::GameHelper> helper = std::make_shared<settings::GameHelper>();
  std::unique_ptr<ui::UIController> ui;
  flow::GameStatesManager* states = nullptr;
  flow::SingleplayerGameplayState* gameplay = nullptr;
  // A fixed seed, started afresh with each HeadlessGame, gives every iteration the same random
  // sequence.
  engine::SeededRandom random{11};

  HeadlessGame() {
    deal->Load();
    world.Register(settings);
    world.Register(deal);
    world.Register(helper);
    ui = std::make_unique<ui::UIController>(world);
    // The unique_ptr above owns the controller, so the registered pointer gets a deleter that does
    // nothing; a normal one would delete it twice.
    world.Register(std::shared_ptr<ui::UIController>(ui.get(), [](ui::UIController*) {}));
    flow::BuildGameplayScreens(*ui, world, {settings.get(), deal.get()});
    // Statistics is a single shared instance that outlives the game, so each new game has to hand
    // it its own store.
    flow::Statistics::Instance().Setup(store);
    engine::GameObject* obj = world.CreateObject("GameStatesManager");
    // Stays inactive until the states and their manager have been through Init; it is switched on
    // just before the starting state is pushed.
    obj->SetActive(false);
    auto& menu = obj->CreateChild("MenuState")->AddComponent<flow::MenuState>();
    menu.Init({ui.get()});
    gameplay = &obj->CreateChild("SingleplayerGameplayState")->AddComponent<flow::SingleplayerGameplayState>();
    gameplay->Init({.random = &random, .drawSpecialCards = [] { return rules::PackDeck::SpecialList{}; }});
    obj->CreateChild("SingleplayerWinState")->AddComponent<flow::SingleplayerWinState>();
    obj->CreateChild("SingleplayerLoseState")->AddComponent<flow::SingleplayerLoseState>();
    states = &obj->AddComponent<flow::GameStatesManager>();
    states->Init({&menu});
    obj->SetActive(true);
    states->PushStartingState();
  }
};

// Every card face up, the foundations started: auto-solve plays the rest.
rules::model::BoardBuilder FaceUpBoard() {
  // Three cards on each of four foundations and ten in each of four piles make 12 + 40 = 52, a
  // whole deck. Each pile runs from King to 4 in alternating colours, so the four 4s lie on top
  // and can go up at once.
  rules::model::BoardBuilder b;
  b.AcePot(0, rules::CardColor::Hearts, 3).AcePot(1, rules::CardColor::Diamonds, 3);
  b.AcePot(2, rules::CardColor::Spades, 3).AcePot(3, rules::CardColor::Clubs, 3);
  b.Pot(0, {"KH", "QS", "JH", "TS", "9H", "8S", "7H", "6S", "5H", "4S"});
  b.Pot(1, {"KS", "QH", "JS", "TH", "9S", "8H", "7S", "6H", "5S", "4H"});
  b.Pot(2, {"KD", "QC", "JD", "TC", "9D", "8C", "7D", "6C", "5D", "4C"});
  b.Pot(3, {"KC", "QD", "JC", "TD", "9C", "8D", "7C", "6D", "5C", "4D"});
  return b;
}

// This peak belongs to the process and never falls, so it includes whatever ran earlier in the
// same run. Linux gives ru_maxrss in kilobytes; the zeroed struct yields 0 if the call fails.
long PeakMemoryKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void BM_GameFromDealToWin(benchmark::State& state) {
  std::vector<double> frames;
  int gameFrames = 0;
  for (auto _ : state) {
    // Building and tearing down the game falls inside the benchmark's own time but outside the
    // frame times. Clearing the list next means the counters describe the last game alone.
    HeadlessGame g;
    frames.clear();
    auto step = [&] {
      auto t0 = std::chrono::steady_clock::now();
      g.world.Step();
      frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    };
    // The waits below are capped by frame count: 600 for the deal, and 60 * 60 = 3600 for the win,
    // counted from the start of the game and not from the auto-solve.
    g.states->PushState(flow::SingleplayerGameplayState::kName);
    while (g.gameplay->PauseActive() && frames.size() < 600) step();
    // Swaps the dealt cards for the nearly finished board once the dealing pause is over, then
    // runs one frame on it before auto-solve is pressed.
    g.gameplay->GetDeal()->LoadBoard(FaceUpBoard());
    step();
    g.gameplay->HandleAutoSolveButton();
    while (g.states->CurrentState()->Name() != flow::SingleplayerWinState::kName && frames.size() < 60 * 60) step();
    for (int i = 0; i < 60; ++i) step();  // the first second of the win state
    gameFrames = static_cast<int>(frames.size());
  }
  std::sort(frames.begin(), frames.end());
  // Takes the sorted list's entry at the index rounded down: of 1000 frames, 0.99 * 999 = 989.01
  // picks entry 989. The empty check is needed because size() - 1 would wrap round to a huge
  // number.
  auto at = [&](double q) { return frames.empty() ? 0.0 : frames[static_cast<std::size_t>(q * (frames.size() - 1))]; };
  state.counters["frames"] = gameFrames;
  state.counters["median_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["peak_MB"] = static_cast<double>(PeakMemoryKb()) / 1024.0;
}
BENCHMARK(BM_GameFromDealToWin)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
