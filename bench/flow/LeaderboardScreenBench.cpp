// The league leaderboard screen after a win, stepped and drawn headless at 1280x720
// with the generated pictures: the screen's show, the two-second wait, the board's fade
// out and in over the scrolling strip, the bump and the buttons' timeline, to the last
// button in. Reports the median and 99th-percentile time of a frame (step and draw).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/game/InputSystem.h"
#include "engine/l10n/LocalizationService.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/render/RenderContext.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "flow/leaderboard/LeaderboardScreen.h"
#include "flow/leaderboard/VsGameLeaderboardState.h"
#include "flow/leagues/LeaderboardManager.h"
#include "flow/leagues/LeagueDesign.h"
#include "flow/states/GameStates.h"
#include "flow/states/MenuState.h"
#include "settings/GameSettings.h"
#include "ui/framework/UIController.h"

namespace {

// The generated pictures first, then the repository's design data, as the game looks.
std::vector<std::filesystem::path> Roots() {
  return {std::filesystem::path(KLONDIKE_BINARY_DIR) / "res", std::filesystem::path(KLONDIKE_SOURCE_DIR) / "assets"};
}

// The renderer is declared first and so destroyed last, after the resources, the world and the
// controller that work with it. The raw pointers further down do not own what they point to.
struct Board {
  std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::CreateHeadless(1280, 720);
  // The canvas is larger than the 1280 x 720 output, but both sides shrink by the same 2/3, so the
  // picture keeps its proportions.
  engine::World world{engine::Vec2{1920, 1080}};
  engine::MemorySettingsStore store;
  settings::GameSettings settings{store};
  std::unique_ptr<engine::Resources> resources;
  std::unique_ptr<ui::UIController> ui;
  flow::GameStatesManager* states = nullptr;
  flow::VsGameLeaderboardState* state = nullptr;
  flow::VsGameLeaderboardViewController* screen = nullptr;
  bool ok = false;

  Board() {
    // Without a renderer, construction stops here: ok stays false and the state and screen
    // pointers stay null, so callers must check ok before they call Frame.
    if (!renderer) return;
    resources = std::make_unique<engine::Resources>(Roots(), renderer.get());
    // The renderer, the resources and the settings are registered with deleters that do nothing,
    // because this struct owns them and frees them itself.
    world.Register<engine::IRenderer>(std::shared_ptr<engine::IRenderer>(renderer.get(), [](engine::IRenderer*) {}));
    world.Register(std::shared_ptr<engine::Resources>(resources.get(), [](engine::Resources*) {}));
    world.Register(std::shared_ptr<settings::GameSettings>(&settings, [](settings::GameSettings*) {}));
    auto texts = std::make_shared<engine::LocalizationService>();
    texts->LoadDirectory(std::filesystem::path(KLONDIKE_SOURCE_DIR) / "assets/i18n");
    texts->SetCurrentLanguage("English");
    world.Register(texts);
    auto people = std::make_shared<flow::PeopleManager>(flow::LoadPeopleDesign(*resources), &store);
    flow::LeaguesDesign design = flow::LoadLeaguesDesign(*resources);
    // Only the leagues and the cups are moved out of the design; its rewards are still intact for
    // the Init call below.
    auto leagues = std::make_shared<flow::LeagueManager>(std::move(design.leagues), std::move(design.cups));
    // The manager is one shared instance, so each new Board has to initialise it again with its
    // own store and people.
    flow::LeaderboardManager::Instance().Init({&store, people, leagues, nullptr, design.rewards});
    settings.SetPlayerNickname("Alex");
    people->SetYourId(3);
    ui = std::make_unique<ui::UIController>(world);
    engine::GameObject* obj = world.CreateObject("GameStatesManager");
    obj->SetActive(false);
    auto& menu = obj->CreateChild("MenuState")->AddComponent<flow::MenuState>();
    menu.Init({ui.get()});
    state = &obj->CreateChild("Board")->AddComponent<flow::VsGameLeaderboardState>();
    flow::LeaderboardServices services;  // no sounds, ads or trophies: the screen alone
    state->Init({ui.get(), &menu, services});
    states = &obj->AddComponent<flow::GameStatesManager>();
    states->Init({&menu});
    // The screen is built from the state, so it comes after that state's Init and before the
    // object is switched on.
    screen = &flow::BuildLeaderboardScreen(*ui, world, *state, &settings);
    obj->SetActive(true);
    // Sets the cups the player holds before the win that the benchmark reports.
    flow::LeaderboardManager::Instance().SetCups(120);
    ok = true;
  }
  // The context takes the canvas size afresh after each step. Clearing, drawing and presenting all
  // count towards the measured frame.
  void Frame() {
    world.Step();
    engine::RenderContext ctx(*renderer, world.CanvasSize());
    renderer->Clear(engine::Color(0.05f, 0.3f, 0.12f));
    world.Render(ctx);
    renderer->Present();
  }
};

void BM_LeaderboardJump(benchmark::State& state) {
  std::vector<double> frames;
  int jumpFrames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Held by pointer so that the teardown, like the set-up, can be placed where the timing is
    // paused.
    auto b = std::make_unique<Board>();
    if (!b->ok) {
      state.SkipWithError("no renderer");
      return;
    }
    // Five frames run before the clock starts, so the first frames' work stays out of the list.
    for (int i = 0; i < 5; ++i) b->Frame();
    // The list keeps growing over all iterations; this mark lets the frame cap and jumpFrames
    // count the current run alone.
    const std::size_t before = frames.size();
    state.ResumeTiming();
    // The result has to be set before the push, so that the state finds it when it is entered.
    b->state->SetVsGameResult(flow::VsGameResult::Win);
    b->states->PushState(flow::VsGameLeaderboardState::kName);
    // Both conditions are needed because the buttons can still be coming in after the board has
    // stopped moving. The cap of 60 * 20 = 1200 frames ends a run that would not settle.
    while ((b->screen->_leaderboardDisplay->IsAnimating() || b->screen->ButtonsComing()) && frames.size() - before < 60 * 20) {
      const auto t0 = std::chrono::steady_clock::now();
      b->Frame();
      frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    jumpFrames = static_cast<int>(frames.size() - before);
    state.PauseTiming();
    // This switch is static and outlives the Board, so it is set back on before the next iteration
    // builds a new one.
    engine::InputSystem::SetAllowInput(true);
    b.reset();
    state.ResumeTiming();
  }
  std::sort(frames.begin(), frames.end());
  // The percentiles draw on the frames of every iteration together, while the frames counter gives
  // the last run's length. With 1200 frames in all, 0.99 * 1199 = 1187.01 picks entry 1187.
  auto at = [&](double q) { return frames.empty() ? 0.0 : frames[static_cast<std::size_t>(q * (frames.size() - 1))]; };
  state.counters["frames"] = jumpFrames;
  state.counters["median_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
}
BENCHMARK(BM_LeaderboardJump)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
