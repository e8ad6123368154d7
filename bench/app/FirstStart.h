#pragma once
// A headless game booted on an empty data folder, as a player's first start: the set-up
// the app benchmarks share. The folder is removed with it.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/Game.h"

namespace bench {

class FirstStart {
 public:
  // `name` keeps the folders of benchmarks run side by side apart.
  explicit FirstStart(const std::string& name, int seed = 3)
      : data_(std::filesystem::temp_directory_path() / ("klondike-" + name + "-" + std::to_string(::getpid()))) {
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
    app::GameOptions o;
    o.headless = true;
    o.audio = false;
    o.dataDir = data_;
    o.seed = seed;
    const auto t0 = std::chrono::steady_clock::now();
    game_ = std::make_unique<app::Game>(o);
    booted_ = game_->Boot();
    bootMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  ~FirstStart() {
    game_.reset();
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
  }
  FirstStart(const FirstStart&) = delete;
  FirstStart& operator=(const FirstStart&) = delete;

  bool Booted() const { return booted_; }
  app::Game& Game() { return *game_; }
  // ms: making the game and its Boot() together.
  double BootMs() const { return bootMs_; }

 private:
  std::filesystem::path data_;
  std::unique_ptr<app::Game> game_;
  bool booted_ = false;
  double bootMs_ = 0;
};

}  // namespace bench
