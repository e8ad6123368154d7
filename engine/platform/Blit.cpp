/*
 * Draws into 32-bit ARGB buffers on the CPU: copies, tints, blends and fills. BlitArgb and
 * FillArgb first cut the request to the picture, the clip and the target, then pass one row at a
 * time to a Row function chosen by tint and opacity. With SSE2 the Row functions take four pixels
 * per step and leave the rest to the scalar code, so both must give the same bytes. StretchLinear
 * stands apart: it wraps two pixel buffers as SDL surfaces and lets SDL do the filtering.
 */
#include "engine/platform/Blit.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

// The rounding below follows SDL's blitters bit for bit, so a picture looks the same
// whichever path drew it.

// Exact floor(x / 255) for x <= 255 * 255.
inline std::uint32_t Div255(std::uint32_t x) {
  // The added 1 makes exact multiples come out right: 255 becomes 256, plus 1 is 257, shifted
  // gives 1, while 254 still gives 0. At the top, 65025 gives 65026 + 254 = 65280, which shifts to
  // 255.
  x += 1;
  return (x + (x >> 8)) >> 8;
}

// Untinted source-over (SDL's per-pixel alpha blitter): each channel is
// (s * a >> 8) + (d * (255 - a) >> 8), alpha taking 255 in place of a on the source
// side; fully transparent pixels leave the target and opaque ones replace it.
inline std::uint32_t BlendPlain(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t a = s >> 24;
  // Both exits are needed for the result, not just speed: with a shift by 8 in place of a division
  // by 255, a full channel times 255 comes out as 254.
  if (a == 0) return d;
  if (a == 255) return s;
  const std::uint32_t ia = 255 - a;
  std::uint32_t out = 0;
  // With s = 200, d = 100 and a = 128 a channel becomes 100 + 49 = 149. The two terms never add up
  // to more than 255, so nothing carries into the next channel.
  for (int sh = 0; sh < 24; sh += 8)
    out |= ((((s >> sh) & 0xFF) * a >> 8) + (((d >> sh) & 0xFF) * ia >> 8)) << sh;
  // Alpha uses 255 as its source factor, and truncation costs a little: a = 128 over an opaque
  // target gives 127 + 126 = 253.
  return out | (((255 * a >> 8) + ((d >> 24) * ia >> 8)) << 24);
}

// Scales each channel by its own tint value. A product is at most 255 * 255, the limit of Div255,
// and a tint of 255 returns the channel unchanged.
inline std::uint32_t Modulate(std::uint32_t s, BlitTint t) {
  return Div255((s >> 24) * t.a) << 24 | Div255(((s >> 16) & 0xFF) * t.r) << 16 | Div255(((s >> 8) & 0xFF) * t.g) << 8 |
         Div255((s & 0xFF) * t.b);
}

// Tinted source-over (SDL's generic blitter): modulate, premultiply, then
// c = s + d * (255 - a) / 255 with every division truncated.
inline std::uint32_t BlendTinted(std::uint32_t s, std::uint32_t d, BlitTint t) {
  s = Modulate(s, t);
  // Alpha is read after the tint, so a faded tint also lets more of the target through. No exits
  // for 0 and 255 are needed here: the exact division already yields d or s unchanged.
  const std::uint32_t a = s >> 24, ia = 255 - a;
  std::uint32_t out = 0;
  for (int sh = 0; sh < 24; sh += 8) out |= (Div255(((s >> sh) & 0xFF) * a) + Div255(((d >> sh) & 0xFF) * ia)) << sh;
  return out | ((a + Div255((d >> 24) * ia)) << 24);
}

