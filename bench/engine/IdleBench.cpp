// Idle cost of the real loop: a still screen in a window for three seconds. The loop draws
// nothing new and sleeps through the still frames, running the ticks it slept through when
// it wakes. Reports the process's CPU time as a share of one core. Run it under a display,
// e.g. bench/engine/IdleCpu.sh.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

class Panel : public Component {
 public:
  void Render(RenderContext& ctx) override {
    ctx.FillRect(gameObject().LocalToWorld(), gameObject().LocalRect(), Color(0.1f, 0.5f, 0.2f));
  }
};

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

void BM_IdleWindow(benchmark::State& state) {
  Log::SetConsoleMinLevel(LogLevel::Warning);
  for (auto _ : state) {
    World world;
    ApplicationOptions options;
    options.audio = false;
    Application app(options);
    if (!app.Start(world)) {
      state.SkipWithError("no render target");
      return;
    }
    world.CreateObject("panel")->AddComponent<Panel>();
    // The first second settles the window; the next three are measured.
    double cpu0 = 0;
    auto wall0 = std::chrono::steady_clock::now();
    app.OnFrame += [&](const FrameTime& t) {
      if (t.FrameCount() == 60) {
        cpu0 = ProcessCpuSeconds();
        wall0 = std::chrono::steady_clock::now();
      }
      if (t.FrameCount() == 240) app.Quit();
    };
    app.Run();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    state.counters["cpu_percent"] = 100.0 * (ProcessCpuSeconds() - cpu0) / wall;
    state.counters["ticks"] = static_cast<double>(app.Ticks());
    state.counters["draws"] = static_cast<double>(app.RenderedFrames());
    state.SetLabel(app.IsHeadless() ? "headless (no display)" : "window");
  }
}
BENCHMARK(BM_IdleWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
