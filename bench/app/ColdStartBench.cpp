#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

extern char** environ;

// The game binary from launch to its first rendered frame and exit, headless, with a
// fresh data folder each time so the store is created too. (A screenshot would add its
// PNG encoding, which is most of the time and no part of a start.)
namespace {
void BM_ColdStartToFirstFrame(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("klondike-cold-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  { std::ofstream(dir / "first.script") << "frames 1\nquit 0\n"; }
  std::string exe = std::string(KLONDIKE_BINARY_DIR) + "/app/klondike";
  int run = 0;
  for (auto _ : state) {
    fs::path data = dir / ("data" + std::to_string(run++));
    std::string script = (dir / "first.script").string(), shots = dir.string(), dataDir = data.string();
    const char* argv[] = {exe.c_str(), "--headless", "--no-audio", "--data-dir", dataDir.c_str(), "--script",
                          script.c_str(), "--screenshots", shots.c_str(), nullptr};
    pid_t pid;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, const_cast<char**>(argv), environ) != 0) {
      state.SkipWithError("cannot start the game binary");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&fa);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the game binary failed");
      break;
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
}  // namespace