#if defined(__SSE2__)
// Div255 on eight unsigned 16-bit lanes. The largest intermediate is 65280, so a lane cannot wrap,
// but only while the input stays at or below 255 * 255.
inline __m128i Div255x8(__m128i x) {
  x = _mm_add_epi16(x, _mm_set1_epi16(1));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
// Each pixel's alpha in all four of its 16-bit lanes.
inline __m128i SpreadAlpha(__m128i v) {
  // Widened pixels lie as blue, green, red, alpha from the lowest lane up, so alpha is lane 3 of
  // each half.
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
// Unaligned access, because a clipped row can begin at any pixel.
inline __m128i Load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
#endif

void RowPlain(std::uint32_t* d, const std::uint32_t* s, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  // These two constants build the source factor: the pixel's alpha in the colour lanes and 255 in
  // the alpha lane, as in BlendPlain. _mm_set_epi16 takes the highest lane first, so alpha is
  // written first.
  const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i full = _mm_set1_epi16(255);
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = Load(s + i);
    const __m128i a = _mm_and_si128(sv, alphaMask);
    // Whole 32-bit lanes are compared after masking, so each pixel yields all ones or all zeros
    // and can serve as a select mask below.
    const __m128i transparent = _mm_cmpeq_epi32(a, zero), opaque = _mm_cmpeq_epi32(a, alphaMask);
    const int tm = _mm_movemask_epi8(transparent), om = _mm_movemask_epi8(opaque);
    // The target already holds the right pixels, so it is neither read nor written.
    if (tm == 0xFFFF) continue;  // the clear corners and margins of a picture
    if (om == 0xFFFF) {          // the body of a picture
      Store(d + i, sv);
      continue;
    }
    const __m128i dv = Load(d + i);
    // Blends two pixels, widened to 16 bits per channel so that the products fit before the shift.
    auto half = [&](__m128i s16, __m128i d16) {
      const __m128i al = SpreadAlpha(s16);
      const __m128i sm = _mm_or_si128(_mm_and_si128(al, colourLanes), alphaLane);
      const __m128i dm = _mm_sub_epi16(full, al);
      return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, sm), 8), _mm_srli_epi16(_mm_mullo_epi16(d16, dm), 8));
    };
    __m128i out = _mm_packus_epi16(half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero)),
                                   half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero)));
    // A group may mix clear, opaque and partly transparent pixels. The formula is slightly off at
    // alpha 0 and 255, so those pixels are taken out of the blend and replaced by the target or
    // the source, matching the exits in BlendPlain.
    out = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(transparent, opaque), out),
                       _mm_or_si128(_mm_and_si128(transparent, dv), _mm_and_si128(opaque, sv)));
    Store(d + i, out);
  }
#endif
  // Finishes the last zero to three pixels, or the whole row when SSE2 is not compiled in.
  for (; i < n; ++i) d[i] = BlendPlain(s[i], d[i]);
}

void RowTinted(std::uint32_t* d, const std::uint32_t* s, int n, BlitTint t) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // Tint factors in the lane order of a widened pixel, twice for two pixels. Swapping r and b here
  // would make the vector part differ from the scalar tail.
  const __m128i mod = _mm_set_epi16(t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b);
  const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i full = _mm_set1_epi16(255);
  auto half = [&](__m128i s16, __m128i d16) {
    s16 = Div255x8(_mm_mullo_epi16(s16, mod));
    const __m128i al = SpreadAlpha(s16);
    // Premultiplies the tinted colour. The alpha lane is multiplied by 255 and divided by 255, so
    // alpha passes through unchanged and is not squared.
    const __m128i pm = Div255x8(_mm_mullo_epi16(s16, _mm_or_si128(_mm_and_si128(al, colourLanes), alphaLane)));
    return _mm_add_epi16(pm, Div255x8(_mm_mullo_epi16(d16, _mm_sub_epi16(full, al))));
  };
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = Load(s + i), dv = Load(d + i);
    Store(d + i, _mm_packus_epi16(half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero)),
                                  half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero))));
  }
#endif
  for (; i < n; ++i) d[i] = BlendTinted(s[i], d[i], t);
}

