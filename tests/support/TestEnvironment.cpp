/*
 * Gives tests temporary folders and the source and build roots, and registers a global environment
 * that sets up SDL and the log before tests run.
 */
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <optional>

#include "tests/support/LogSettingsGuard.h"

namespace testsupport {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // The process id keeps test binaries running side by side apart, the counter the folders within
  // one process.
  path_ = std::filesystem::temp_directory_path() /
          ("klondike-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Clears what an earlier process with the same id may have left.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path SourceDir() {
#ifdef KLONDIKE_SOURCE_DIR
  return KLONDIKE_SOURCE_DIR;
#else
  return ".";
#endif
}

std::filesystem::path BinaryDir() {
#ifdef KLONDIKE_BINARY_DIR
  return KLONDIKE_BINARY_DIR;
#else
  return ".";
#endif
}

namespace {
// Headless SDL for every test binary; quiet console so failures stand out.
class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    quiet_.emplace();
    quiet_->SetConsoleMinLevel(engine::LogLevel::Warning);
  }

 private:
  // Held for the whole run.
  std::optional<LogSettingsGuard> quiet_;
};
// Registered during static initialisation; GoogleTest owns and deletes the object.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);
}  // namespace

}  // namespace testsupport
