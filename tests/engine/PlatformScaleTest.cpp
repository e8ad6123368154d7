#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "engine/platform/ScaleCache.h"
#include "engine/platform/SdlRenderer.h"

namespace engine {
namespace {

struct Mean {
  double r = 0, g = 0, b = 0, a = 0;
};

// One-pixel black and white checks: the worst case for aliasing when shrunk.
PixelImage Checker(int w, int h) {
  PixelImage img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto* p = &img.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      std::uint8_t v = (x + y) % 2 ? 255 : 0;
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  return img;
}

PixelImage Solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
  PixelImage img{w, h, {}};
  for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {r, g, b, a});
  return img;
}

ArgbImage ToArgb(const PixelImage& img) {
  ArgbImage out{img.width, img.height, {}, true};
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
    const std::uint8_t* p = &img.rgba[i];
    out.pixels.push_back(std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]);
    out.opaque = out.opaque && p[3] == 255;
  }
  return out;
}

Mean MeanOf(const PixelImage& img, int x0, int y0, int w, int h) {
  Mean m;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const auto* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
      m.r += p[0], m.g += p[1], m.b += p[2], m.a += p[3];
    }
  double n = static_cast<double>(w) * h;
  return {m.r / n, m.g / n, m.b / n, m.a / n};
}

// Largest distance of any pixel's red from `want` inside a rectangle.
int WorstRed(const PixelImage& img, int x0, int y0, int w, int h, int want) {
  int worst = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      worst = std::max(worst, std::abs(img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4] - want));
  return worst;
}

void Upright(float x, float y, float w, float h, Vec2 out[4]) {
  out[0] = {x, y}, out[1] = {x + w, y}, out[2] = {x + w, y + h}, out[3] = {x, y + h};
}

// w x h turned by `degrees` about its centre (cx, cy).
void Turned(float cx, float cy, float w, float h, float degrees, Vec2 out[4]) {
  float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
  const float lx[4] = {-w / 2, w / 2, w / 2, -w / 2}, ly[4] = {-h / 2, -h / 2, h / 2, h / 2};
  for (int i = 0; i < 4; ++i) out[i] = {cx + lx[i] * c - ly[i] * s, cy + lx[i] * s + ly[i] * c};
}

// --- The box filter on its own -------------------------------------------------------

struct BoxCase {
  std::string name;
  int src, dst;
};
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class BoxScaleTest : public ::testing::TestWithParam<BoxCase> {};

// Every output pixel averages whole checks, so it is mid grey; linear sampling would
// pick single black or white texels instead.
TEST_P(BoxScaleTest, CheckerShrinksToEvenGrey) {
  const BoxCase& c = GetParam();
  ArgbImage out = BoxScale(ToArgb(Checker(c.src, c.src)), 0, 0, c.src, c.src, c.dst, c.dst);
  ASSERT_EQ(out.width, c.dst);
  ASSERT_EQ(out.height, c.dst);
  EXPECT_TRUE(out.opaque);
  int lo = 255, hi = 0;
  for (std::uint32_t p : out.pixels) lo = std::min<int>(lo, (p >> 16) & 0xFF), hi = std::max<int>(hi, (p >> 16) & 0xFF);
  EXPECT_GE(lo, 100) << "darkest output pixel";
  EXPECT_LE(hi, 155) << "brightest output pixel";
}

INSTANTIATE_TEST_SUITE_P(Factors, BoxScaleTest,
                         ::testing::Values(BoxCase{"Half", 64, 32}, BoxCase{"Third", 252, 84},
                                           BoxCase{"NonInteger", 360, 103}, BoxCase{"ToOnePixel", 31, 1}),
                         [](const ::testing::TestParamInfo<BoxCase>& p) { return p.param.name; });

