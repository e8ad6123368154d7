// The screen comparison the picture tests rely on: what it lets through and what it
// catches, on synthetic screens with a panel over a gradient.
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/platform/ImageIO.h"
#include "tests/support/Golden.h"
#include "tests/support/TestEnvironment.h"

namespace {

using engine::PixelImage;
using testsupport::GoldenTolerance;
using testsupport::MatchesGolden;

constexpr int kW = 320, kH = 180;

// Rows follow one another with four bytes per pixel, so this points at the red byte and the next
// three are green, blue and alpha. The index is widened before multiplying, and there is no bounds
// check: x and y must lie inside the image.
std::uint8_t* At(PixelImage& img, int x, int y) { return &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4]; }

// Fills x0 to x0 + w - 1 and y0 to y0 + h - 1 with full opacity. There is no clipping, so the
// rectangle must fit in the image.
void FillRect(PixelImage& img, int x0, int y0, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      std::uint8_t* p = At(img, x, y);
      p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    }
}

// A green table with a light panel at (panelX, 60).
PixelImage Screen(int panelX = 100) {
  PixelImage img{kW, kH, std::vector<std::uint8_t>(static_cast<std::size_t>(kW) * kH * 4)};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      std::uint8_t* p = At(img, x, y);
      // Green runs from 80 in the top row to 80 + 179 / 3 = 139 in the bottom one, well within a
      // byte.
      p[0] = 20, p[1] = static_cast<std::uint8_t>(80 + y / 3), p[2] = 40, p[3] = 255;
    }
  // With the default position the panel covers x 100 to 199 and y 60 to 119.
  FillRect(img, panelX, 60, 100, 60, 230, 220, 200);
  return img;
}

