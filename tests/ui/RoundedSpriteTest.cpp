// Rounded sprites: the coverage is worked out once per shape and shared, so a later
// request must still get exactly its own shape, never a neighbour's.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/engine/support/UiFakeRenderer.h"
#include "ui/framework/ScreenBuilder.h"

namespace {

class CapturingRenderer : public uitest::FakeRenderer {
 public:
  engine::PixelImage last;
  std::shared_ptr<engine::Texture> CreateTexture(const engine::PixelImage& image) override {
    last = image;
    return FakeRenderer::CreateTexture(image);
  }
};

std::uint8_t AlphaAt(const engine::PixelImage& img, int x, int y) {
  return img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4 + 3];
}

struct ShapeCase {
  const char* label;
  float radius, ring;
  int size;           // pixels a side
  bool centreFilled;  // a filled shape covers its middle, an outline does not
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.label; }

class RoundedSpriteShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(RoundedSpriteShapeTest, EachShapeKeepsItsOwnCoverageWhenAskedAgain) {
  const ShapeCase& c = GetParam();
  CapturingRenderer renderer;
  // The neighbours first, so a shape shared under the wrong key would show.
  for (float ring : {0.0f, 4.0f, 6.0f}) ui::ScreenBuilder::RoundedSprite(renderer, c.radius, ring);
  for (int round = 0; round < 2; ++round) {
    auto sprite = ui::ScreenBuilder::RoundedSprite(renderer, c.radius, c.ring);
    ASSERT_NE(sprite, nullptr);
    const engine::PixelImage& img = renderer.last;
    ASSERT_EQ(img.width, c.size);
    ASSERT_EQ(img.height, c.size);
    ASSERT_EQ(img.rgba.size(), static_cast<std::size_t>(c.size) * c.size * 4);
    EXPECT_EQ(img.rgba[0], 255) << "white, to be tinted";
    EXPECT_EQ(AlphaAt(img, 0, 0), 0) << "the corner is cut";
    EXPECT_EQ(AlphaAt(img, c.size / 2, 0), 255) << "the top edge is covered";
    EXPECT_EQ(AlphaAt(img, c.size / 2, c.size / 2), c.centreFilled ? 255 : 0);
    EXPECT_FLOAT_EQ(sprite->border.left, static_cast<float>((c.size - 2) / 2));
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RoundedSpriteShapeTest,
                         ::testing::Values(ShapeCase{"Filled", 20, 0, 82, true},
                                           ShapeCase{"Outline", 20, 4, 82, false},
                                           ShapeCase{"WiderOutline", 20, 6, 82, false},
                                           ShapeCase{"Small", 3, 0, 14, true}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