// Overwrites the target without reading it. BlitArgb comes here only with a tint alpha of 255, so
// the source's alpha byte is kept.
void RowModulate(std::uint32_t* d, const std::uint32_t* s, int n, BlitTint t) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i mod = _mm_set_epi16(t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b);
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = Load(s + i);
    Store(d + i, _mm_packus_epi16(Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), mod)),
                                  Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), mod))));
  }
#endif
  for (; i < n; ++i) d[i] = Modulate(s[i], t);
}

// Premultiplied colour over each pixel: c = c' + d * (255 - a) / 255, truncated.
void RowFill(std::uint32_t* d, int n, BlitTint c) {
  // The colour is the same for the whole row, so its premultiplied part is worked out once. Colour
  // 200 at alpha 128 over 50 gives 100 + 24 = 124.
  const std::uint32_t a = c.a, ia = 255 - a;
  const std::uint32_t pr = Div255(c.r * a), pg = Div255(c.g * a), pb = Div255(c.b * a);
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i pre = _mm_set_epi16(static_cast<short>(a), static_cast<short>(pr), static_cast<short>(pg),
                                    static_cast<short>(pb), static_cast<short>(a), static_cast<short>(pr),
                                    static_cast<short>(pg), static_cast<short>(pb));
  const __m128i inv = _mm_set1_epi16(static_cast<short>(ia));
  for (; i + 4 <= n; i += 4) {
    const __m128i dv = Load(d + i);
    const __m128i lo = _mm_add_epi16(pre, Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), inv)));
    const __m128i hi = _mm_add_epi16(pre, Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), inv)));
    Store(d + i, _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) {
    const std::uint32_t v = d[i];
    d[i] = (a + Div255((v >> 24) * ia)) << 24 | (pr + Div255(((v >> 16) & 0xFF) * ia)) << 16 |
           (pg + Div255(((v >> 8) & 0xFF) * ia)) << 8 | (pb + Div255((v & 0xFF) * ia));
  }
}

// The box (x, y, w, h) cut to the clip and the target, in 64 bits against overflow.
bool CutBox(const ArgbTarget& dst, BlitClip clip, long long x, long long y, long long w, long long h, BlitClip& out) {
  // Intersects three half-open ranges per axis: x = -5, w = 20 on a target 10 wide gives [0, 10).
  // A surviving box lies inside the target, so the casts back to int lose nothing; on false, out
  // is left unwritten.
  const long long x0 = std::max<long long>({x, clip.x0, 0}), y0 = std::max<long long>({y, clip.y0, 0});
  const long long x1 = std::min<long long>({x + w, clip.x1, dst.width}), y1 = std::min<long long>({y + h, clip.y1, dst.height});
  if (w <= 0 || h <= 0 || x0 >= x1 || y0 >= y1) return false;
  out = BlitClip{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
  return true;
}

}  // namespace

ArgbImage StretchLinear(const ArgbImage& src, int sx, int sy, int sw, int sh, int w, int h) {
  ArgbImage out;
  // Negative origins are rejected before the subtraction, so src.width - sx cannot overflow as sx
  // + sw could. The last test makes sure the pixel vector really covers the stated size.
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || sw <= 0 || sh <= 0 || sx < 0 || sy < 0 || sw > src.width - sx ||
      sh > src.height - sy || src.pixels.size() < static_cast<std::size_t>(src.width) * static_cast<std::size_t>(src.height))
    return out;
  out.width = w, out.height = h, out.opaque = src.opaque;
  out.pixels.resize(static_cast<std::size_t>(w) * h);
  // SDL only reads the source, whatever the cast says.
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(src.pixels.data()), src.width,
                                                         src.height, 32, src.width * 4, SDL_PIXELFORMAT_ARGB8888);
  // Both surfaces only borrow the pixel memory. The output must be resized before this line, and
  // freeing the surfaces leaves the vectors intact.
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(out.pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Rect region{sx, sy, sw, sh};
  const bool ok = from && to && SDL_SoftStretchLinear(from, &region, to, nullptr) == 0;
  if (from) SDL_FreeSurface(from);
  if (to) SDL_FreeSurface(to);
  // A failed stretch may leave blank or partial pixels, so the caller gets an empty picture
  // instead.
  if (!ok) out = ArgbImage{};
  return out;
}