TEST(BoxScale, TransparentTexelsLendNoColour) {
  // Left half invisible red, right half opaque blue: the colour is pure blue, half covered.
  PixelImage img = Solid(4, 2, 0, 0, 255);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      auto* p = &img.rgba[(y * 4 + x) * 4];
      p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 0;
    }
  ArgbImage out = BoxScale(ToArgb(img), 0, 0, 4, 2, 1, 1);
  ASSERT_EQ(out.pixels.size(), 1u);
  std::uint32_t p = out.pixels[0];
  EXPECT_NEAR(static_cast<int>(p >> 24), 128, 1);
  EXPECT_EQ((p >> 16) & 0xFF, 0u) << "red bled in from invisible texels";
  EXPECT_EQ(p & 0xFF, 255u);
  EXPECT_FALSE(out.opaque);
}

TEST(BoxScale, RegionOutsideTheImageGivesNothing) {
  ArgbImage src = ToArgb(Solid(8, 8, 9, 9, 9));
  EXPECT_TRUE(BoxScale(src, 4, 4, 8, 8, 2, 2).pixels.empty());
  EXPECT_TRUE(BoxScale(src, -1, 0, 4, 4, 2, 2).pixels.empty());
  EXPECT_TRUE(BoxScale(src, 0, 0, 4, 4, 0, 2).pixels.empty());
  EXPECT_EQ(BoxScale(src, 4, 4, 4, 4, 2, 2).pixels.size(), 4u);
}

// --- The cache on its own ------------------------------------------------------------

TEST(ScaleCacheAlone, StaysWithinItsBudgetDroppingTheLeastRecentlyUsed) {
  auto src = std::make_shared<ArgbImage>(ToArgb(Solid(64, 64, 1, 2, 3)));
  const std::size_t copy = 16 * 16 * 4;
  ScaleCache cache(3 * copy);
  ScaleCache::Key key{1, 0, 0, 64, 64, 16, 16};
  for (int i = 0; i < 6; ++i) {
    key.y = i;
    key.h = 58;
    ASSERT_NE(cache.Get(key, src), nullptr);
    EXPECT_LE(cache.Bytes(), cache.Budget());
    cache.EndFrame();
  }
  EXPECT_EQ(cache.Count(), 3u);
  key.y = 5;
  EXPECT_NE(cache.Find(key), nullptr) << "the newest copy stays";
  key.y = 0;
  EXPECT_EQ(cache.Find(key), nullptr) << "the oldest copy went first";
  // A copy bigger than the whole budget is not made at all.
  EXPECT_EQ(cache.Get(ScaleCache::Key{1, 0, 0, 64, 64, 32, 32}, src), nullptr);
  EXPECT_LE(cache.Bytes(), cache.Budget());
}

TEST(ScaleCacheAlone, DeadSourceIsDroppedAndNeverServed) {
  auto src = std::make_shared<ArgbImage>(ToArgb(Solid(8, 8, 1, 2, 3)));
  ScaleCache cache;
  ScaleCache::Key key{7, 0, 0, 8, 8, 2, 2};
  ASSERT_NE(cache.Get(key, src), nullptr);
  src.reset();
  EXPECT_EQ(cache.Find(key), nullptr);
  cache.EndFrame();
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_EQ(cache.Bytes(), 0u);
}

