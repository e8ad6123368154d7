/*
 * Draws into small off-screen outputs and checks the result by reading single pixels back. The
 * usual path is to clear to a known colour, lay out four corners in output pixels with y pointing
 * down, draw, then read the frame and compare channels within a small tolerance. The fixtures
 * build a new renderer for each test, so clips, open fonts and cached text do not carry over from
 * one to the next. The text tests use Present as their clock: cached textures and open fonts age
 * by frames presented, not by time. Where no simple expected colour exists, SDL's own software
 * renderer supplies the reference picture.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "engine/core/Log.h"
#include "engine/platform/CanvasMapping.h"
#include "engine/platform/ImageIO.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/World.h"
#include "tests/support/TestEnvironment.h"

namespace engine {
namespace {

struct Rgba {
  int r, g, b, a;
};

// Rows are stored top first with four bytes a pixel and no padding, so (10, 20) in a 64-wide frame
// starts at byte (20 * 64 + 10) * 4 = 5160. Nothing checks the range: x and y must lie inside the
// picture.
Rgba At(const PixelImage& img, int x, int y) {
  const auto* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult Near(Rgba got, Rgba want, int tol = 3) {
  // Each channel is judged on its own, so an error in one cannot be hidden by the others. With the
  // default tolerance 125 passes for 128 and 124 does not, which leaves room for rounding in
  // blends.
  if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol &&
      std::abs(got.a - want.a) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << "," << got.a
                                       << ") want (" << want.r << "," << want.g << "," << want.b << "," << want.a
                                       << ")";
}

// Goes clockwise on screen from the top-left. The far edges are x + w and y + h, so a quad at x =
// 10 with w = 20 covers pixel columns 10 to 29.
void RectCorners(float x, float y, float w, float h, Vec2 out[4]) {
  out[0] = {x, y};
  out[1] = {x + w, y};
  out[2] = {x + w, y + h};
  out[3] = {x, y + h};
}

// A 4x4 picture of four 2x2 blocks: red, green / blue, white (top row first).
PixelImage Quadrants() {
  PixelImage img{4, 4, std::vector<std::uint8_t>(64)};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      Rgba c = y < 2 ? (x < 2 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255})
                     : (x < 2 ? Rgba{0, 0, 255, 255} : Rgba{255, 255, 255, 255});
      auto* p = &img.rgba[(y * 4 + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  return img;
}

class HeadlessRender : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests can use r without checking
  // it. The clear to black gives the untouched pixels the {0, 0, 0, 255} that later checks expect.
  void SetUp() override {
    r = SdlRenderer::CreateHeadless(64, 64);
    ASSERT_NE(r, nullptr);
    r->Clear(Color::Black());
  }
  PixelImage Frame() { return r->ReadPixels(); }
  std::unique_ptr<SdlRenderer> r;
};

TEST_F(HeadlessRender, FilledQuadCoversExactlyItsPixels) {
  Vec2 c[4];
  RectCorners(10, 20, 20, 10, c);
  r->FillQuad(c, Color(1, 0, 0));
  PixelImage img = Frame();
  ASSERT_EQ(img.width, 64);
  // The first and last covered pixels: 10 + 20 - 1 = 29 across and 20 + 10 - 1 = 29 down. The
  // three checks after them probe one pixel beyond the right, top and bottom edges.
  EXPECT_TRUE(Near(At(img, 10, 20), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(At(img, 29, 29), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(At(img, 30, 25), {0, 0, 0, 255}));  // right edge is exclusive
  EXPECT_TRUE(Near(At(img, 20, 19), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(At(img, 20, 30), {0, 0, 0, 255}));
}

TEST_F(HeadlessRender, RotatedQuadIsADiamond) {
  // A 20x20 square turned 45 degrees about (32, 32).
  Vec2 c[4];
  // Half the diagonal of the 20-wide square, about 14.14, so a point is inside when its x and y
  // distances from (32, 32) add up to less than that. Pixel (32, 20) is about 12 away and filled;
  // (23, 23), with its centre at 23.5, gives 8.5 + 8.5 = 17 and stays black.
  float h = 10 * std::sqrt(2.0f);
  c[0] = {32, 32 - h};
  c[1] = {32 + h, 32};
  c[2] = {32, 32 + h};
  c[3] = {32 - h, 32};
  r->FillQuad(c, Color(0, 1, 0));
  PixelImage img = Frame();
  EXPECT_TRUE(Near(At(img, 32, 32), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(At(img, 32, 20), {0, 255, 0, 255}));
  // The corners of the unrotated square lie outside the diamond.
  EXPECT_TRUE(Near(At(img, 23, 23), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(At(img, 41, 41), {0, 0, 0, 255}));
}

TEST_F(HeadlessRender, TextureDrawnOneToOneKeepsItsTexelsAndUvSelectsARegion) {
  auto tex = r->CreateTexture(Quadrants());
  ASSERT_NE(tex, nullptr);
  Vec2 c[4];
  RectCorners(0, 0, 4, 4, c);
  r->DrawQuad(*tex, Rect{0, 0, 4, 4}, c, Color::White());
  // Right half only, stretched over 2 pixels wide at x = 10.
  RectCorners(10, 0, 2, 4, c);
  // The source rectangle counts texels, not 0 to 1 fractions. Starting at x = 2 picks the green
  // block above the white one, so column 10 is green at the top and column 11 white at the bottom.
  r->DrawQuad(*tex, Rect{2, 0, 2, 4}, c, Color::White());
  PixelImage img = Frame();
  EXPECT_TRUE(Near(At(img, 0, 0), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(At(img, 3, 0), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(At(img, 0, 3), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(At(img, 3, 3), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(At(img, 10, 0), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(At(img, 11, 3), {255, 255, 255, 255}));
}

TEST_F(HeadlessRender, TintAndAlphaBlendOverWhatIsBelow) {
  r->Clear(Color::White());
  Vec2 c[4];
  RectCorners(0, 0, 8, 8, c);
  r->FillQuad(c, Color(1, 0, 0, 0.5f));
  auto tex = r->CreateTexture(Quadrants());
  RectCorners(16, 0, 4, 4, c);
  r->DrawQuad(*tex, Rect{0, 0, 4, 4}, c, Color(1, 1, 1, 0));  // fully transparent tint
  RectCorners(24, 0, 4, 4, c);
  r->DrawQuad(*tex, Rect{0, 0, 4, 4}, c, Color(0, 0, 0, 1));  // black tint
  PixelImage img = Frame();
  // Half red over white leaves green and blue at 255 * 0.5 = 127.5, hence 128 with a slightly
  // wider tolerance. The clear tint leaves the white below untouched, while the black one turns a
  // red texel black but keeps it opaque.
  EXPECT_TRUE(Near(At(img, 4, 4), {255, 128, 128, 255}, 4));
  EXPECT_TRUE(Near(At(img, 17, 1), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(At(img, 25, 1), {0, 0, 0, 255}));
}

TEST_F(HeadlessRender, ClipsNestByIntersectionAndPopRestores) {
  Vec2 full[4];
  RectCorners(0, 0, 64, 64, full);
  r->PushClip(Rect{0, 0, 32, 64});
  r->PushClip(Rect{16, 0, 48, 8});  // intersection: x 16..32, y 0..8
  r->FillQuad(full, Color(1, 0, 0));
  r->PopClip();
  // This band covers rows 40 to 47, wholly below the inner clip, so it can show up only if the
  // first pop really brought the outer clip back.
  Vec2 low[4];
  RectCorners(0, 40, 64, 8, low);
  r->FillQuad(low, Color(0, 0, 1));  // only the outer clip applies: x < 32
  r->PopClip();
  r->PopClip();  // unmatched: logged, harmless
  Vec2 dot[4];
  RectCorners(60, 60, 2, 2, dot);
  r->FillQuad(dot, Color(0, 1, 0));  // no clip left
  PixelImage img = Frame();
  // Pixel (20, 4) is inside both clips. (10, 4) and (20, 12) are inside the outer one only and
  // (40, 4) inside the inner one only, so a clip that replaced the other instead of narrowing it
  // would colour one of them.
  EXPECT_TRUE(Near(At(img, 20, 4), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(At(img, 10, 4), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(At(img, 40, 4), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(At(img, 20, 12), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(At(img, 10, 44), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(At(img, 40, 44), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(At(img, 61, 61), {0, 255, 0, 255}));
}

TEST_F(HeadlessRender, DisjointClipsDrawNothing) {
  // SDL reads an empty clip rectangle as "no clip": drawing must still be suppressed.
  Vec2 full[4];
  RectCorners(0, 0, 64, 64, full);
  r->PushClip(Rect{0, 0, 10, 10});
  r->PushClip(Rect{30, 30, 10, 10});
  r->FillQuad(full, Color(1, 0, 0));
  r->PopClip();
  r->PopClip();
  PixelImage img = Frame();
  // One probe in each clip: whichever of the two wrongly won on its own, its pixel would turn red.
  EXPECT_TRUE(Near(At(img, 5, 5), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(At(img, 35, 35), {0, 0, 0, 255}));
}

TEST_F(HeadlessRender, NonFiniteCornersAreSkipped) {
  Vec2 c[4];
  RectCorners(0, 0, 64, 64, c);
  // One bad coordinate is enough to drop the quad. The other corners are finite and would
  // otherwise put red on the probed pixel.
  c[2].x = std::nanf("");
  r->FillQuad(c, Color(1, 0, 0));
  EXPECT_TRUE(Near(At(Frame(), 5, 5), {0, 0, 0, 255}));
}

// Canvas units are y-up with the height fitted to the output: a unit square at the
// canvas's bottom-left must land in the bottom-left output pixels.
class FillComponent : public Component {
 public:
  Color color{1, 0, 0};
  void Render(RenderContext& ctx) override { ctx.FillRect(gameObject().LocalToWorld(), gameObject().LocalRect(), color); }
};

TEST(PlatformCanvas, WorldDrawsYUpWithHeightFitted) {
  auto r = SdlRenderer::CreateHeadless(192, 108);
  World world(CanvasSizeForOutput(r->OutputSize()));
  EXPECT_EQ(world.CanvasSize(), Vec2(1920, 1080));
  GameObject* o = world.CreateObject("quad");
  // With both anchors on the bottom-left corner and the pivot at zero, sizeDelta is the size
  // itself and the object grows up and to the right from the canvas origin.
  o->rect().anchorMin = o->rect().anchorMax = {0, 0};
  o->rect().pivot = {0, 0};
  o->rect().sizeDelta = {200, 100};
  o->AddComponent<FillComponent>();
  r->Clear(Color::Black());
  RenderContext ctx(*r, world.CanvasSize());
  world.Render(ctx);
  PixelImage img = r->ReadPixels();
  // 1920 canvas units over 192 pixels is 10 units a pixel, so the 200 x 100 object covers 20 x 10
  // pixels: columns 0 to 19 and rows 98 to 107, as output rows count downwards. The last two
  // checks lie just above it and just to its right.
  EXPECT_TRUE(Near(At(img, 1, 107), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(At(img, 19, 98), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(At(img, 1, 96), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(At(img, 21, 107), {0, 0, 0, 255}));
}

struct MappingCase {
  const char* name;
  Vec2 output, canvas, pixel, expected;
};
// gtest finds this by argument-dependent lookup and prints the case name in failures instead of
// the raw bytes of the struct.
void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.name; }

class PixelsToCanvasTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(PixelsToCanvasTest, InvertsTheDrawingMap) {
  const auto& c = GetParam();
  // The map back undoes the centring, the scale and the y flip. At 1280 x 720 a pixel is 1.5
  // units, so pixel (0, 0) becomes (0, 1080). A 1440-wide canvas fills 1440 / 1.5 = 960 pixels,
  // which leaves the 160 on each side that the pillarboxed case starts from. An output of zero
  // size has no scale and yields (0, 0).
  Vec2 got = PixelsToCanvas(c.pixel, c.output, c.canvas);
  EXPECT_NEAR(got.x, c.expected.x, 1e-3);
  EXPECT_NEAR(got.y, c.expected.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PixelsToCanvasTest,
    ::testing::Values(MappingCase{"TopLeft", {1280, 720}, {1920, 1080}, {0, 0}, {0, 1080}},
                      MappingCase{"BottomRight", {1280, 720}, {1920, 1080}, {1280, 720}, {1920, 0}},
                      MappingCase{"Centre", {1280, 720}, {1920, 1080}, {640, 360}, {960, 540}},
                      // a canvas narrower than the output is centred: 160 px bars each side
                      MappingCase{"Pillarboxed", {1280, 720}, {1440, 1080}, {160, 720}, {0, 0}},
                      MappingCase{"ZeroOutput", {0, 0}, {1920, 1080}, {5, 5}, {0, 0}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(PlatformCanvas, CanvasHoldsTheReferenceAndGrowsAlongTheLongerSide) {
  // The canvas never gets smaller than 1920 x 1080 in these cases. A 4:3 output keeps the width
  // and grows in height, 1920 * 3 / 4 = 1440; a wider one keeps the height and grows in width.
  // Without an output only the fallback height is pinned down.
  EXPECT_EQ(CanvasSizeForOutput({1280, 720}), Vec2(1920, 1080));
  EXPECT_EQ(CanvasSizeForOutput({2048, 1536}), Vec2(1920, 1440));
  EXPECT_EQ(CanvasSizeForOutput({2400, 1080}), Vec2(2400, 1080));
  EXPECT_EQ(CanvasSizeForOutput({0, 0}).y, 1080);
}

TEST(PlatformScreenshot, PngRoundTripsThePixels) {
  testsupport::TempDir dir;
  auto r = SdlRenderer::CreateHeadless(32, 16);
  r->Clear(Color(0, 0, 1));
  Vec2 c[4];
  RectCorners(4, 4, 8, 8, c);
  r->FillQuad(c, Color(1, 1, 0));
  auto file = dir / "shots/frame.png";  // the folder is created
  ASSERT_TRUE(r->SavePng(file));
  auto back = LoadImageFile(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 32);
  EXPECT_EQ(back->height, 16);
  // PNG is lossless, so the bytes must match exactly, with no tolerance. The output is not square,
  // so swapped sides would show in the two checks before this.
  EXPECT_EQ(back->rgba, r->ReadPixels().rgba);
  EXPECT_TRUE(Near(At(*back, 6, 6), {255, 255, 0, 255}));
}

TEST(PlatformScreenshot, BadInputsFailWithALogLine) {
  LogCapture log;
  EXPECT_FALSE(SavePng(PixelImage{}, "/tmp/never.png"));
  // A 4 x 4 picture needs 64 bytes and gets 8. It is refused with the same message as the picture
  // without a size, which is why the count below is 2.
  EXPECT_FALSE(SavePng(PixelImage{4, 4, std::vector<std::uint8_t>(8)}, "/tmp/never.png"));
  EXPECT_FALSE(LoadImageFile("/nonexistent/picture.png"));
  EXPECT_EQ(log.Count("Cannot save an empty picture"), 2);
  EXPECT_TRUE(log.Contains("Cannot decode image /nonexistent/picture.png"));
  EXPECT_EQ(SdlRenderer::CreateHeadless(0, 10), nullptr);
}

class PlatformText : public ::testing::Test {
 protected:
  // The tests of this fixture need this font file on the machine, and their width and height
  // thresholds are chosen for 24 pixels.
  void SetUp() override {
    r = SdlRenderer::CreateHeadless(256, 64);
    style.fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    style.pixelSize = 24;
  }
  std::unique_ptr<SdlRenderer> r;
  TextStyle style;
};

TEST_F(PlatformText, RendersWhiteGlyphsAndCachesByStyleAndString) {
  auto a = r->RenderText(style, "Klondike ♠♥");
  ASSERT_NE(a, nullptr);
  EXPECT_GT(a->Width(), 50);
  // Compares pointers, not pictures: the same style and string must give back the very same
  // texture. The bold style below differs in one flag and must get an entry of its own.
  EXPECT_EQ(r->RenderText(style, "Klondike ♠♥"), a);
  TextStyle bold = style;
  bold.bold = true;
  auto b = r->RenderText(bold, "Klondike ♠♥");
  EXPECT_NE(b, a);
  EXPECT_EQ(r->CachedTextCount(), 2u);
  Vec2 m = r->MeasureText(style, "Klondike ♠♥");
  EXPECT_EQ(static_cast<int>(m.x), a->Width());
  EXPECT_GT(m.y, 20);

  r->Clear(Color::Black());
  Vec2 c[4];
  RectCorners(0, 0, static_cast<float>(a->Width()), static_cast<float>(a->Height()), c);
  r->DrawQuad(*a, Rect{0, 0, static_cast<float>(a->Width()), static_cast<float>(a->Height())}, c, Color(0, 1, 0));
  PixelImage img = r->ReadPixels();
  int green = 0;
  // The glyphs are white, so the green tint turns their solid parts pure green, while soft edges
  // over black may fall under the threshold. The text must fit the 256 x 64 frame, as At does not
  // check its range.
  for (int y = 0; y < a->Height(); ++y)
    for (int x = 0; x < a->Width(); ++x)
      if (At(img, x, y).g > 200 && At(img, x, y).r < 50) ++green;
  EXPECT_GT(green, 50);  // glyphs took the tint
}

TEST_F(PlatformText, UnusedTextTexturesAreFreedAfterAWhileHeldOnesStay) {
  auto held = r->RenderText(style, "held");
  r->RenderText(style, "dropped");
  // Neither string is asked for again during these frames, so what saves the first texture
  // afterwards is the reference held here, not recent use.
  for (int i = 0; i < SdlRenderer::kTextKeepFrames; ++i) r->Present();
  EXPECT_EQ(r->CachedTextCount(), 2u);  // not yet past the keep window
  r->Present();
  EXPECT_EQ(r->CachedTextCount(), 1u);
  EXPECT_EQ(r->RenderText(style, "held"), held);
}

// Fitting a label tries many sizes: the fonts of sizes no longer asked for close after
// the same while, the ones in use stay open, and a closed one opens again and measures
// and draws as it did.
TEST_F(PlatformText, FontsNotAskedForLatelyCloseAndOpenAgainTheSame) {
  TextStyle tried = style;
  tried.pixelSize = style.pixelSize + 7;
  const Vec2 before = r->MeasureText(tried, "Klondike");
  auto drawn = r->RenderText(tried, "Klondike");
  ASSERT_NE(drawn, nullptr);
  const int width = drawn->Width();
  // Lets go of the texture so that it can expire: while held it would stay cached, and the count
  // further down could not reach zero.
  drawn.reset();
  EXPECT_EQ(r->OpenFontCount(), 1u);
  for (int i = 0; i < SdlRenderer::kFontKeepFrames; ++i) {
    // Asking for this size every frame keeps its font fresh, while the tried size goes unused and
    // ages. Both are open after the loop; one more frame closes only the tried one.
    r->MeasureText(style, "in use");
    r->Present();
  }
  EXPECT_EQ(r->OpenFontCount(), 2u) << "not yet past the keep window";
  r->MeasureText(style, "in use");
  r->Present();
  EXPECT_EQ(r->OpenFontCount(), 1u);
  EXPECT_EQ(r->MeasureText(tried, "Klondike").x, before.x);
  EXPECT_EQ(r->MeasureText(tried, "Klondike").y, before.y);
  EXPECT_EQ(r->OpenFontCount(), 2u);
  // Past the text textures' window too, so the text is drawn again with the font reopened.
  for (int i = 0; i <= std::max(SdlRenderer::kFontKeepFrames, SdlRenderer::kTextKeepFrames); ++i) r->Present();
  EXPECT_EQ(r->OpenFontCount(), 0u);
  EXPECT_EQ(r->CachedTextCount(), 0u);
  auto again = r->RenderText(tried, "Klondike");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Width(), width);
}

TEST_F(PlatformText, EmptyStringOrMissingFontGiveNull) {
  LogCapture log;
  EXPECT_EQ(r->RenderText(style, ""), nullptr);
  TextStyle bad = style;
  bad.fontFile = "/nonexistent/font.ttf";
  EXPECT_EQ(r->RenderText(bad, "x"), nullptr);
  // Another string with the same bad font: a cache keyed by the text could not explain the single
  // log line, so the refusal has to be remembered for the font.
  EXPECT_EQ(r->RenderText(bad, "y"), nullptr);
  EXPECT_EQ(log.Count("Cannot open font /nonexistent/font.ttf"), 1);  // tried once
  EXPECT_EQ(r->MeasureText(bad, "x"), Vec2(0, 0));
}

TEST(PlatformTextureLifetime, TextureOutlivingItsRendererIsHarmless) {
  // Declared outside the block so that it outlives the renderer, which is destroyed at the inner
  // closing brace.
  std::shared_ptr<Texture> tex;
  {
    auto r = SdlRenderer::CreateHeadless(8, 8);
    tex = r->CreateTexture(Quadrants());
  }
  EXPECT_EQ(tex->Width(), 4);
  tex.reset();  // must not free through a dead renderer (ASan catches it)
}

TEST(PlatformTextureLifetime, ForeignTextureIsNotDrawn) {
  auto a = SdlRenderer::CreateHeadless(8, 8);
  auto b = SdlRenderer::CreateHeadless(8, 8);
  auto tex = a->CreateTexture(Quadrants());
  b->Clear(Color::Black());
  Vec2 c[4];
  RectCorners(0, 0, 4, 4, c);
  // A texture belongs to the renderer that made it. Had b drawn it, pixel (0, 0) would be red, the
  // first block of the picture.
  b->DrawQuad(*tex, Rect{0, 0, 4, 4}, c, Color::White());
  EXPECT_TRUE(Near(At(b->ReadPixels(), 0, 0), {0, 0, 0, 255}));
}


// What SDL's own software renderer draws for the region of a picture stretched to dst.
PixelImage SdlStretched(const PixelImage& pic, SDL_Rect src, SDL_Rect dst, SDL_Color tint, int w, int h) {
  PixelImage out;
  // RGBA32 names the byte order in memory, whatever the machine's endianness, so these rows can be
  // compared with a PixelImage byte by byte.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sr = SDL_CreateSoftwareRenderer(surface);
  SDL_SetRenderDrawColor(sr, 0, 0, 0, 255);
  SDL_RenderClear(sr);
  SDL_Texture* t = SDL_CreateTexture(sr, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pic.width, pic.height);
  SDL_UpdateTexture(t, nullptr, pic.rgba.data(), pic.width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(t, tint.a);
  SDL_RenderCopy(sr, t, &src, &dst);
  // SDL queues render commands. The surface is read directly below, so the queue must be carried
  // out first or the copy could miss the draw.
  SDL_RenderFlush(sr);
  out.width = w, out.height = h;
  out.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  // Copied row by row because the surface's pitch may be larger than w * 4.
  for (int y = 0; y < h; ++y)
    std::memcpy(&out.rgba[static_cast<std::size_t>(y) * w * 4], static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch,
                static_cast<std::size_t>(w) * 4);
  // The order matters: destroying a renderer also frees its textures, and the renderer draws into
  // the surface, so the surface goes last.
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(sr);
  SDL_FreeSurface(surface);
  return out;
}

// The middle of a 9-slice panel is one colour stretched: filled, it must look as SDL's
// stretch of it does, tinted or not.
TEST(PlatformUniformFill, AOneColourRegionStretchedMatchesSdl) {
  PixelImage pic;
  pic.width = pic.height = 9;
  pic.rgba.resize(9 * 9 * 4);
  for (int i = 0; i < 81; ++i) {  // a noisy frame round a plain middle
    // i % 9 is the column and i / 9 the row, so the middle is columns and rows 3 to 5; i = 40 is
    // its centre, (4, 4). The draw below takes just this region, so a filter reaching past it
    // would pull in the noise around it.
    const bool middle = i % 9 >= 3 && i % 9 < 6 && i / 9 >= 3 && i / 9 < 6;
    const std::uint8_t px[4] = {middle ? std::uint8_t(40) : std::uint8_t(i * 37), middle ? std::uint8_t(120) : std::uint8_t(i * 11),
                                middle ? std::uint8_t(200) : std::uint8_t(255 - i), middle ? std::uint8_t(180) : std::uint8_t(255)};
    std::memcpy(&pic.rgba[static_cast<std::size_t>(i) * 4], px, 4);
  }
  struct Tint {
    const char* name;
    SDL_Color c;
  };
  // No tint, colour only, then colour with alpha. The middle is itself translucent, so even the
  // plain case blends: red comes to about 40 * 180 / 255 = 28 over black. With the faded tint the
  // alpha drops to about 180 * 77 / 255 = 54.
  for (const Tint& tint : {Tint{"plain", {255, 255, 255, 255}}, Tint{"coloured", {200, 90, 17, 255}},
                           Tint{"faded", {180, 60, 255, 77}}}) {
    auto r = SdlRenderer::CreateHeadless(160, 120);
    ASSERT_NE(r, nullptr);
    r->Clear(Color::Black());
    auto tex = r->CreateTexture(pic);
    ASSERT_NE(tex, nullptr);
    Vec2 c[4];
    RectCorners(10, 12, 120, 90, c);
    r->DrawQuad(*tex, Rect{3, 3, 3, 3}, c, Color::FromRgba8(tint.c.r, tint.c.g, tint.c.b, tint.c.a));
    const PixelImage got = r->ReadPixels();
    const PixelImage want = SdlStretched(pic, SDL_Rect{3, 3, 3, 3}, SDL_Rect{10, 12, 120, 90}, tint.c, 160, 120);
    int bad = 0;
    // Differences of up to 2 pass as rounding. Every larger one is counted, but only the first
    // three are printed, so a wholly wrong picture does not flood the output.
    for (std::size_t i = 0; i < got.rgba.size() && i < want.rgba.size(); ++i)
      if (std::abs(int(got.rgba[i]) - int(want.rgba[i])) > 2 && ++bad <= 3)
        ADD_FAILURE() << tint.name << " byte " << i << ": got " << int(got.rgba[i]) << " want " << int(want.rgba[i]);
    EXPECT_EQ(bad, 0) << tint.name;
  }
}

// A font file that is not there yet (the browser mounts some after the start) is opened
// once it is; a file that is there but broken is not tried again and again.
TEST_F(PlatformText, AMissingFontIsOpenedOnceItsFileArrivesABrokenOneStaysRefused) {
  LogCapture log;
  testsupport::TempDir dir;
  TextStyle late = style;
  late.fontFile = (dir / "late.ttf").string();
  TextStyle broken = style;
  broken.fontFile = (dir / "broken.ttf").string();
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before a font is opened from it.
  std::ofstream(broken.fontFile) << "not a font";
  EXPECT_EQ(r->RenderText(late, "Klondike"), nullptr);
  EXPECT_EQ(r->MeasureText(late, "Klondike").x, 0);
  EXPECT_EQ(r->RenderText(broken, "Klondike"), nullptr);
  // Three calls have failed but only two lines are logged, one a file: asking for the late font a
  // second time adds none.
  const int refusals = log.Count("Cannot open font");
  EXPECT_EQ(refusals, 2);

  std::filesystem::copy_file(style.fontFile, late.fontFile);
  EXPECT_GT(r->MeasureText(late, "Klondike").x, 50);
  EXPECT_NE(r->RenderText(late, "Klondike"), nullptr);
  EXPECT_EQ(r->RenderText(broken, "Klondike"), nullptr);
  EXPECT_EQ(log.Count("Cannot open font"), refusals) << "the broken file is not opened again";
}

}  // namespace
}  // namespace engine
