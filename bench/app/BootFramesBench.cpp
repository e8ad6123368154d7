// The boot as a player meets it, headless with the real pictures at 1280x720: the time
// Boot() takes, then each of the first second's frames timed (the longest is what a
// player sees as a stutter). A second case runs the binary for 2.5 s of a still menu
// and reports the CPU (user + system) the whole process spent from start to settled.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "FirstStart.h"
#include "app/Game.h"
#include "engine/platform/Application.h"

extern char** environ;

namespace {
using Ms = std::chrono::duration<double, std::milli>;

void BM_BootFirstSecondFrames(benchmark::State& state) {
  double bootMs = 0, longest = 0, first = 0;
  int longestAt = 0;
  for (auto _ : state) {
    bench::FirstStart start("boot-bench");
    if (!start.Booted()) {
      state.SkipWithError("the game did not boot");
      return;
    }
    app::Game& game = start.Game();
    bootMs = start.BootMs();
    longest = 0;
    for (int f = 0; f < 60; ++f) {
      auto s = std::chrono::steady_clock::now();
      game.App().StepFrames(1);
      double ms = Ms(std::chrono::steady_clock::now() - s).count();
      if (f == 0) first = ms;
      if (ms > longest) longest = ms, longestAt = f + 1;
    }
  }
  state.counters["boot_ms"] = bootMs;
  state.counters["first_frame_ms"] = first;
  state.counters["max_frame_ms"] = longest;
  state.counters["max_frame_no"] = longestAt;
}
BENCHMARK(BM_BootFirstSecondFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StartCpuToSettled(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("klondike-startcpu-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  { std::ofstream(dir / "still.script") << "wait 2.5\nquit 0\n"; }
  std::string exe = std::string(KLONDIKE_BINARY_DIR) + "/app/klondike";
  std::vector<double> cpu;
  int run = 0;
  for (auto _ : state) {
    std::string dataDir = (dir / ("data" + std::to_string(run++))).string();
    std::string script = (dir / "still.script").string();
    const char* argv[] = {exe.c_str(), "--headless", "--no-audio", "--data-dir", dataDir.c_str(),
                          "--script",  script.c_str(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, const_cast<char**>(argv), environ) != 0) {
      state.SkipWithError("cannot start the game binary");
      break;
    }
    int status = 0;
    rusage u{};
    wait4(pid, &status, 0, &u);
    posix_spawn_file_actions_destroy(&fa);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the game binary failed");
      break;
    }
    auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    cpu.push_back(sec(u.ru_utime) + sec(u.ru_stime));
  }
  fs::remove_all(dir);
  std::sort(cpu.begin(), cpu.end());
  state.counters["cpu_s_median"] = cpu.empty() ? 0.0 : cpu[cpu.size() / 2];
  state.counters["cpu_s_max"] = cpu.empty() ? 0.0 : cpu.back();
}
BENCHMARK(BM_StartCpuToSettled)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
}  // namespace