TEST(ScaleCacheAlone, NearestCopyOfTheSameRegionIsLentWithinTheRatio) {
  auto src = std::make_shared<ArgbImage>(ToArgb(Solid(252, 360, 1, 2, 3)));
  ScaleCache cache;
  ASSERT_NE(cache.Get(ScaleCache::Key{3, 0, 0, 252, 360, 84, 120}, src), nullptr);
  ASSERT_NE(cache.Get(ScaleCache::Key{3, 0, 0, 252, 360, 100, 144}, src), nullptr);
  struct Case {
    const char* name;
    ScaleCache::Key key;
    int wantWidth;  // 0: nothing lent
  };
  const Case cases[] = {
      {"ALittleLargerTakesTheClosest", {3, 0, 0, 252, 360, 88, 128}, 84},
      {"NearerTheBigOne", {3, 0, 0, 252, 360, 96, 136}, 100},
      {"TooFarFromBoth", {3, 0, 0, 252, 360, 60, 86}, 0},
      {"OneSideOutOfRange", {3, 0, 0, 252, 360, 84, 180}, 0},
      {"AnotherRegion", {3, 0, 10, 252, 350, 84, 120}, 0},
      {"AnotherPicture", {4, 0, 0, 252, 360, 84, 120}, 0},
  };
  for (const Case& c : cases) {
    ScaleCache::Entry* e = cache.FindNear(c.key, 1.2f);
    EXPECT_EQ(e ? e->image.width : 0, c.wantWidth) << c.name;
  }
  src.reset();
  EXPECT_EQ(cache.FindNear(ScaleCache::Key{3, 0, 0, 252, 360, 84, 120}, 1.2f), nullptr) << "a dead source lends nothing";
}

// --- Through the software renderer ---------------------------------------------------

class PlatformScale : public ::testing::Test {
 protected:
  void SetUp() override {
    r = SdlRenderer::CreateHeadless(200, 200);
    ASSERT_NE(r, nullptr);
    r->Clear(Color::Black());
  }
  void Frame() {
    r->Present();
    r->Clear(Color::Black());
  }
  std::unique_ptr<SdlRenderer> r;
};

TEST_F(PlatformScale, ShrunkUprightQuadIsDrawnFromOneCopyAndKeepsTheMeanColour) {
  auto tex = r->CreateTexture(Checker(250, 362));
  Vec2 c[4];
  Upright(10, 10, 84, 120, c);
  r->DrawQuad(*tex, Rect{0, 0, 250, 362}, c, Color::White());
  EXPECT_EQ(r->PrescaleCache().Misses(), 1u);
  PixelImage img = r->ReadPixels();
  Mean m = MeanOf(img, 10, 10, 84, 120);
  EXPECT_NEAR(m.r, 127.5, 3);
  // Crisp means no single texel shows through: every pixel is near grey.
  EXPECT_LE(WorstRed(img, 10, 10, 84, 120, 128), 30);
  for (int i = 0; i < 3; ++i) {
    Frame();
    r->DrawQuad(*tex, Rect{0, 0, 250, 362}, c, Color::White());
  }
  EXPECT_EQ(r->PrescaleCache().Misses(), 1u);
  EXPECT_EQ(r->PrescaleCache().Hits(), 3u);
  EXPECT_EQ(r->PrescaleCache().Count(), 1u);
}

TEST_F(PlatformScale, TurnedShrunkQuadSamplesTheCopyAndKeepsTheMeanColour) {
  auto tex = r->CreateTexture(Checker(250, 362));
  Vec2 c[4];
  Turned(100, 100, 84, 120, 20, c);
  r->DrawQuad(*tex, Rect{0, 0, 250, 362}, c, Color::White());
  r->DrawQuad(*tex, Rect{0, 0, 250, 362}, c, Color::White());
  EXPECT_EQ(r->PrescaleCache().Misses(), 1u);
  EXPECT_EQ(r->PrescaleCache().Hits(), 1u);
  PixelImage img = r->ReadPixels();
  // A box well inside the turned card.
  EXPECT_NEAR(MeanOf(img, 80, 75, 40, 50).r, 127.5, 4);
  EXPECT_LE(WorstRed(img, 80, 75, 40, 50, 128), 30);
  EXPECT_EQ(img.rgba[(5 * 200 + 5) * 4], 0) << "outside the card stays clear";
}

