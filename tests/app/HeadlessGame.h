#pragma once
// The options of a headless, silent game on a fresh data folder, as the end-to-end tests
// start it; each test adds what it needs on top.
#include <cstdint>
#include <filesystem>

#include "app/Game.h"

namespace testsupport {

// width, height: the drawn target in pixels; small keeps every frame drawn but cheap.
inline app::GameOptions HeadlessGame(const std::filesystem::path& dir, std::uint64_t seed, int width = 640,
                                     int height = 360) {
  app::GameOptions options;
  options.headless = true;
  options.audio = false;
  options.dataDir = dir / "data";
  options.seed = seed;
  options.width = width;
  options.height = height;
  return options;
}

}  // namespace testsupport
