// The result-screen characters the generator writes into res/characters: each loads in
// the game's player, names the segments the screens play, draws a whole figure on every
// sampled frame without being cut by the canvas edge, and moves. A sheet of the sampled
// frames goes to <build>/screens/characters/ to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "engine/anim2d/VectorAnimation.h"
#include "engine/platform/ImageIO.h"

namespace fs = std::filesystem;

namespace {

fs::path Res() { return fs::path(KLONDIKE_BINARY_DIR) / "res"; }

// A missing file gives an empty string, so the failure surfaces in Decode, whose error text the
// tests print.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Both counts come from one pass of Measure; onEdge is a part of opaque, not an addition to it.
struct Coverage {
  size_t opaque = 0;
  size_t onEdge = 0;  // opaque pixels in the outer two-pixel ring
};

Coverage Measure(const engine::PixelImage& img) {
  Coverage c;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      // An alpha of 8 or less out of 255 counts as empty, so a faint trace of smoothing at an
      // outline doesn't pass for part of the figure.
      const bool opaque = img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3] > 8;
      c.opaque += opaque;
      c.onEdge += opaque && (x < 2 || y < 2 || x >= img.width - 2 || y >= img.height - 2);
    }
  return c;
}

// Lays the frames out in playing order, twelve to a row. The row count rounds up: 44 frames give
// (44 + 11) / 12 = 4 rows, the last one partly empty.
void SaveSheet(const engine::VectorAnimation::Decoded& d, const fs::path& file) {
  const int cols = 12, n = static_cast<int>(d.frameToUnique.size());
  const int rows = (n + cols - 1) / cols;
  engine::PixelImage sheet;
  sheet.width = cols * d.width;
  sheet.height = rows * d.height;
  sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
  // Starts from a solid green sheet, so the transparent parts of a frame show as background.
  for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
    sheet.rgba[i] = 30, sheet.rgba[i + 1] = 110, sheet.rgba[i + 2] = 62, sheet.rgba[i + 3] = 255;
  }
  for (int f = 0; f < n; ++f) {
    // Equal frames share one stored picture, and frameToUnique gives its index for each frame. A
    // repeated picture still gets its own cell on the sheet.
    const auto& img = d.unique[static_cast<size_t>(d.frameToUnique[static_cast<size_t>(f)])];
    const int ox = (f % cols) * d.width, oy = (f / cols) * d.height;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const uint8_t* s = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
        uint8_t* o = &sheet.rgba[(static_cast<size_t>(oy + y) * sheet.width + ox + x) * 4];
        // Blends the frame over the green by its alpha: a value of 200 at alpha 128 over 30 gives
        // (200 * 128 + 30 * 127) / 255 = 115. The sheet's own alpha isn't touched and stays 255.
        for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>((s[k] * s[3] + o[k] * (255 - s[3])) / 255);
      }
  }
  fs::create_directories(file.parent_path());
  engine::SavePng(sheet, file);
}

struct SegmentCase {
  // Serves as the file name under res/characters and also as the name expected inside the
  // animation.
  const char* character;
  const char* segment;
  // Twenty frames therefore last two seconds. A change to the default sampling rate would change
  // these counts.
  int frames;  // at the player's 10 fps
};
void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.character << "_" << c.segment; }

class CharacterSegment : public testing::TestWithParam<SegmentCase> {
 protected:
  // Uses EXPECT because a fatal assertion can't stand in a function that returns a value. The
  // caller must test the pointer before using it.
  static std::unique_ptr<engine::VectorAnimation::Decoded> Decode(const std::string& name) {
    std::string error;
    auto d = engine::VectorAnimation::Decode(ReadAll(Res() / "characters" / (name + ".json")),
                                             engine::VectorAnimation::kDefaultSampleFps, &error);
    EXPECT_TRUE(d) << name << ": " << error;
    return d;
  }
};