TEST_F(PlatformScale, OneToOneAndEnlargedDrawsMakeNoCopies) {
  auto tex = r->CreateTexture(Checker(40, 40));
  Vec2 c[4];
  Upright(0, 0, 40, 40, c);
  r->DrawQuad(*tex, Rect{0, 0, 40, 40}, c, Color::White());
  Turned(100, 100, 80, 80, 30, c);
  r->DrawQuad(*tex, Rect{0, 0, 40, 40}, c, Color::White());
  EXPECT_EQ(r->PrescaleCache().Count(), 0u);
  PixelImage img = r->ReadPixels();
  EXPECT_EQ(img.rgba[0], 0);                   // texel (0, 0) is black
  EXPECT_EQ(img.rgba[(0 * 200 + 1) * 4], 255);  // texel (1, 0) is white
}

TEST_F(PlatformScale, CopiesGoOnceTheirTextureIsReleased) {
  auto tex = r->CreateTexture(Checker(90, 90));
  Vec2 c[4];
  Upright(0, 0, 30, 30, c);
  r->DrawQuad(*tex, Rect{0, 0, 90, 90}, c, Color::White());
  Turned(100, 100, 30, 30, 10, c);
  r->DrawQuad(*tex, Rect{0, 0, 45, 45}, c, Color::White());
  ASSERT_EQ(r->PrescaleCache().Count(), 2u);
  tex.reset();
  r->Present();
  EXPECT_EQ(r->PrescaleCache().Count(), 0u);
  EXPECT_EQ(r->PrescaleCache().Bytes(), 0u);
}

TEST_F(PlatformScale, CopiesUnusedForAWhileGoHeldTexturesStay) {
  auto tex = r->CreateTexture(Checker(90, 90));
  Vec2 c[4];
  Upright(0, 0, 30, 30, c);
  r->DrawQuad(*tex, Rect{0, 0, 90, 90}, c, Color::White());
  for (int i = 0; i < ScaleCache::kKeepFrames; ++i) r->Present();
  EXPECT_EQ(r->PrescaleCache().Count(), 1u);
  r->Present();
  EXPECT_EQ(r->PrescaleCache().Count(), 0u);
}

// An animation's sizes go when the picture settles; what its last frames drew stays and
// is drawn again without a rebuild.
TEST_F(PlatformScale, SettlingDropsTheCopiesOnlyAFinishedAnimationDrew) {
  auto card = r->CreateTexture(Checker(250, 362));
  auto gone = r->CreateTexture(Checker(250, 362));  // drawn in the animation only
  Vec2 c[4];
  Upright(0, 0, 30, 44, c);
  r->DrawQuad(*gone, Rect{0, 0, 250, 362}, c, Color::White());
  for (int w = 40; w <= 80; w += 20) {
    Upright(0, 0, w, w * 362 / 250, c);
    r->DrawQuad(*card, Rect{0, 0, 250, 362}, c, Color::White());
    Frame();
  }
  // The last size, held as long as the settle looks back.
  for (int i = 0; i < SdlRenderer::kSettledKeepFrames; ++i) {
    r->DrawQuad(*card, Rect{0, 0, 250, 362}, c, Color::White());
    Frame();
  }
  const std::size_t before = r->PrescaleCache().Count();
  ASSERT_GE(before, 4u);
  r->Settle();
  // The two tween sizes and the picture gone; the held size's copies stay.
  EXPECT_EQ(r->PrescaleCache().Count(), before - 3);
  const auto misses = r->PrescaleCache().Misses();
  r->DrawQuad(*card, Rect{0, 0, 250, 362}, c, Color::White());
  EXPECT_EQ(r->PrescaleCache().Misses(), misses) << "the held size is drawn from its kept copy";
  r->Settle();  // nothing more to let go
  EXPECT_EQ(r->PrescaleCache().Count(), before - 3);
}

TEST_F(PlatformScale, ManyPicturesStayUnderTheByteBudget) {
  r->SetPrescaleBudget(64 * 1024);
  std::vector<std::shared_ptr<Texture>> held;
  Vec2 c[4];
  for (int i = 0; i < 40; ++i) {
    held.push_back(r->CreateTexture(Checker(120, 120)));
    Upright(0, 0, 40, 40, c);
    r->DrawQuad(*held.back(), Rect{0, 0, 120, 120}, c, Color::White());
    Turned(100, 100, 50, 50, 15, c);
    r->DrawQuad(*held.back(), Rect{0, 0, 120, 120}, c, Color::White());
    EXPECT_LE(r->PrescaleCache().Bytes(), 64u * 1024);
  }
  EXPECT_GT(r->PrescaleCache().Count(), 0u);
}

TEST_F(PlatformScale, DriftingSizeSharesOneCopySteadySizeEarnsItsOwn) {
  auto tex = r->CreateTexture(Checker(300, 300));
  Vec2 c[4];
  // A slow scale tween: a different size every frame, all close together.
  for (int size = 90; size < 96; ++size) {
    Upright(0, 0, static_cast<float>(size), static_cast<float>(size), c);
    r->DrawQuad(*tex, Rect{0, 0, 300, 300}, c, Color::White());
    Frame();
  }
  EXPECT_LE(r->PrescaleCache().Misses(), 2u);
  // Held at one size, it gets a copy of exactly that size (drawn 1:1).
  const std::uint64_t before = r->PrescaleCache().Misses();
  Upright(0, 0, 93, 93, c);
  for (int i = 0; i < SdlRenderer::kSteadyFrames + 1; ++i) {
    r->DrawQuad(*tex, Rect{0, 0, 300, 300}, c, Color::White());
    Frame();
  }
  EXPECT_EQ(r->PrescaleCache().Misses(), before + 1);
}

// The frames of a looping back are each a texture of their own, shown for one frame at
// a time: too briefly to earn an exact copy, so each is drawn from its coarse copy,
// stretched the last step. Two regions of one atlas whose copies share a size must each
// show their own pixels, and as SDL would stretch that copy.
TEST_F(PlatformScale, CopiesDrawnJustOffTheirSizeShowTheirOwnRegion) {
  // Both halves vary down the rows (a region of one colour would just be filled).
  PixelImage atlas = Solid(504, 360, 200, 30, 30);
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 504; ++x) {
      auto* p = &atlas.rgba[(static_cast<std::size_t>(y) * 504 + x) * 4];
      if (x < 252) p[1] = static_cast<std::uint8_t>(y / 2);
      else p[0] = 20, p[1] = 40, p[2] = static_cast<std::uint8_t>(100 + y / 3);
    }
  auto tex = r->CreateTexture(atlas);
  Vec2 left[4], right[4];
  // 95 wide shares the coarse 96-wide copy of each 252 x 360 region.
  Upright(0, 0, 95, 136, left);
  Upright(100, 0, 95, 136, right);
  r->DrawQuad(*tex, Rect{0, 0, 252, 360}, left, Color::White());
  r->DrawQuad(*tex, Rect{252, 0, 252, 360}, right, Color::White());
  EXPECT_EQ(r->PrescaleCache().Count(), 2u) << "one coarse copy per region, no exact one yet";
  const PixelImage img = r->ReadPixels();
  EXPECT_LE(WorstRed(img, 0, 0, 95, 136, 200), 1);
  EXPECT_LE(WorstRed(img, 100, 0, 95, 136, 20), 1);
  // The right-hand copy as SDL's own software renderer stretches it.
  const ArgbImage copy = BoxScale(ToArgb(atlas), 252, 0, 252, 360, 96, 136);
  ASSERT_EQ(copy.width, 96);
  std::vector<std::uint32_t> want(200 * 200, 0xFF000000u);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(want.data(), 200, 200, 32, 200 * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  SDL_Texture* t = sdl ? SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 96, 136) : nullptr;
  ASSERT_NE(t, nullptr) << SDL_GetError();
  SDL_UpdateTexture(t, nullptr, copy.pixels.data(), 96 * 4);
  SDL_SetTextureBlendMode(t, copy.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  const SDL_Rect dst{100, 0, 95, 136};
  SDL_RenderCopy(sdl, t, nullptr, &dst);
  SDL_RenderFlush(sdl);
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
  int worst = 0;
  for (int y = 0; y < 136; ++y)
    for (int x = 100; x < 195; ++x)
      for (int k = 0; k < 3; ++k) {
        const std::size_t i = static_cast<std::size_t>(y) * 200 + x;
        const int sdlChannel = static_cast<int>(want[i] >> (16 - 8 * k) & 0xFF);  // ARGB: R, G, B
        worst = std::max(worst, std::abs(img.rgba[i * 4 + k] - sdlChannel));
      }
  EXPECT_LE(worst, 1);
}

TEST_F(PlatformScale, ACardShrinkingUnderATweenBuildsFewCopies) {
  // A card face dealt from 1.2 times its size down to it: a size a frame.
  auto tex = r->CreateTexture(Checker(252, 360));
  Vec2 c[4];
  for (int step = 0; step <= 20; ++step) {
    const float k = 1.2f - 0.01f * static_cast<float>(step);
    Upright(0, 0, 84 * k, 120 * k, c);
    r->DrawQuad(*tex, Rect{0, 0, 252, 360}, c, Color::White());
    Frame();
  }
  EXPECT_LE(r->PrescaleCache().Misses(), 3u) << "each step borrows a neighbour's copy";
  // Landed, the card earns its own copy and is drawn from it 1:1.
  const std::uint64_t before = r->PrescaleCache().Misses();
  Upright(0, 0, 84, 120, c);
  for (int i = 0; i < SdlRenderer::kSteadyFrames + 1; ++i) {
    r->DrawQuad(*tex, Rect{0, 0, 252, 360}, c, Color::White());
    Frame();
  }
  EXPECT_LE(r->PrescaleCache().Misses(), before + 1);
  r->DrawQuad(*tex, Rect{0, 0, 252, 360}, c, Color::White());
  const PixelImage img = r->ReadPixels();
  EXPECT_GT(img.rgba[(60u * 200 + 40) * 4], 60) << "the card is drawn";
}

TEST_F(PlatformScale, TurnedQuadKeepsTintAlphaAndClip) {
  r->Clear(Color::White());
  auto tex = r->CreateTexture(Solid(20, 20, 255, 255, 255));
  Vec2 c[4];
  r->PushClip(Rect{0, 0, 100, 200});  // left half only
  Turned(100, 100, 60, 60, 45, c);
  r->DrawQuad(*tex, Rect{0, 0, 20, 20}, c, Color(0, 0, 1, 0.5f));
  r->PopClip();
  PixelImage img = r->ReadPixels();
  auto px = [&](int x, int y) { return &img.rgba[(static_cast<std::size_t>(y) * 200 + x) * 4]; };
  // Half blue over white.
  EXPECT_NEAR(px(90, 100)[0], 128, 2);
  EXPECT_NEAR(px(90, 100)[2], 255, 2);
  EXPECT_EQ(px(110, 100)[0], 255) << "right of the clip stays white";
  EXPECT_EQ(px(65, 65)[0], 255) << "the square's unturned corner lies outside the diamond";
}

TEST(PlatformScaleLifetime, TextureWithCopiesOutlivesItsRenderer) {
  std::shared_ptr<Texture> tex;
  {
    auto r = SdlRenderer::CreateHeadless(64, 64);
    tex = r->CreateTexture(Checker(90, 90));
    Vec2 c[4];
    Upright(0, 0, 30, 30, c);
    r->DrawQuad(*tex, Rect{0, 0, 90, 90}, c, Color::White());
  }
  tex.reset();  // must not touch the dead renderer or its copies (ASan catches it)
}

}  // namespace
}  // namespace engine