void FillArgb(const ArgbTarget& dst, BlitClip clip, int x, int y, int w, int h, BlitTint colour) {
  BlitClip box;
  if (!dst.pixels || dst.pitch < dst.width || colour.a == 0 || !CutBox(dst, clip, x, y, w, h, box)) return;
  const std::uint32_t solid = 0xFF000000u | static_cast<std::uint32_t>(colour.r) << 16 |
                              static_cast<std::uint32_t>(colour.g) << 8 | colour.b;
  for (int row = box.y0; row < box.y1; ++row) {
    std::uint32_t* d = dst.pixels + static_cast<std::size_t>(row) * dst.pitch + box.x0;
    // RowFill would give the same bytes at full alpha; a plain fill avoids reading the target.
    if (colour.a == 255)
      std::fill(d, d + (box.x1 - box.x0), solid);
    else
      RowFill(d, box.x1 - box.x0, colour);
  }
}

void BlitArgb(const ArgbTarget& dst, BlitClip clip, const ArgbImage& src, int sx, int sy, int w, int h, int dx, int dy,
              BlitTint tint, bool opaque) {
  if (!dst.pixels || dst.pitch < dst.width || src.width <= 0 || src.height <= 0 ||
      src.pixels.size() < static_cast<std::size_t>(src.width) * static_cast<std::size_t>(src.height))
    return;
  // Region cut to the picture; the destination moves with the cut edges.
  if (sx < 0) w += sx, dx -= sx, sx = 0;
  // The origin must be zeroed last, since the size and position use its old value: sy = -3, h =
  // 10, dy = 20 becomes h = 7, dy = 23, sy = 0.
  if (sy < 0) h += sy, dy -= sy, sy = 0;
  // An origin beyond the picture makes w or h zero or negative here, which the check below
  // rejects.
  w = std::min(w, src.width - sx);
  h = std::min(h, src.height - sy);
  clip.x0 = std::max(clip.x0, 0), clip.y0 = std::max(clip.y0, 0);
  clip.x1 = std::min(clip.x1, dst.width), clip.y1 = std::min(clip.y1, dst.height);
  // Then cut to the clip box, in 64 bits so far-off coordinates cannot overflow.
  const long long x0 = std::max<long long>(dx, clip.x0), y0 = std::max<long long>(dy, clip.y0);
  const long long x1 = std::min<long long>(static_cast<long long>(dx) + w, clip.x1);
  const long long y1 = std::min<long long>(static_cast<long long>(dy) + h, clip.y1);
  if (w <= 0 || h <= 0 || x0 >= x1 || y0 >= y1) return;
  const int n = static_cast<int>(x1 - x0);
  // Columns cut off on the left are skipped in the source too: sx = 10 and dx = -4 with a clip
  // from 0 start at source column 14.
  const int srcX = sx + static_cast<int>(x0 - dx);
  // Like SDL: a copy when nothing can show through, else a blend.
  const bool copy = opaque && tint.a == 255;
  const bool white = tint.White();
  for (long long y = y0; y < y1; ++y) {
    std::uint32_t* d = dst.pixels + static_cast<std::size_t>(y) * dst.pitch + x0;
    const std::uint32_t* s =
        src.pixels.data() + static_cast<std::size_t>(sy + (y - dy)) * src.width + static_cast<std::size_t>(srcX);
    if (copy && white)
      std::memcpy(d, s, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
    else if (copy)
      RowModulate(d, s, n, tint);
    else if (white)
      RowPlain(d, s, n);
    else
      RowTinted(d, s, n, tint);
  }
}

}  // namespace engine