TEST_P(CharacterSegment, DrawsAWholeFigureOnEveryFrameAndMoves) {
  const SegmentCase& c = GetParam();
  auto d = Decode(c.character);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->name, c.character) << "the screens play the animation by the character's name";
  // The decoder offers each marked stretch of the animation as a skin with a first frame and a
  // length, so a segment is looked up by skin name.
  auto skin = std::find_if(d->skins.begin(), d->skins.end(), [&](const auto& s) { return s.name == c.segment; });
  ASSERT_NE(skin, d->skins.end()) << "no \"" << c.segment << "\" marker";
  EXPECT_EQ(skin->frameCount, c.frames);

  // Holds picture indices, not frame numbers, so frames that look the same count once.
  std::set<int> distinct;
  for (int f = skin->firstFrame; f < skin->firstFrame + skin->frameCount; ++f) {
    const int u = d->frameToUnique[static_cast<size_t>(f)];
    distinct.insert(u);
    const Coverage cov = Measure(d->unique[static_cast<size_t>(u)]);
    // The figure has to cover more than a sixth of the canvas, which an empty or half-drawn frame
    // would not reach.
    EXPECT_GT(cov.opaque, static_cast<size_t>(d->width * d->height / 6)) << "frame " << f << " draws too little";
    EXPECT_EQ(cov.onEdge, 0u) << "frame " << f << " is cut by the canvas edge";
  }
  // Some frames may repeat, as in a held pose, but three quarters must differ: 15 of 20 for a
  // cheer, 18 of 24 for a sigh.
  EXPECT_GE(static_cast<int>(distinct.size()), c.frames * 3 / 4) << "the character barely moves";
}

INSTANTIATE_TEST_SUITE_P(Cardgen, CharacterSegment,
                         testing::Values(SegmentCase{"king", "cheer", 20}, SegmentCase{"king", "sigh", 24},
                                         SegmentCase{"queen", "cheer", 20}, SegmentCase{"queen", "sigh", 24}),
                         [](const auto& i) { return std::string(i.param.character) + "_" + i.param.segment; });

// The cheer and the sigh must read differently, and the two characters must not be one
// drawing in two colours only: compare middle frames pixel by pixel.
TEST(Characters, SegmentsAndCharactersLookDifferent) {
  std::string error;
  auto king = engine::VectorAnimation::Decode(ReadAll(Res() / "characters/king.json"), 10, &error);
  auto queen = engine::VectorAnimation::Decode(ReadAll(Res() / "characters/queen.json"), 10, &error);
  ASSERT_TRUE(king && queen) << error;
  // The sheets are written before the comparisons, so they are there to look at even when a
  // comparison fails.
  SaveSheet(*king, fs::path(KLONDIKE_BINARY_DIR) / "screens" / "characters" / "king.png");
  SaveSheet(*queen, fs::path(KLONDIKE_BINARY_DIR) / "screens" / "characters" / "queen.png");
  // Picks the frame halfway through a segment, for a 20-frame cheer the one 10 after its first. It
  // returns a reference into d, so the decoded animation must outlive it. An unknown segment
  // records a failure and falls back to the first picture, since something has to be returned.
  auto middle = [](const engine::VectorAnimation::Decoded& d, const char* segment) -> const engine::PixelImage& {
    for (const auto& s : d.skins)
      if (s.name == segment)
        return d.unique[static_cast<size_t>(d.frameToUnique[static_cast<size_t>(s.firstFrame + s.frameCount / 2)])];
    ADD_FAILURE() << "no " << segment;
    return d.unique[0];
  };
  // Counts differing pixels. The sum is compared with 60 before it is added to n, so each pixel
  // adds 0 or 1: a change of 20 in three channels makes 60 and doesn't count, 61 does. Both
  // pictures must have the same size.
  auto differing = [](const engine::PixelImage& a, const engine::PixelImage& b) {
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
      n += std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
               std::abs(a.rgba[i + 2] - b.rgba[i + 2]) + std::abs(a.rgba[i + 3] - b.rgba[i + 3]) >
           60;
    return n;
  };
  // A twentieth of the canvas has to differ, more than small details alone would give.
  const size_t area = static_cast<size_t>(king->width) * king->height;
  EXPECT_GT(differing(middle(*king, "cheer"), middle(*king, "sigh")), area / 20);
  EXPECT_GT(differing(middle(*king, "cheer"), middle(*queen, "cheer")), area / 20);
}

}  // namespace
