/*
 * Compares the engine's own pixel routines, BlitArgb, StretchLinear and FillArgb, with SDL's
 * software renderer. Each comparison starts from two copies of one random background, lets SDL
 * draw on one and the engine on the other, and allows a difference of one per channel. Tints and
 * shapes are combined, so every tint meets every region, offset and clip. The remaining tests pass
 * bad regions, inverted clips, extreme coordinates and null targets, and check which pixels
 * change, if any.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/Blit.h"

namespace engine {
// Parameters print as what they are, not as raw bytes.
void PrintTo(const BlitTint& t, std::ostream* os) {
  *os << "A" << int(t.a) << " R" << int(t.r) << " G" << int(t.g) << " B" << int(t.b);
}

namespace {

constexpr int kTargetW = 40, kTargetH = 30;

// Pictures with the alphas that matter: clear, opaque and everything between.
ArgbImage RandomPicture(int w, int h, bool opaque, unsigned seed) {
  // A fixed seed makes each picture repeatable, so a reported pixel can be reproduced.
  std::mt19937 rng(seed);
  ArgbImage img;
  img.width = w, img.height = h, img.opaque = opaque;
  img.pixels.resize(static_cast<std::size_t>(w) * h);
  for (auto& p : img.pixels) {
    // In a picture with alpha, about a quarter of the pixels become opaque and a quarter of the
    // rest become clear; the others keep a random alpha. Clear pixels keep their colour bits, so a
    // blend that lets them leak through is noticed.
    std::uint32_t v = rng();
    if (opaque || rng() % 4 == 0) v |= 0xFF000000u;
    else if (rng() % 4 == 0) v &= 0x00FFFFFFu;
    p = v;
  }
  return img;
}

// The background's alpha is random as well, so the comparison also covers the alpha written to a
// target that is not opaque.
std::vector<std::uint32_t> RandomBackground(unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint32_t> px(kTargetW * kTargetH);
  for (auto& p : px) p = rng();
  return px;
}

struct TintCase {
  const char* name;
  bool opaque;
  BlitTint tint;
};
void PrintTo(const TintCase& c, std::ostream* os) { *os << c.name; }

struct ShapeCase {
  const char* name;
  int picW, picH;
  int sx, sy, w, h;  // region of the picture
  int dx, dy;
  bool clipped;
  // x1 and y1 are exclusive. The value counts only when "clipped" is set; otherwise the whole
  // target is used.
  BlitClip clip;
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// The tint values are in the order r, g, b, a. The flag says whether the picture has no
// transparency, which together with an alpha of 255 selects plain copying over blending.
const TintCase kTints[] = {
    {"OpaquePlain", true, {255, 255, 255, 255}},
    {"OpaqueColour", true, {200, 90, 17, 255}},
    {"OpaqueFaded", true, {255, 255, 255, 128}},
    {"AlphaPlain", false, {255, 255, 255, 255}},
    {"AlphaColour", false, {10, 250, 128, 255}},
    {"AlphaColourFaded", false, {180, 60, 255, 77}},
    {"AlphaFaded", false, {255, 255, 255, 1}},
    {"Invisible", false, {255, 255, 255, 0}},
    {"Black", false, {0, 0, 0, 255}},
};

// OffTopLeft loses 5 columns and 7 rows, so its first visible pixel comes from (5, 7) of the
// picture. OffBottomRight, at (31, 22) on the 40x30 target, keeps 9x8 pixels. ClipCutsRegion
// covers 4 to 18 on both axes, and its clip leaves columns 10 to 18 and rows 4 to 8.
const ShapeCase kShapes[] = {
    {"Whole", 16, 12, 0, 0, 16, 12, 5, 6, false, {}},
    {"OddWidthTail", 7, 5, 0, 0, 7, 5, 3, 2, false, {}},
    {"WideRow", 37, 3, 0, 0, 37, 3, 1, 20, false, {}},
    {"SubRegion", 20, 20, 5, 3, 9, 11, 10, 10, false, {}},
    {"OffTopLeft", 16, 16, 0, 0, 16, 16, -5, -7, false, {}},
    {"OffBottomRight", 16, 16, 0, 0, 16, 16, 31, 22, false, {}},
    {"ClipInside", 30, 20, 0, 0, 30, 20, 2, 2, true, {7, 5, 20, 14}},
    {"ClipCutsRegion", 20, 20, 3, 2, 15, 15, 4, 4, true, {10, 0, 40, 9}},
    {"ClipMissesPicture", 8, 8, 0, 0, 8, 8, 0, 0, true, {20, 20, 30, 30}},
};

using BlitParam = std::tuple<TintCase, ShapeCase>;

// What SDL's software renderer makes of the same draw, set up as the headless renderer
// does: no blending for an opaque picture under full alpha, source-over otherwise.
std::vector<std::uint32_t> SdlResult(const std::vector<std::uint32_t>& background, const ArgbImage& pic,
                                     const TintCase& t, const ShapeCase& s, SDL_Rect dst) {
  std::vector<std::uint32_t> px = background;
  // The surface wraps px without copying it, so SDL draws straight into the vector that is
  // returned. The pitch is in bytes, hence the 4, whereas ArgbTarget below takes its stride in
  // pixels.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kTargetW, kTargetH, 32, kTargetW * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                                      pic.width, pic.height)
                                  : nullptr;
  // Any failed step above leaves the texture null, so this one check covers all three. The caller
  // then gets the background back, with the failure already recorded.
  if (!texture) {
    ADD_FAILURE() << "SDL set-up failed: " << SDL_GetError();
  } else {
    SDL_UpdateTexture(texture, nullptr, pic.pixels.data(), pic.width * 4);
    SDL_SetTextureBlendMode(texture, t.opaque && t.tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, t.tint.r, t.tint.g, t.tint.b);
    SDL_SetTextureAlphaMod(texture, t.tint.a);
    if (s.clipped) {
      // SDL wants a width and height where BlitClip holds exclusive end coordinates.
      SDL_Rect clip{s.clip.x0, s.clip.y0, s.clip.x1 - s.clip.x0, s.clip.y1 - s.clip.y0};
      SDL_RenderSetClipRect(renderer, &clip);
    }
    SDL_Rect src{s.sx, s.sy, s.w, s.h};
    // Makes no difference when source and destination have the same size; it matters for the
    // stretched cases, which StretchLinear has to match.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_RenderCopy(renderer, texture, &src, &dst);
    // SDL may queue draw commands, so they have to be carried out before the pixels are read.
    SDL_RenderFlush(renderer);
    // The texture belongs to the renderer and has to go before it, just as the renderer goes
    // before the surface it draws on.
    SDL_DestroyTexture(texture);
  }
  if (renderer) SDL_DestroyRenderer(renderer);
  if (surface) SDL_FreeSurface(surface);
  return px;
}

// Eight digits show alpha, red, green and blue in that order, and leave room in the buffer for the
// terminator.
std::string Hex(std::uint32_t v) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return buf;
}

class BlitMatchesSdl : public ::testing::TestWithParam<BlitParam> {};

TEST_P(BlitMatchesSdl, WithinOneUnitPerChannel) {
  const auto& [t, s] = GetParam();
  for (unsigned seed = 1; seed <= 3; ++seed) {
    const ArgbImage pic = RandomPicture(s.picW, s.picH, t.opaque, seed);
    // Multiplying the seed keeps the two random streams apart; with the same seed, the background
    // would repeat the numbers used for the picture.
    const auto background = RandomBackground(seed * 7919u);
    const auto want = SdlResult(background, pic, t, s, SDL_Rect{s.dx, s.dy, s.w, s.h});
    auto got = background;
    // SDL draws without a clip rectangle in this case, and a clip the size of the target is the
    // equivalent for BlitArgb.
    const BlitClip clip = s.clipped ? s.clip : BlitClip{0, 0, kTargetW, kTargetH};
    BlitArgb(ArgbTarget{got.data(), kTargetW, kTargetH, kTargetW}, clip, pic, s.sx, s.sy, s.w, s.h, s.dx, s.dy, t.tint,
             t.opaque);
    int bad = 0;
    for (int i = 0; i < kTargetW * kTargetH; ++i) {
      // Steps through blue, green, red and alpha, from the lowest byte up.
      for (int sh = 0; sh < 32; sh += 8) {
        const int g = static_cast<int>((got[i] >> sh) & 0xFF), w = static_cast<int>((want[i] >> sh) & 0xFF);
        // One unit of slack allows for different rounding in the two blends. Anything larger
        // counts as a wrong pixel.
        if (std::abs(g - w) > 1) {
          // Only the first three wrong pixels of a seed are printed, but all are counted. The
          // break leaves the channel loop, so a pixel wrong in several channels counts once.
          if (++bad <= 3)
            ADD_FAILURE() << "seed " << seed << " pixel (" << i % kTargetW << "," << i / kTargetW << "): got "
                          << Hex(got[i]) << " want " << Hex(want[i]) << " over " << Hex(background[i]);
          break;
        }
      }
    }
    EXPECT_EQ(bad, 0) << "seed " << seed;
  }
}

// Nine tints and nine shapes give 81 tests, with names such as OpaquePlain_Whole. GoogleTest needs
// these names to be unique, so no two entries of one table may share a name.
INSTANTIATE_TEST_SUITE_P(TintsAndShapes, BlitMatchesSdl,
                         ::testing::Combine(::testing::ValuesIn(kTints), ::testing::ValuesIn(kShapes)),
                         [](const ::testing::TestParamInfo<BlitParam>& p) {
                           return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).name;
                         });

// Stretched pieces (9-slice edges): a linear stretch blitted 1:1 gives what SDL draws.
struct StretchCase {
  const char* name;
  // Supplies the source region and the destination corner. Its w and h are the size before
  // stretching, and its name stays empty because the outer one is used.
  ShapeCase region;
  // Size after stretching.
  int dw, dh;
};
void PrintTo(const StretchCase& c, std::ostream* os) { *os << c.name; }
// The edge pieces change in one direction only: EdgeTall goes from 15x2 to 15x27. The other two
// scale both axes, one up and one down, from a region inside a larger picture.
const StretchCase kStretches[] = {
    {"EdgeTall", {"", 15, 2, 0, 0, 15, 2, 3, 1, false, {}}, 15, 27},
    {"EdgeWide", {"", 2, 14, 0, 0, 2, 14, 1, 5, false, {}}, 37, 14},
    {"RegionUp", {"", 20, 20, 4, 4, 6, 5, 2, 2, false, {}}, 33, 21},
    {"RegionDown", {"", 30, 30, 2, 1, 27, 26, 5, 3, false, {}}, 13, 9},
};
using StretchParam = std::tuple<TintCase, StretchCase>;
class StretchMatchesSdl : public ::testing::TestWithParam<StretchParam> {};

// SDL scales and blends in one draw, while the engine stretches into a temporary picture and then
// blits that 1:1. Tint and alpha are applied only in the second step, so both roundings together
// must stay within one unit.
TEST_P(StretchMatchesSdl, WithinOneUnitPerChannel) {
  const auto& [t, c] = GetParam();
  const ShapeCase& s = c.region;
  const ArgbImage pic = RandomPicture(s.picW, s.picH, t.opaque, 5);
  const auto background = RandomBackground(77);
  const auto want = SdlResult(background, pic, t, s, SDL_Rect{s.dx, s.dy, c.dw, c.dh});
  auto got = background;
  const ArgbImage stretched = StretchLinear(pic, s.sx, s.sy, s.w, s.h, c.dw, c.dh);
  // An empty result, which StretchLinear gives for a refused region, ends the test here instead of
  // producing a flood of pixel differences.
  ASSERT_EQ(stretched.width, c.dw);
  BlitArgb(ArgbTarget{got.data(), kTargetW, kTargetH, kTargetW}, BlitClip{0, 0, kTargetW, kTargetH}, stretched, 0, 0, c.dw,
           c.dh, s.dx, s.dy, t.tint, t.opaque);
  int bad = 0;
  for (int i = 0; i < kTargetW * kTargetH; ++i)
    for (int sh = 0; sh < 32; sh += 8)
      if (std::abs(static_cast<int>((got[i] >> sh) & 0xFF) - static_cast<int>((want[i] >> sh) & 0xFF)) > 1) {
        if (++bad <= 3)
          ADD_FAILURE() << "pixel (" << i % kTargetW << "," << i / kTargetW << "): got " << Hex(got[i]) << " want "
                        << Hex(want[i]);
        break;
      }
  EXPECT_EQ(bad, 0);
}

INSTANTIATE_TEST_SUITE_P(TintsAndStretches, StretchMatchesSdl,
                         ::testing::Combine(::testing::ValuesIn(kTints), ::testing::ValuesIn(kStretches)),
                         [](const ::testing::TestParamInfo<StretchParam>& p) {
                           return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).name;
                         });

// A region that leaves the picture is refused, not trimmed: starting at column 3 with width 2
// needs column 4 of a picture whose last column is 3. BlitArgb differs here, as it draws the part
// that fits.
TEST(StretchLinear, BadRegionsGiveAnEmptyImage) {
  const ArgbImage pic = RandomPicture(4, 4, false, 1);
  EXPECT_TRUE(StretchLinear(pic, -1, 0, 2, 2, 8, 8).pixels.empty());
  EXPECT_TRUE(StretchLinear(pic, 3, 0, 2, 2, 8, 8).pixels.empty());
  EXPECT_TRUE(StretchLinear(pic, 0, 0, 4, 4, 0, 8).pixels.empty());
  EXPECT_TRUE(StretchLinear(ArgbImage{}, 0, 0, 1, 1, 8, 8).pixels.empty());
}

// Rectangle fills against SDL's blended fill, over the same boxes and clips.
const BlitTint kFillColours[] = {{255, 0, 0, 255}, {12, 200, 99, 128}, {0, 0, 0, 89}, {255, 255, 255, 1}, {40, 80, 120, 0}};
using FillParam = std::tuple<BlitTint, ShapeCase>;
class FillMatchesSdl : public ::testing::TestWithParam<FillParam> {};

// Uses only the position, size and clip of a shape; its picture fields have no meaning for a fill.
TEST_P(FillMatchesSdl, WithinOneUnitPerChannel) {
  const auto& [c, s] = GetParam();
  const auto background = RandomBackground(4242);
  auto want = background;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(want.data(), kTargetW, kTargetH, 32, kTargetW * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  // Stops the test if SDL could not be set up, since the calls below need a renderer.
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  // Blending has to be switched on for SDL to take the alpha of the fill colour into account.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  if (s.clipped) {
    SDL_Rect clip{s.clip.x0, s.clip.y0, s.clip.x1 - s.clip.x0, s.clip.y1 - s.clip.y0};
    SDL_RenderSetClipRect(renderer, &clip);
  }
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
  SDL_Rect box{s.dx, s.dy, s.w, s.h};
  SDL_RenderFillRect(renderer, &box);
  SDL_RenderFlush(renderer);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);

  auto got = background;
  FillArgb(ArgbTarget{got.data(), kTargetW, kTargetH, kTargetW}, s.clipped ? s.clip : BlitClip{0, 0, kTargetW, kTargetH},
           s.dx, s.dy, s.w, s.h, c);
  int bad = 0;
  for (int i = 0; i < kTargetW * kTargetH; ++i)
    for (int sh = 0; sh < 32; sh += 8)
      if (std::abs(static_cast<int>((got[i] >> sh) & 0xFF) - static_cast<int>((want[i] >> sh) & 0xFF)) > 1) {
        if (++bad <= 3)
          ADD_FAILURE() << "pixel (" << i % kTargetW << "," << i / kTargetW << "): got " << Hex(got[i]) << " want "
                        << Hex(want[i]) << " over " << Hex(background[i]);
        break;
      }
  EXPECT_EQ(bad, 0);
}

INSTANTIATE_TEST_SUITE_P(ColoursAndBoxes, FillMatchesSdl,
                         ::testing::Combine(::testing::ValuesIn(kFillColours), ::testing::ValuesIn(kShapes)),
                         [](const ::testing::TestParamInfo<FillParam>& p) {
                           const BlitTint& c = std::get<0>(p.param);
                           // The name holds only alpha and red, so two fill colours must differ in
                           // at least one of them or the test names would clash.
                           return "A" + std::to_string(c.a) + "_R" + std::to_string(c.r) + "_" +
                                  std::get<1>(p.param).name;
                         });

// All the pixels start with one known value, so a single comparison at the end proves that none of
// the five calls wrote anything.
TEST(FillTarget, FarOffOrInvertedBoxesTouchNothing) {
  std::vector<std::uint32_t> px(16, 0x11223344u);
  const ArgbTarget t{px.data(), 4, 4, 4};
  // Here x plus width does not fit in an int. A right edge computed in 32 bits could wrap round to
  // a negative number.
  FillArgb(t, BlitClip{0, 0, 4, 4}, INT_MAX - 1, 0, INT_MAX, 4, BlitTint{});
  FillArgb(t, BlitClip{0, 0, 4, 4}, INT_MIN, INT_MIN, 3, 3, BlitTint{});
  // The start of this clip lies beyond its end, which must count as empty.
  FillArgb(t, BlitClip{3, 3, 1, 1}, 0, 0, 4, 4, BlitTint{});
  FillArgb(t, BlitClip{0, 0, 4, 4}, 0, 0, -4, 4, BlitTint{});
  FillArgb(ArgbTarget{}, BlitClip{0, 0, 4, 4}, 0, 0, 4, 4, BlitTint{});
  EXPECT_EQ(px, std::vector<std::uint32_t>(16, 0x11223344u));
}

// Bad arguments draw nothing (or only what lies inside the picture) and never read or
// write out of bounds.
struct UnsafeCase {
  const char* name;
  int sx, sy, w, h, dx, dy;
  BlitClip clip;
  // Leaves the pixel vector one entry shorter than width times height.
  bool shortPixels;
  // Pixels of the 4x4 target expected to change (row-major bits), the rest untouched.
  std::uint16_t changed;
};
void PrintTo(const UnsafeCase& c, std::ostream* os) { *os << c.name; }

class BlitUnsafeInput : public ::testing::TestWithParam<UnsafeCase> {};

// The target starts all white and no picture pixel is white, so each pixel that was drawn can be
// told from an untouched one.
TEST_P(BlitUnsafeInput, StaysInsidePictureAndTarget) {
  const UnsafeCase& c = GetParam();
  ArgbImage pic;
  pic.width = 2, pic.height = 2, pic.opaque = true;
  pic.pixels = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u};
  // Three pixels remain for a picture that claims 2x2. BlitArgb must notice this before it reads,
  // and draw nothing at all.
  if (c.shortPixels) pic.pixels.pop_back();
  std::vector<std::uint32_t> px(16, 0xFFFFFFFFu);
  BlitArgb(ArgbTarget{px.data(), 4, 4, 4}, c.clip, pic, c.sx, c.sy, c.w, c.h, c.dx, c.dy, BlitTint{}, true);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(px[i] != 0xFFFFFFFFu, ((c.changed >> i) & 1) != 0) << "pixel " << i % 4 << "," << i / 4;
}

constexpr BlitClip kAll{0, 0, 4, 4};
// The mask 0110'0110'0000 sets bits 5, 6, 9 and 10, the square from (1, 1) to (2, 2). In
// ClipBeyondTarget only bit 15 is set: the picture lands at (3, 3), and the target's edge cuts off
// the other three pixels although the clip would allow them. HugeRegion is trimmed to the
// picture's 2x2 at the origin, giving bits 0, 1, 4 and 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlitUnsafeInput,
    ::testing::Values(
        // Region wider than the picture: only its 2x2 lands, at (1, 1).
        UnsafeCase{"RegionPastPicture", 0, 0, 9, 9, 1, 1, kAll, false, 0b0000'0110'0110'0000},
        // Region starting left of and above the picture: its (0, 0) lands one step in.
        UnsafeCase{"RegionBeforePicture", -1, -1, 3, 3, 0, 0, kAll, false, 0b0000'0110'0110'0000},
        UnsafeCase{"RegionOutsidePicture", 5, 5, 2, 2, 0, 0, kAll, false, 0},
        UnsafeCase{"EmptyRegion", 0, 0, 0, 2, 0, 0, kAll, false, 0},
        UnsafeCase{"ClipBeyondTarget", 0, 0, 2, 2, 3, 3, BlitClip{-100, -100, 100, 100}, false, 0b1000'0000'0000'0000},
        UnsafeCase{"InvertedClip", 0, 0, 2, 2, 0, 0, BlitClip{3, 3, 1, 1}, false, 0},
        UnsafeCase{"FarOffPosition", 0, 0, 2, 2, INT_MAX - 1, INT_MIN + 1, kAll, false, 0},
        UnsafeCase{"HugeRegion", 0, 0, INT_MAX, INT_MAX, 0, 0, kAll, false, 0b0000'0000'0011'0011},
        UnsafeCase{"ShortPixelStore", 0, 0, 2, 2, 0, 0, kAll, true, 0}),
    [](const ::testing::TestParamInfo<UnsafeCase>& p) { return std::string(p.param.name); });

TEST(BlitTarget, NullTargetIsIgnored) {
  ArgbImage pic;
  pic.width = 1, pic.height = 1, pic.pixels = {0xFF123456u};
  BlitArgb(ArgbTarget{}, BlitClip{0, 0, 4, 4}, pic, 0, 0, 1, 1, 0, 0, BlitTint{}, true);  // must not crash
}

}  // namespace
}  // namespace engine
