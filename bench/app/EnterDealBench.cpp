// Entering deals in the real game, headless with its real pictures at 1280x720: the
// boot's first second, the first deal (the tap on the single game through its dealing)
// and a later one ("New game" on the summary), each frame timed. Argument: the back
// design (0 is the table's own design; another makes the back and the table differ).
// Counters: the longest frame of each stretch, in ms (and the boot call's own time).
#include <benchmark/benchmark.h>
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
#include "settings/GameSettings.h"

namespace {
// Game-time marks (seconds) of the script below: the single-game tap, the "New game"
// tap on the win screen (after the summary's "Collect"), and the end.
constexpr double kFirstDealAt = 7.5, kLaterDealAt = 26.0, kEnd = 30.0;
constexpr const char* kScript =
    "wait 1.5\ntap 1220 240\nwait 1.0\ntap 720 205\nwait 4.0\ntap 990 363\nwait 1.0\ntap 690 650\nwait 3.0\n"
    "call near-win\nframes 30\ncall tap-card KC\nwait 13.0\ntap 660 200\nwait 2.0\ntap 580 210\nwait "
    "4.0\nquit 0\n";

void BM_EnterDeal(benchmark::State& state) {
  double bootCall = 0, bootMax = 0, firstMax = 0, laterMax = 0, firstSum = 0;
  for (auto _ : state) {
    bench::FirstStart start("enter-bench");
    if (!start.Booted()) {
      state.SkipWithError("the game did not boot");
      return;
    }
    app::Game& game = start.Game();
    bootCall = start.BootMs();
    game.Settings().SetCardBackIndex(static_cast<int>(state.range(0)));
    app::InjectingSink sink(game.App());
    app::InputScriptPlayer::Hooks hooks;
    hooks.call = [&](const std::string& n, const std::vector<std::string>& a) { return game.Call(n, a); };
    app::InputScriptPlayer player(app::ParseInputScript(kScript).commands, sink, hooks);
    bootMax = firstMax = laterMax = firstSum = 0;
    int frames = 0;
    while (!player.Finished() && frames++ < 60 * 60) {
      engine::FrameTime upcoming = game.World().Time();
      upcoming.Advance();
      player.BeginFrame(upcoming);
      auto f0 = std::chrono::steady_clock::now();
      game.App().StepFrames(1);
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - f0).count();
      const double at = upcoming.Seconds();
      if (at < 1.0) bootMax = std::max(bootMax, ms);
      if (at >= kFirstDealAt && at < kFirstDealAt + 3.0) firstMax = std::max(firstMax, ms), firstSum += ms;
      if (at >= kLaterDealAt && at < kEnd) laterMax = std::max(laterMax, ms);
    }
    const bool twoDeals = game.Settings().SingleGames() == 2;
    if (!twoDeals) {
      state.SkipWithError("the script did not reach a second deal");
      return;
    }
  }
  state.counters["boot_call_ms"] = bootCall;
  state.counters["boot_first_s_max_ms"] = bootMax;
  state.counters["first_deal_max_ms"] = firstMax;
  state.counters["first_deal_total_ms"] = firstSum;
  state.counters["later_deal_max_ms"] = laterMax;
}
BENCHMARK(BM_EnterDeal)->ArgName("back")->Arg(0)->Arg(9)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace
