// The widgets through the real software renderer, at a phone and at a tablet aspect: the
// pieces the fake renderer cannot check (texture orientation of 9-slices, fonts that load
// and draw each script inside their box).
#include <gtest/gtest.h>

#include "engine/platform/SdlRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "tests/engine/support/UiTestScene.h"
#include "tests/support/Golden.h"
#include "tests/support/TestEnvironment.h"

using namespace engine;
using namespace uitest;

namespace {

struct Rgba {
  int r, g, b, a;
};

Rgba At(const PixelImage& img, int x, int y) {
  const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Bounding box (pixels) of everything brighter than the dark background inside a region.
Rect Ink(const PixelImage& img, Rect region) {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  for (int y = static_cast<int>(region.y); y < static_cast<int>(region.y + region.h); ++y)
    for (int x = static_cast<int>(region.x); x < static_cast<int>(region.x + region.w); ++x) {
      Rgba c = At(img, x, y);
      if (c.r + c.g + c.b > 300) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  if (x1 < 0) return {};
  return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
          static_cast<float>(y1 - y0 + 1)};
}

// A 32 × 32 frame: red 8-pixel border, blue centre.
std::shared_ptr<Sprite> FrameSprite(IRenderer& r) {
  PixelImage img;
  img.width = img.height = 32;
  img.rgba.resize(32 * 32 * 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      bool border = x < 8 || y < 8 || x >= 24 || y >= 24;
      std::uint8_t* p = &img.rgba[(y * 32 + x) * 4];
      p[0] = border ? 255 : 0;
      p[1] = 0;
      p[2] = border ? 0 : 255;
      p[3] = 255;
    }
  auto s = Sprite::FromTexture(r.CreateTexture(img), 1.0f);
  s->border = {8, 8, 8, 8};
  return s;
}

class UiRealRenderTest : public ::testing::TestWithParam<int> {};

TEST_P(UiRealRenderTest, PanelsAndLabelsAtThisAspect) {
  const int width = GetParam();
  auto renderer = SdlRenderer::CreateHeadless(width, 1080);
  if (!renderer) GTEST_SKIP() << "no software renderer here";
  World world(Vec2{static_cast<float>(width), 1080});
  world.Register<IRenderer>(std::shared_ptr<IRenderer>(renderer.get(), [](IRenderer*) {}));

  GameObject* panel = Box(world, nullptr, "panel", {100, 100, 400, 200});
  panel->AddComponent<Image>(FrameSprite(*renderer), Image::Type::Sliced);

  struct Label {
    const char* text;
    Rect box;
  };
  const Label labels[] = {{"Новая игра ♠♥♦♣", {100, 600, 600, 80}}, {"新游戏 胜利", {100, 800, 600, 80}}};
  for (const Label& l : labels) {
    auto& t = Box(world, nullptr, "label", l.box)->AddComponent<Text>(l.text, 48.0f);
    t.alignment = TextAnchor::MiddleCenter;
  }
  // Pinned to the right edge, whatever the width.
  GameObject* corner = world.CreateObject("corner");
  corner->rect().anchorMin = corner->rect().anchorMax = {1, 0};
  corner->rect().pivot = {1, 0};
  corner->rect().anchoredPosition = {-20, 20};
  corner->rect().sizeDelta = {100, 60};
  corner->AddComponent<Image>().color = Color{0, 1, 0, 1};

  renderer->Clear(Color{0.05f, 0.05f, 0.05f, 1});
  RenderContext ctx(*renderer, world.CanvasSize());
  world.Render(ctx);
  PixelImage img = renderer->ReadPixels();
  ASSERT_EQ(img.width, width);
  renderer->SavePng(testsupport::BinaryDir() / ("ui_widgets_" + std::to_string(width) + ".png"));
  testsupport::ExpectMatchesGolden(img, "engine/UiRealRender_Width" + std::to_string(width), testsupport::BinaryDir());

  // 9-slice: the panel occupies pixels x 100..500, y (top-down) 780..980.
  Rgba corner00 = At(img, 102, 782), centre = At(img, 300, 880), leftEdge = At(img, 103, 880),
       topEdge = At(img, 300, 783), inside = At(img, 120, 880);
  EXPECT_GT(corner00.r, 200);
  EXPECT_LT(corner00.b, 50);
  EXPECT_GT(leftEdge.r, 200);  // the 8-pixel border stretched along the edge, not scaled
  EXPECT_GT(topEdge.r, 200);
  EXPECT_GT(centre.b, 200);
  EXPECT_GT(inside.b, 200);  // 20 pixels in is past the border

  // Labels: each script draws, inside its box, centred.
  for (const Label& l : labels) {
    Rect box{l.box.x, 1080 - l.box.y - l.box.h, l.box.w, l.box.h};
    Rect ink = Ink(img, box);
    ASSERT_GT(ink.w, 100) << l.text;
    EXPECT_GT(ink.h, 20) << l.text;
    EXPECT_NEAR(ink.x + ink.w / 2, box.x + box.w / 2, 12) << l.text;
    Rect wider = Ink(img, {box.x - 50, box.y - 30, box.w + 100, box.h + 60});
    EXPECT_EQ(wider, ink) << l.text << ": ink outside the box";
  }

  Rgba green = At(img, width - 70, 1080 - 50);
  EXPECT_GT(green.g, 200);
  EXPECT_LT(green.r, 50);
}

INSTANTIATE_TEST_SUITE_P(Aspects, UiRealRenderTest, ::testing::Values(1920, 1440),
                         [](const auto& tp) { return "Width" + std::to_string(tp.param); });

}  // namespace
