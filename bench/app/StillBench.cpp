// The real game left alone in its real loop: at the menu, and on a freshly dealt board
// where only the stock card's back loops and the clock ticks. Reports draws per second,
// the process's CPU time as a share of one core (every thread, so a software GL's own
// threads count) and resident memory. Run it under a display for the window's figures
// (bench/app/StillCpu.sh); without one the game falls back to its headless target.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/Game.h"
#include "app/InjectingSink.h"
#include "app/InputScript.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/ImageIO.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/scene/World.h"
#include "flow/states/GameStates.h"
#include "flow/states/SingleplayerGameplayState.h"
#include "table/Deal.h"

namespace {
namespace fs = std::filesystem;

// A first launch: the privacy answer, the first day's reward claimed (its popup closes by
// itself), then Play and Single player to a dealt board.
constexpr const char* kToBoard =
    "wait 1.5\ntap 1220 240\nwait 1.0\ntap 720 205\nwait 4.0\ntap 990 363\nwait 1.0\ntap 690 650\nwait 3.0\n";
// The first launch's menu with the privacy question up.
constexpr const char* kAtMenu = "wait 1.5\n";


double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// "VmRSS" or "VmHWM" of this process, in MiB.
double StatusMiB(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) {
      std::istringstream v(line.substr(key.size() + 1));
      double kb = 0;
      v >> kb;
      return kb / 1024.0;
    }
  return 0;
}

// The real loop for a while; a watcher thread ends it.
void RunFor(engine::Application& app, std::chrono::milliseconds span) {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::thread watcher([&] {
    std::unique_lock<std::mutex> lock(m);
    if (!cv.wait_for(lock, span, [&] { return done; })) app.RequestQuit();
  });
  app.Run();
  {
    std::lock_guard<std::mutex> lock(m);
    done = true;
  }
  cv.notify_all();
  watcher.join();
}

void StillGame(benchmark::State& state, const char* script, bool board) {
  engine::Log::SetConsoleMinLevel(engine::LogLevel::Warning);
  for (auto _ : state) {
    fs::path data = fs::temp_directory_path() / ("klondike-still-bench-" + std::to_string(::getpid()));
    fs::remove_all(data);
    app::GameOptions o;
    o.audio = false;
    o.dataDir = data;
    o.seed = 3;
    {
      app::Game game(o);
      if (!game.Boot()) {
        state.SkipWithError("the game did not boot");
        return;
      }
      app::InjectingSink sink(game.App());
      app::InputScriptPlayer player(app::ParseInputScript(script).commands, sink, {});
      for (int i = 0; !player.Finished() && i < 60 * 30; ++i) {
        engine::FrameTime upcoming = game.World().Time();
        upcoming.Advance();
        player.BeginFrame(upcoming);
        game.App().StepFrames(1);
      }
      if (board) {
        for (int i = 0; i < 600; ++i) {
          table::Deal* d = table::Deal::LiveIn(game.World());
          if (d && !d->IsDealing() && d->AllowInput) break;
          game.App().StepFrames(1);
        }
        auto* current = game.States().CurrentState();
        if (!current || current->Name() != flow::SingleplayerGameplayState::kName || !table::Deal::LiveIn(game.World())) {
          state.SkipWithError("no deal on the board");
          return;
        }
      }
      // A second in the real loop lets what the script left running settle.
      RunFor(game.App(), std::chrono::milliseconds(1000));
      const double cpu0 = ProcessCpuSeconds();
      const std::int64_t draws0 = game.App().RenderedFrames(), ticks0 = game.App().Ticks();
      const std::int64_t partial0 = game.App().PartialFrames();
      const auto wall0 = std::chrono::steady_clock::now();
      RunFor(game.App(), std::chrono::milliseconds(5000));
      const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
      state.counters["cpu_percent"] = 100.0 * (ProcessCpuSeconds() - cpu0) / wall;
      state.counters["draws_per_s"] = static_cast<double>(game.App().RenderedFrames() - draws0) / wall;
      state.counters["ticks_per_s"] = static_cast<double>(game.App().Ticks() - ticks0) / wall;
      state.counters["partial_per_s"] = static_cast<double>(game.App().PartialFrames() - partial0) / wall;
      state.counters["rss_MiB"] = StatusMiB("VmRSS");
      state.counters["fonts_open"] = static_cast<double>(game.App().Sdl().OpenFontCount());
      state.counters["hwm_MiB"] = StatusMiB("VmHWM");
      state.counters["scaled_MiB"] = static_cast<double>(game.App().Sdl().PrescaleCache().Bytes()) / (1 << 20);
      state.counters["scaled_copies"] = static_cast<double>(game.App().Sdl().PrescaleCache().Count());
      // What the areas redrawn alone built up must equal the same state drawn whole. Whole
      // frames first let every scaled copy settle on its exact size; then the real loop
      // builds on that frame by areas alone, and any pixel apart is an area missed.
      for (int i = 0; i < 300; ++i) {
        game.World().MarkDirty();
        game.App().StepFrames(1);
      }
      const std::int64_t partialBefore = game.App().PartialFrames();
      RunFor(game.App(), std::chrono::milliseconds(2500));
      state.counters["checked_partial"] = static_cast<double>(game.App().PartialFrames() - partialBefore);
      const engine::PixelImage kept = game.App().Renderer().ReadPixels();
      const fs::path whole = data / "whole.png";
      game.App().Screenshot(whole);
      const engine::PixelImage redrawn = engine::LoadImageFile(whole).value_or(engine::PixelImage{});
      double stale = -1, largest = 0;
      int bx0 = 1 << 30, by0 = 1 << 30, bx1 = -1, by1 = -1;
      if (kept.width == redrawn.width && kept.height == redrawn.height && kept.rgba.size() == redrawn.rgba.size()) {
        stale = 0;
        for (std::size_t i = 0; i + 3 < kept.rgba.size(); i += 4) {
          int d = 0;
          for (std::size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(kept.rgba[i + k] - redrawn.rgba[i + k]));
          largest = std::max<double>(largest, d);
          if (d > 0) {
            ++stale;
            const int px = static_cast<int>(i / 4) % kept.width, py = static_cast<int>(i / 4) / kept.width;
            bx0 = std::min(bx0, px);
            by0 = std::min(by0, py);
            bx1 = std::max(bx1, px);
            by1 = std::max(by1, py);
          }
        }
        // Where they are, in window pixels.
        if (stale > 0) {
          state.counters["stale_left"] = bx0;
          state.counters["stale_top"] = by0;
          state.counters["stale_right"] = bx1;
          state.counters["stale_bottom"] = by1;
        }
      }
      state.counters["stale_pixels"] = stale;
      state.counters["largest_difference"] = largest;
      state.SetLabel(game.App().IsHeadless() ? "headless (no display)" : "window");
    }
    fs::remove_all(data);
  }
}

void BM_StillMenu(benchmark::State& state) { StillGame(state, kAtMenu, false); }
void BM_StillBoard(benchmark::State& state) { StillGame(state, kToBoard, true); }
// Each in a process of its own (see StillCpu.sh): the memory figures are the process's.
BENCHMARK(BM_StillMenu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StillBoard)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
