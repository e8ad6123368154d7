#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <source_location>
#include <string>

#include "engine/render/Renderer.h"

namespace testsupport {

// Screens are compared shrunk by this factor (box filter): the goldens stay small and
// the odd anti-aliased edge pixel averages away.
inline constexpr int kGoldenScale = 4;

struct GoldenTolerance {
  double meanAbsDiff = 1.5;          // per channel, 0..255
  double maxFarPixelsPercent = 0.5;  // pixels off by more than farDiff in some channel
  int farDiff = 32;
};

struct ImageDiff {
  bool sameSize = false;
  double meanAbsDiff = 0;  // per channel over RGB
  double farPixelsPercent = 0;
  int maxChannelDiff = 0;
  engine::PixelImage diff;  // per pixel: brightest where the channels differ most
};

// Average of each factor x factor block; a partial block at the right or bottom edge
// averages what it has.
engine::PixelImage Downscale(const engine::PixelImage& image, int factor);
// RGB difference of two images (alpha is ignored: screens are opaque).
ImageDiff Compare(const engine::PixelImage& actual, const engine::PixelImage& expected, int farDiff);
bool Within(const ImageDiff& d, const GoldenTolerance& t);

// tests/golden/<name>.png
std::filesystem::path GoldenPath(const std::string& name);

// Downscales image and compares it with goldenFile. With update set, writes goldenFile
// instead and passes. On a mismatch writes <failureStem>.actual.png, .expected.png and
// .diff.png and names them, with the measured figures, in the message.
::testing::AssertionResult MatchesGolden(const engine::PixelImage& image, const std::filesystem::path& goldenFile,
                                         const std::filesystem::path& failureStem, const GoldenTolerance& tolerance,
                                         bool update);

// Compares a saved screenshot, downscaled, with tests/golden/<name>.png. On a mismatch
// the downscaled actual, the expected and a difference image are written next to the
// screenshot. KLONDIKE_UPDATE_GOLDEN=1 (re)writes the golden instead. A failure is
// reported at the caller's line.
void ExpectMatchesGolden(const std::filesystem::path& png, const std::string& name,
                         const GoldenTolerance& tolerance = {},
                         std::source_location where = std::source_location::current());
// The same for pixels already in memory; the mismatch pictures go to failureDir.
void ExpectMatchesGolden(const engine::PixelImage& image, const std::string& name,
                         const std::filesystem::path& failureDir, const GoldenTolerance& tolerance = {},
                         std::source_location where = std::source_location::current());

}  // namespace testsupport
