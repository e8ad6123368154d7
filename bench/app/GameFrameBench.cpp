// The real game, headless with its real pictures and software renderer at 1280x720,
// from the first launch (the privacy answer, the day's reward) through a deal to the win
// and the summary, at full speed: each frame's update and drawing timed. Reports the
// median, the 99th percentile, the longest frame and peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "FirstStart.h"
#include "app/Game.h"
#include "app/InjectingSink.h"
#include "app/InputScript.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"
#include "flow/states/GameStates.h"

namespace {
constexpr const char* kScript =
    "wait 1.5\ntap 1220 240\nwait 1.0\ntap 720 205\nwait 4.0\ntap 990 363\nwait 1.0\ntap 690 650\nwait 3.0\n"
    "call near-win\nframes 30\ncall tap-card KC\nwait 10.0\ntap 660 200\nwait 2.0\nquit 0\n";


void BM_RenderedGameMenuToWin(benchmark::State& state) {
  std::vector<double> frames;
  for (auto _ : state) {
    bench::FirstStart start("game-bench");
    if (!start.Booted()) {
      state.SkipWithError("the game did not boot");
      return;
    }
    app::Game& game = start.Game();
    app::InjectingSink sink(game.App());
    app::InputScriptPlayer::Hooks hooks;
    hooks.call = [&](const std::string& n, const std::vector<std::string>& a) { return game.Call(n, a); };
    app::InputScriptPlayer player(app::ParseInputScript(kScript).commands, sink, hooks);
    frames.clear();
    while (!player.Finished() && frames.size() < 60 * 60) {
      engine::FrameTime upcoming = game.World().Time();
      upcoming.Advance();
      player.BeginFrame(upcoming);
      auto t0 = std::chrono::steady_clock::now();
      game.App().StepFrames(1);
      frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    if (game.States().CurrentState() == nullptr) state.SkipWithError("no state");
  }
  std::sort(frames.begin(), frames.end());
  auto at = [&](double q) { return frames.empty() ? 0.0 : frames[static_cast<std::size_t>(q * (frames.size() - 1))]; };
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["median_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = frames.empty() ? 0.0 : frames.back();
  state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_RenderedGameMenuToWin)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace
