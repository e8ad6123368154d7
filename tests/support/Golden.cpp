/*
 * Compares rendered screens with stored PNG pictures and turns a mismatch into a test failure at
 * the caller's line. Both ExpectMatchesGolden overloads choose where failure pictures go, read the
 * update switch and hand over to MatchesGolden. That shrinks the shot, then either stores it as
 * the new golden or measures it with Compare and judges the figures with Within. Goldens are
 * stored already shrunk, so a loaded one is compared as it is.
 */
#include "tests/support/Golden.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/platform/ImageIO.h"
#include "tests/support/TestEnvironment.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

std::string SizeText(const engine::PixelImage& i) { return std::to_string(i.width) + "x" + std::to_string(i.height); }

// Appends to the last path component and keeps dots already in it: "menu.v2" with ".diff.png"
// gives "menu.v2.diff.png", where replace_extension would cut off ".v2".
fs::path WithSuffix(const fs::path& stem, const char* suffix) {
  fs::path p = stem;
  p += suffix;
  return p;
}

bool UpdateRequested() {
  const char* v = std::getenv("KLONDIKE_UPDATE_GOLDEN");
  // Unset, empty and "0" mean compare; any other value, even "no", means rewrite.
  return v && std::strcmp(v, "") != 0 && std::strcmp(v, "0") != 0;
}

// The failure is non-fatal, so the test goes on and can report further pictures.
void Report(const ::testing::AssertionResult& r, const std::source_location& where) {
  if (!r) ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << r.message();
}

}  // namespace

engine::PixelImage Downscale(const engine::PixelImage& image, int factor) {
  engine::PixelImage out;
  // Also keeps a zero factor away from the divisions below.
  if (factor <= 1) return image;
  // Rounds up so that a partial block still gets a pixel: width 10 at factor 4 gives (10 + 3) / 4
  // = 3, the last one averaging columns 8 and 9.
  out.width = (image.width + factor - 1) / factor;
  out.height = (image.height + factor - 1) / factor;
  out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  for (int oy = 0; oy < out.height; ++oy)
    for (int ox = 0; ox < out.width; ++ox) {
      unsigned sum[4] = {0, 0, 0, 0};
      // Pixels really summed, fewer than factor * factor at a cut-off edge. The rounded-up size
      // leaves at least one in each block, so the division by n holds.
      unsigned n = 0;
      for (int y = oy * factor; y < std::min(image.height, (oy + 1) * factor); ++y)
        for (int x = ox * factor; x < std::min(image.width, (ox + 1) * factor); ++x) {
          const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
          for (int k = 0; k < 4; ++k) sum[k] += p[k];
          ++n;
        }
      std::uint8_t* o = &out.rgba[(static_cast<std::size_t>(oy) * out.width + ox) * 4];
      // Adding n / 2 rounds to nearest: a sum of 30 over 16 pixels gives 38 / 16 = 2, not 1.
      for (int k = 0; k < 4; ++k) o[k] = static_cast<std::uint8_t>((sum[k] + n / 2) / n);
    }
  return out;
}

ImageDiff Compare(const engine::PixelImage& actual, const engine::PixelImage& expected, int farDiff) {
  ImageDiff d;
  d.sameSize = actual.width == expected.width && actual.height == expected.height;
  // The figures stay zero here and would read as a perfect match, so sameSize has to be checked
  // before them, as Within does.
  if (!d.sameSize) return d;
  const std::size_t pixels = static_cast<std::size_t>(actual.width) * actual.height;
  d.diff.width = actual.width;
  d.diff.height = actual.height;
  d.diff.rgba.resize(pixels * 4);
  std::uint64_t total = 0;
  std::size_t far = 0;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* a = &actual.rgba[i * 4];
    const std::uint8_t* e = &expected.rgba[i * 4];
    int worst = 0;
    for (int k = 0; k < 3; ++k) {
      const int c = std::abs(int{a[k]} - int{e[k]});
      total += static_cast<unsigned>(c);
      worst = std::max(worst, c);
    }
    d.maxChannelDiff = std::max(d.maxChannelDiff, worst);
    // A pixel counts once, by its worst channel: differences of 10, 40 and 0 add 50 to total and
    // one far pixel at farDiff 32. A difference of exactly farDiff is not far.
    far += worst > farDiff;
    // The expected picture dimmed to grey, the differences in red over it.
    const auto grey = static_cast<std::uint8_t>((int{e[0]} + e[1] + e[2]) / 9);
    std::uint8_t* o = &d.diff.rgba[i * 4];
    // Grey is at most 765 / 9 = 85, and red is full from a difference of 64. Taking the larger of
    // the two keeps a difference of 1 on a bright pixel visible, as red 85 rather than 4.
    o[0] = static_cast<std::uint8_t>(std::max<int>(grey, std::min(255, worst * 4)));
    o[1] = o[2] = worst ? 0 : grey;
    o[3] = 255;
  }
  d.meanAbsDiff = pixels ? static_cast<double>(total) / (pixels * 3.0) : 0;
  d.farPixelsPercent = pixels ? 100.0 * static_cast<double>(far) / static_cast<double>(pixels) : 0;
  return d;
}

// Both limits are inclusive.
bool Within(const ImageDiff& d, const GoldenTolerance& t) {
  return d.sameSize && d.meanAbsDiff <= t.meanAbsDiff && d.farPixelsPercent <= t.maxFarPixelsPercent;
}

fs::path GoldenPath(const std::string& name) { return SourceDir() / "tests" / "golden" / (name + ".png"); }

::testing::AssertionResult MatchesGolden(const engine::PixelImage& image, const fs::path& goldenFile,
                                         const fs::path& failureStem, const GoldenTolerance& tolerance, bool update) {
  // Checked before the update branch, so an empty shot cannot replace a good golden.
  if (image.width <= 0 || image.height <= 0)
    return ::testing::AssertionFailure() << "empty picture for golden " << goldenFile.string();
  const engine::PixelImage actual = Downscale(image, kGoldenScale);
  // The old golden is neither read nor compared, so the tolerance plays no part in an update.
  if (update) {
    if (!engine::SavePng(actual, goldenFile))
      return ::testing::AssertionFailure() << "cannot write golden " << goldenFile.string();
    return ::testing::AssertionSuccess() << "wrote golden " << goldenFile.string();
  }
  const fs::path actualFile = WithSuffix(failureStem, ".actual.png");
  if (!fs::exists(goldenFile)) {
    engine::SavePng(actual, actualFile);
    return ::testing::AssertionFailure() << "no golden " << goldenFile.string()
                                         << "; run this test with KLONDIKE_UPDATE_GOLDEN=1 to create it, look at it and"
                                            " commit it (the shot as it would be stored: "
                                         << actualFile.string() << ")";
  }
  const std::optional<engine::PixelImage> expected = engine::LoadImageFile(goldenFile);
  if (!expected) return ::testing::AssertionFailure() << "cannot read golden " << goldenFile.string();

  const ImageDiff d = Compare(actual, *expected, tolerance.farDiff);
  if (Within(d, tolerance)) {
    std::error_code ec;  // pictures of an earlier mismatch would only mislead
    // A missing file is no error for remove, and with ec other failures do not throw, so a match
    // stays a pass.
    for (const char* suffix : {".actual.png", ".expected.png", ".diff.png"}) fs::remove(WithSuffix(failureStem, suffix), ec);
    return ::testing::AssertionSuccess();
  }

  engine::SavePng(actual, actualFile);
  std::ostringstream why;
  // Compare makes no difference image for unequal sizes, so only the actual picture is written in
  // this case.
  if (!d.sameSize) {
    why << "size differs from golden " << goldenFile.string() << ": shot " << SizeText(image) << " downscaled by "
        << kGoldenScale << " is " << SizeText(actual) << ", golden is " << SizeText(*expected) << "; actual: "
        << actualFile.string();
    return ::testing::AssertionFailure() << why.str();
  }
  const fs::path expectedFile = WithSuffix(failureStem, ".expected.png");
  const fs::path diffFile = WithSuffix(failureStem, ".diff.png");
  engine::SavePng(*expected, expectedFile);
  engine::SavePng(d.diff, diffFile);
  // Three significant digits: 1.23456 is printed as 1.23.
  why.precision(3);
  why << "differs from golden " << goldenFile.string() << " (compared at " << SizeText(actual) << "): mean abs diff "
      << d.meanAbsDiff << " per channel (allowed " << tolerance.meanAbsDiff << "), " << d.farPixelsPercent
      << "% of pixels off by more than " << tolerance.farDiff << " (allowed " << tolerance.maxFarPixelsPercent
      << "%), largest channel diff " << d.maxChannelDiff << "\n  actual:   " << actualFile.string()
      << "\n  expected: " << expectedFile.string() << "\n  diff:     " << diffFile.string()
      << "\n  if the change is intended: rerun with KLONDIKE_UPDATE_GOLDEN=1 and commit the golden";
  return ::testing::AssertionFailure() << why.str();
}

void ExpectMatchesGolden(const engine::PixelImage& image, const std::string& name, const fs::path& failureDir,
                         const GoldenTolerance& tolerance, std::source_location where) {
  std::string flat = name;
  // The golden keeps its subfolder while the failure pictures lie flat: "menu/main" is read from
  // menu/main.png but fails into menu_main.actual.png, so only failureDir itself has to exist.
  std::replace(flat.begin(), flat.end(), '/', '_');
  std::error_code ec;
  fs::create_directories(failureDir, ec);
  Report(MatchesGolden(image, GoldenPath(name), failureDir / flat, tolerance, UpdateRequested()), where);
}

void ExpectMatchesGolden(const fs::path& png, const std::string& name, const GoldenTolerance& tolerance,
                         std::source_location where) {
  const std::optional<engine::PixelImage> image = engine::LoadImageFile(png);
  if (!image) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "cannot read the screenshot " << png.string() << " to compare with golden " << name;
    return;
  }
  fs::path stem = png;
  // shots/menu.png gives the stem shots/menu, so the mismatch pictures stand beside the screenshot
  // without overwriting it.
  stem.replace_extension();
  Report(MatchesGolden(*image, GoldenPath(name), stem, tolerance, UpdateRequested()), where);
}

}  // namespace testsupport
