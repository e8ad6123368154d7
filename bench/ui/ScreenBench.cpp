// Showing and hiding a screen of 50 animated elements, stepped through the frame loop.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "ui/framework/UIController.h"
#include "ui/framework/UIElement.h"

namespace {

void Animate(ui::UIElement& e) {
  e.EnableAnimationsIn = e.EnableAnimationsOut = true;
  for (ui::AnimationsSet* s : {&e.AnimationsIn, &e.AnimationsOut}) {
    s->BaseAnimationSlide = {{true, 0.3f, 0}, {0, -400}};
    s->BaseAnimationScale = {{true, 0.3f, 0}, {0.5f, 0.5f, 1}};
    s->BaseAnimationFade = {{true, 0.3f, 0}, 0};
  }
  e.IdleAnimation = ui::UIElement::IdleAnimationType::Pulsing;
}

struct Scene {
  engine::World world;
  ui::UIController ui{world};
  explicit Scene(int elements) {
    for (const char* name : {"Menu", "Cards"}) {
      ui::UICanvas& c = ui.CreateCanvas(ui::UILayer::Screens, name);
      for (int i = 0; i < elements; ++i) Animate(c.gameObject().CreateChild("e")->AddComponent<ui::UIElement>());
      ui.Register(c);
    }
  }
  int Settle() {
    int frames = 0;
    while (ui.IsTransitioning()) {
      world.Step();
      ++frames;
    }
    return frames;
  }
};

// One full show and hide of the screen, with every frame of both transitions.
void BM_ShowHideScreen(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  Scene scene(static_cast<int>(state.range(0)));
  int frames = 0;
  for (auto _ : state) {
    scene.ui.ShowScreen("Menu");
    frames += scene.Settle();
    scene.ui.HideScreens();
    frames += scene.Settle();
  }
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  state.counters["per_frame"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ShowHideScreen)->Arg(50)->Unit(benchmark::kMicrosecond);

// Switching between two screens of that size in each mode.
void BM_SwitchScreens(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  Scene scene(50);
  auto mode = state.range(0) ? ui::ShowCanvasMode::SingleAsync : ui::ShowCanvasMode::SingleSync;
  bool menu = true;
  for (auto _ : state) {
    scene.ui.ShowScreen(menu ? "Menu" : "Cards", mode);
    scene.Settle();
    menu = !menu;
  }
  state.SetLabel(state.range(0) ? "Async" : "Sync");
}
BENCHMARK(BM_SwitchScreens)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The cost of one idle frame of a shown 50-element screen (pulsing idle tweens).
void BM_IdleFrame(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  Scene scene(50);
  scene.ui.ShowScreen("Menu");
  scene.Settle();
  for (auto _ : state) scene.world.Step();
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