// A change made to the standard screen and whether the comparison should still accept it.
struct Case {
  const char* name;
  std::function<void(PixelImage&)> change;
  bool passes;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class GoldenCompare : public ::testing::TestWithParam<Case> {};

TEST_P(GoldenCompare, ToleratesNoiseAndCatchesChangedScreens) {
  testsupport::TempDir dir;
  const auto golden = dir / "golden.png";
  // The last argument turns on updating, which writes the golden file here. It gets its own output
  // name, so files called "shot" can only come from the comparison below.
  ASSERT_TRUE(MatchesGolden(Screen(), golden, dir / "update", {}, true));
  ASSERT_TRUE(std::filesystem::exists(golden));

  PixelImage shot = Screen();
  GetParam().change(shot);
  const ::testing::AssertionResult r = MatchesGolden(shot, golden, dir / "shot", {}, false);
  EXPECT_EQ(static_cast<bool>(r), GetParam().passes) << r.message();
  // A mismatch leaves the three pictures to look at; a match leaves nothing behind.
  for (const char* suffix : {"shot.actual.png", "shot.expected.png", "shot.diff.png"})
    EXPECT_EQ(std::filesystem::exists(dir / suffix), !GetParam().passes) << suffix;
  if (!GetParam().passes) {
    EXPECT_NE(std::string(r.message()).find("shot.diff.png"), std::string::npos) << r.message();
  }
}

// Small local differences average out, while broad or large ones do not. In blocks of 4 by 4,
// inverting one panel pixel moves red by 205 / 16, about 13, and softening one edge column moves
// green by 70 * 4 / 16 = 17.5; both pass. Shifting the panel by eight changes a band two blocks
// wide on each side, and the recoloured square covers 10 by 10 blocks; both fail.
INSTANTIATE_TEST_SUITE_P(
    Changes, GoldenCompare,
    ::testing::Values(
        Case{"Identical", [](PixelImage&) {}, true},
        Case{"OnePixelInverted",
             [](PixelImage& i) {
               std::uint8_t* p = At(i, 150, 90);
               for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(255 - p[k]);
             },
             true},
        Case{"PanelEdgeSoftened",  // anti-aliasing of a different rasteriser
             [](PixelImage& i) {
               for (int y = 60; y < 120; ++y) {
                 // Columns 100 and 199 are the first and last of the panel, so just its outline
                 // changes.
                 At(i, 100, y)[1] = 150;
                 At(i, 199, y)[1] = 150;
               }
             },
             true},
        Case{"BrighterByOne",
             [](PixelImage& i) {
               // Steps over whole pixels and so raises red alone. The highest red is 230, so
               // nothing wraps.
               for (std::size_t k = 0; k < i.rgba.size(); k += 4) ++i.rgba[k];
             },
             true},
        Case{"PanelShiftedEightPixels", [](PixelImage& i) { i = Screen(108); }, false},
        Case{"RegionRecoloured", [](PixelImage& i) { FillRect(i, 20, 20, 40, 40, 200, 40, 40); }, false},
        Case{"WholeScreenTinted",  // every channel off by little, nothing far off
             [](PixelImage& i) {
               // Adds 6 to blue in each pixel, from 40 to 46 and from 200 to 206. Averaging cannot
               // hide a change that all pixels share, so this must fail.
               for (std::size_t k = 0; k < i.rgba.size(); k += 4) i.rgba[k + 2] = static_cast<std::uint8_t>(i.rgba[k + 2] + 6);
             },
             false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(GoldenCompareSize, DifferentSizeFailsNamingBothSizes) {
  testsupport::TempDir dir;
  const auto golden = dir / "golden.png";
  ASSERT_TRUE(MatchesGolden(Screen(), golden, dir / "update", {}, true));
  // Only the width differs: 360 by 180 instead of 320 by 180.
  PixelImage wider{kW + 40, kH, std::vector<std::uint8_t>(static_cast<std::size_t>(kW + 40) * kH * 4, 255)};
  const ::testing::AssertionResult r = MatchesGolden(wider, golden, dir / "shot", {}, false);
  ASSERT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("size differs"), std::string::npos) << r.message();
  EXPECT_NE(std::string(r.message()).find("360x180"), std::string::npos) << r.message();
  // The message also gives the sizes at a quarter: 360 / 4 = 90 for the shot and 320 / 4 = 80 for
  // the golden image, both 45 high.
  EXPECT_NE(std::string(r.message()).find("90x45"), std::string::npos) << r.message();
  EXPECT_NE(std::string(r.message()).find("80x45"), std::string::npos) << r.message();
  EXPECT_TRUE(std::filesystem::exists(dir / "shot.actual.png"));
}

TEST(GoldenCompareMissing, MissingGoldenFailsTellingHowToCreateIt) {
  testsupport::TempDir dir;
  const ::testing::AssertionResult r = MatchesGolden(Screen(), dir / "none.png", dir / "shot", {}, false);
  ASSERT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("KLONDIKE_UPDATE_GOLDEN=1"), std::string::npos) << r.message();
  // A plain comparison must not create the file, or the next run would pass against an unchecked
  // picture.
  EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
}

TEST(GoldenCompareUpdate, UpdateRewritesAChangedGoldenAndPasses) {
  testsupport::TempDir dir;
  const auto golden = dir / "golden.png";
  ASSERT_TRUE(MatchesGolden(Screen(), golden, dir / "shot", {}, true));
  // Proves that the two screens really differ, so the pass in the next step comes from updating.
  ASSERT_FALSE(MatchesGolden(Screen(160), golden, dir / "shot", {}, false));
  EXPECT_TRUE(MatchesGolden(Screen(160), golden, dir / "shot", {}, true));
  // Compares without updating, which shows that the new picture was written to disk.
  EXPECT_TRUE(MatchesGolden(Screen(160), golden, dir / "shot", {}, false));
}

TEST(GoldenDownscale, AveragesEachBlockAndKeepsAPartialEdgeBlock) {
  // Six pixels wide, so blocks of four leave a remainder of two columns.
  PixelImage img{6, 4, std::vector<std::uint8_t>(6 * 4 * 4, 0)};
  At(img, 0, 0)[0] = 200;  // one bright pixel of the first 4x4 block
  At(img, 4, 0)[0] = 100;  // the right-hand 2x4 block
  At(img, 5, 3)[0] = 100;
  const PixelImage small = testsupport::Downscale(img, 4);
  // The width is rounded up, since the partial block still yields a pixel.
  ASSERT_EQ(small.width, 2);
  ASSERT_EQ(small.height, 1);
  EXPECT_EQ(small.rgba[0], 13);  // 200 / 16, rounded
  // The red byte of the second pixel. The sum of 200 is divided by the 8 pixels really in the
  // block; dividing by a full 16 would give 13.
  EXPECT_EQ(small.rgba[4], 25);  // 200 / 8
}

}  // namespace
