#include "engine/platform/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/Blit.h"
#include "engine/platform/ImageIO.h"

namespace engine {

// The software blitters have fast paths for ARGB8888 onto ARGB8888 only.
constexpr Uint32 kNativeFormat = SDL_PIXELFORMAT_ARGB8888;

// An SDL texture holding the pixels, blended and linearly filtered; null on failure.
SDL_Texture* UploadArgb(SDL_Renderer* renderer, const ArgbImage& image) {
  SDL_Texture* t = SDL_CreateTexture(renderer, kNativeFormat, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, image.pixels.data(), image.width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

class SdlTexture final : public Texture {
 public:
  // t may be null when the texels are kept: SDL's copy is then made on first need.
  SdlTexture(SDL_Texture* t, int w, int h, std::weak_ptr<SDL_Renderer*> owner)
      : texture_(t), w_(w), h_(h), owner_(std::move(owner)) {
    static std::atomic<std::uint64_t> next{1};
    id = next.fetch_add(1);
  }
  ~SdlTexture() override {
    // SDL already freed it with its renderer otherwise.
    if (texture_ && !owner_.expired()) SDL_DestroyTexture(texture_);
  }
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  // SDL's own texture, for the draws the software rasteriser leaves to SDL (most pictures
  // never need one, which saves a second copy of their pixels); null if it cannot be made.
  SDL_Texture* Get() const {
    if (texture_ || !pixels) return texture_;
    auto renderer = owner_.lock();
    if (!renderer || !*renderer) return nullptr;
    texture_ = UploadArgb(*renderer, *pixels);
    return texture_;
  }
  bool opaque = false;  // every texel fully opaque: untinted draws may copy instead of blend
  bool BelongsTo(const std::shared_ptr<SDL_Renderer*>& alive) const { return owner_.lock() == alive; }
  // The texels kept on the CPU: the source of scaled copies and of the software rasteriser.
  // Scaled copies watch this pointer to notice the texture is gone.
  std::shared_ptr<const ArgbImage> pixels;
  std::uint64_t id = 0;  // never reused, unlike addresses

 private:
  mutable SDL_Texture* texture_;
  int w_, h_;
  std::weak_ptr<SDL_Renderer*> owner_;
};

namespace {

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }
SDL_Color ToSdl(Color c) { return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// Integer pixel rectangle of an unrotated, unflipped quad, or false.
bool AxisAligned(const Vec2 c[4], SDL_Rect& out, Vec2 snap = {0, 0}) {
  if (c[0].y != c[1].y || c[2].y != c[3].y || c[0].x != c[3].x || c[1].x != c[2].x) return false;
  if (!(c[1].x > c[0].x && c[3].y > c[0].y)) return false;
  // Size rounded on its own, so a picture at (almost) its native size stays unscaled
  // wherever it sits; scaled blits are far slower in software.
  float w = c[1].x - c[0].x, h = c[3].y - c[0].y;
  int iw = static_cast<int>(std::lround(c[1].x) - std::lround(c[0].x));
  int ih = static_cast<int>(std::lround(c[3].y) - std::lround(c[0].y));
  if (snap.x > 0 && std::fabs(w - snap.x) < 1.0f) iw = static_cast<int>(snap.x);
  if (snap.y > 0 && std::fabs(h - snap.y) < 1.0f) ih = static_cast<int>(snap.y);
  out = SDL_Rect{static_cast<int>(std::lround(c[0].x)), static_cast<int>(std::lround(c[0].y)), iw, ih};
  return true;
}

bool Finite(const Vec2 c[4]) {
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(c[i].x) || !std::isfinite(c[i].y)) return false;
  return true;
}

// Quads from a 2D transform are parallelograms; only those are rasterised here.
bool Parallelogram(const Vec2 c[4]) {
  return std::fabs(c[0].x + c[2].x - c[1].x - c[3].x) < 0.01f && std::fabs(c[0].y + c[2].y - c[1].y - c[3].y) < 0.01f;
}

constexpr std::uint32_t kLanes = 0x00FF00FFu;

// Two 8-bit lanes at once; w in 0..256.
inline std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  std::uint32_t iw = 256 - w;
  std::uint32_t rb = (((a & kLanes) * iw + (b & kLanes) * w) >> 8) & kLanes;
  std::uint32_t ag = (((a >> 8) & kLanes) * iw + ((b >> 8) & kLanes) * w) & ~kLanes;
  return rb | ag;
}

// x / 255 rounded, per 16-bit lane (each lane below 65026).
inline std::uint32_t Div255Lanes(std::uint32_t x) { return ((x + 0x00010001u + ((x >> 8) & kLanes)) >> 8) & kLanes; }
inline std::uint32_t Div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

inline std::uint32_t Modulate(std::uint32_t p, const SDL_Color& c) {
  std::uint32_t a = Div255((p >> 24) * c.a), r = Div255(((p >> 16) & 0xFF) * c.r);
  std::uint32_t g = Div255(((p >> 8) & 0xFF) * c.g), b = Div255((p & 0xFF) * c.b);
  return a << 24 | r << 16 | g << 8 | b;
}

// Source-over, as SDL_BLENDMODE_BLEND does it.
inline std::uint32_t Blend(std::uint32_t s, std::uint32_t d) {
  std::uint32_t a = s >> 24, ia = 255 - a;
  std::uint32_t rb = Div255Lanes((s & kLanes) * a + (d & kLanes) * ia);
  std::uint32_t g = Div255(((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * ia);
  std::uint32_t da = a + Div255((d >> 24) * ia);
  return da << 24 | rb | g << 8;
}

// Bilinear mix of a row pair: (a0, a1) above, (b0, b1) below; weights 0..255.
inline std::uint32_t Bilinear(std::uint32_t a0, std::uint32_t a1, std::uint32_t b0, std::uint32_t b1, std::uint32_t wx,
                              std::uint32_t wy) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(a1), static_cast<int>(a0)), zero);
  const __m128i bot = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(b1), static_cast<int>(b0)), zero);
  const __m128i v = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(256 - wy))),
                                                 _mm_mullo_epi16(bot, _mm_set1_epi16(static_cast<short>(wy)))),
                                   8);
  const short ix = static_cast<short>(256 - wx), x = static_cast<short>(wx);
  __m128i m = _mm_mullo_epi16(v, _mm_set_epi16(x, x, x, x, ix, ix, ix, ix));
  m = _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_si128(m, 8)), 8);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(m, m)));
#else
  return Lerp(Lerp(a0, a1, wx), Lerp(b0, b1, wx), wy);
#endif
}

struct ClipBox {
  int x0, y0, x1, y1;
};

// Draws a parallelogram textured with the region `uv` of `src`, bilinear, blended
// source-over into a 32-bit ARGB surface. Pixels whose centres fall inside are covered,
// like SDL's own triangle rasteriser, so turned quads keep their outline.
void RasterQuad(SDL_Surface* dst, ClipBox clip, const ArgbImage& src, Rect uv, const Vec2 c[4], SDL_Color tint) {
  const float ex = c[1].x - c[0].x, ey = c[1].y - c[0].y;  // along u
  const float fx = c[3].x - c[0].x, fy = c[3].y - c[0].y;  // along v
  const float det = ex * fy - ey * fx;
  if (std::fabs(det) < 1e-6f || uv.w <= 0 || uv.h <= 0) return;
  // Inverse map: pixel -> (s, t) in [0, 1)^2.
  const float dsdx = fy / det, dsdy = -fx / det, dtdx = -ey / det, dtdy = ex / det;
  float minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  float minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  int x0 = std::max(clip.x0, static_cast<int>(std::floor(minX))), x1 = std::min(clip.x1, static_cast<int>(std::ceil(maxX)));
  int y0 = std::max(clip.y0, static_cast<int>(std::floor(minY))), y1 = std::min(clip.y1, static_cast<int>(std::ceil(maxY)));
  if (x0 >= x1 || y0 >= y1) return;

  // Texel limits of the region, so bilinear taps never reach a neighbouring sprite.
  const int tx0 = std::clamp(static_cast<int>(std::floor(uv.x)), 0, src.width - 1);
  const int ty0 = std::clamp(static_cast<int>(std::floor(uv.y)), 0, src.height - 1);
  const int tx1 = std::clamp(static_cast<int>(std::ceil(uv.x + uv.w)) - 1, tx0, src.width - 1);
  const int ty1 = std::clamp(static_cast<int>(std::ceil(uv.y + uv.h)) - 1, ty0, src.height - 1);
  const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
  const std::uint32_t* texels = src.pixels.data();
  const int stride = src.width;
  constexpr float kOne = 65536.0f;
  const auto dUdx = static_cast<std::int32_t>(dsdx * uv.w * kOne), dVdx = static_cast<std::int32_t>(dtdx * uv.h * kOne);

  auto* base = static_cast<std::uint8_t*>(dst->pixels);
  for (int y = y0; y < y1; ++y) {
    const float py = y + 0.5f - c[0].y;
    const float sRow = dsdx * (0.5f - c[0].x) + dsdy * py, tRow = dtdx * (0.5f - c[0].x) + dtdy * py;
    // Span of x with 0 <= s < 1 and 0 <= t < 1.
    float lo = static_cast<float>(x0), hi = static_cast<float>(x1);
    auto limit = [&](float b, float d) {
      if (std::fabs(d) < 1e-12f) {
        if (b < 0 || b >= 1) hi = lo - 1;
        return;
      }
      float a0 = -b / d, a1 = (1 - b) / d;
      if (a0 > a1) std::swap(a0, a1);
      lo = std::max(lo, a0);
      hi = std::min(hi, a1);
    };
    limit(sRow, dsdx);
    limit(tRow, dtdx);
    if (!(hi > lo)) continue;
    int xs = std::max(x0, static_cast<int>(std::ceil(lo))), xe = std::min(x1, static_cast<int>(std::ceil(hi)));
    if (xs >= xe) continue;
    float s = sRow + dsdx * xs, t = tRow + dtdx * xs;
    auto U = static_cast<std::int32_t>((uv.x + s * uv.w - 0.5f) * kOne);
    auto V = static_cast<std::int32_t>((uv.y + t * uv.h - 0.5f) * kOne);
    auto* row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * dst->pitch);
    for (int x = xs; x < xe; ++x, U += dUdx, V += dVdx) {
      const int ix = U >> 16, iy = V >> 16;  // arithmetic shift: floor
      const int xa = std::clamp(ix, tx0, tx1), xb = std::clamp(ix + 1, tx0, tx1);
      const int ya = std::clamp(iy, ty0, ty1), yb = std::clamp(iy + 1, ty0, ty1);
      const std::uint32_t wx = (static_cast<std::uint32_t>(U) >> 8) & 0xFF, wy = (static_cast<std::uint32_t>(V) >> 8) & 0xFF;
      const std::uint32_t* ra = texels + static_cast<std::ptrdiff_t>(ya) * stride;
      const std::uint32_t* rb = texels + static_cast<std::ptrdiff_t>(yb) * stride;
      std::uint32_t p = Bilinear(ra[xa], ra[xb], rb[xa], rb[xb], wx, wy);
      if (tinted) p = Modulate(p, tint);
      const std::uint32_t a = p >> 24;
      if (a == 255) {
        row[x] = p;
      } else if (a != 0) {
        row[x] = Blend(p, row[x]);
      }
    }
  }
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::CreateHeadless(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("Headless target needs a positive size");
    return nullptr;
  }
  std::unique_ptr<SdlRenderer> r(new SdlRenderer());
  r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kNativeFormat);
  if (!r->surface_) {
    Log::Error(std::string("Cannot create the headless surface: ") + SDL_GetError());
    return nullptr;
  }
  r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
  if (!r->renderer_) {
    Log::Error(std::string("Cannot create the software renderer: ") + SDL_GetError());
    return nullptr;
  }
  r->Init();
  return r;
}

namespace {
// True for Mesa's CPU rasterisers (llvmpipe, softpipe, swrast) behind an SDL GL renderer.
bool RasterisesOnCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = getString(kGlRenderer);
  if (!name) return false;
  const std::string n(reinterpret_cast<const char*>(name));
  return n.find("llvmpipe") != std::string::npos || n.find("softpipe") != std::string::npos ||
         n.find("swrast") != std::string::npos || n.find("Software Rasterizer") != std::string::npos;
}

// No GPU device node at all: any GL here could only rasterise on the CPU, and loading it
// just to ask would leave its libraries (tens of MiB) mapped for the process's life.
bool NoGpuDevice() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidia0", ec)) return false;
  for (auto it = std::filesystem::directory_iterator("/dev/dri", ec); !ec && it != std::filesystem::directory_iterator();
       ++it)
    return false;
  return true;
#else
  return false;
#endif
}
}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::CreateForWindow(SDL_Window* window, bool software, bool vsync) {
  std::unique_ptr<SdlRenderer> r(new SdlRenderer());
  if (!software && NoGpuDevice()) {
    Log::Info("No GPU device; drawing with the software renderer");
    // Else SDL would show the software frames through a GL texture all the same.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    software = true;
  }
  Uint32 flags = software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  r->renderer_ = SDL_CreateRenderer(window, -1, flags);
  // GL rasterised on the CPU draws a frame several times slower than SDL's own software
  // renderer, which can also show just the part of a frame that changed.
  if (r->renderer_ && !software && RasterisesOnCpu(r->renderer_)) {
    Log::Info("The window's GL runs on the CPU; drawing with the software renderer");
    SDL_DestroyRenderer(r->renderer_);
    r->renderer_ = nullptr;
    // Else SDL would show the software frames through a GL texture all the same.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r->renderer_) {
    Log::Error(std::string("Cannot create a renderer for the window: ") + SDL_GetError());
    return nullptr;
  }
  r->window_ = window;
  r->Init();
  return r;
}

void SdlRenderer::Init() {
  alive_ = std::make_shared<SDL_Renderer*>(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (!TTF_WasInit()) {
    if (TTF_Init() == 0)
      ttfOwned_ = true;
    else
      Log::Error(std::string("Text rendering unavailable: ") + TTF_GetError());
  }
}

SdlRenderer::~SdlRenderer() {
  scaleCache_.Clear();  // its uploaded copies die with the renderer below
  textCache_.clear();
  for (auto& [key, entry] : fonts_) TTF_CloseFont(entry.font);
  fonts_.clear();
  alive_.reset();
  if (kept_) SDL_DestroyTexture(kept_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (ttfOwned_) TTF_Quit();
}

bool SdlRenderer::Resize(int width, int height) {
  if (!surface_ || width <= 0 || height <= 0) return false;
  if (surface_->w == width && surface_->h == height) return true;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kNativeFormat);
  if (!s) return false;
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  if (!r) {
    SDL_FreeSurface(s);
    return false;
  }
  // Old textures belonged to the old renderer: drop caches so nothing draws with them.
  textCache_.clear();
  scaleCache_.Clear();
  stretchCache_.clear();
  stretchBytes_ = 0;
  alive_.reset();
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
  surface_ = s;
  renderer_ = r;
  alive_ = std::make_shared<SDL_Renderer*>(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  clips_.clear();
  sceneClips_.clear();
  clippedOut_ = false;
  return true;
}

Vec2 SdlRenderer::OutputSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderer::Clear(Color color) {
  SDL_Color c = ToSdl(color);
  // Clearing ignores the clip in the frame's intent: the whole target starts fresh.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
  ApplyClip();
}

std::shared_ptr<Texture> SdlRenderer::CreateTexture(const PixelImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
    Log::Warn("CreateTexture: empty or short picture");
    return nullptr;
  }
  bool opaque = true;
  for (std::size_t i = 3; i < image.rgba.size() && opaque; i += 4) opaque = image.rgba[i] == 255;
  // Converted once, straight into the copy the software rasteriser keeps (a GPU renderer
  // scales on the card and drops it after the upload).
  auto kept = std::make_shared<ArgbImage>();
  kept->width = image.width;
  kept->height = image.height;
  kept->opaque = opaque;
  kept->pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4,
                    kNativeFormat, kept->pixels.data(), image.width * 4);
  return WrapPixels(std::move(kept));
}

std::shared_ptr<SdlTexture> SdlRenderer::WrapPixels(std::shared_ptr<ArgbImage> kept) {
  // The software rasteriser draws from the kept texels and SDL's copy comes only if a
  // draw needs it; a GPU renderer scales on the card and keeps no second copy in memory.
  SDL_Texture* t = nullptr;
  if (!software_ && !(t = UploadArgb(renderer_, *kept))) {
    Log::Warn(std::string("CreateTexture failed: ") + SDL_GetError());
    return nullptr;
  }
  auto tex = std::make_shared<SdlTexture>(t, kept->width, kept->height, alive_);
  tex->opaque = kept->opaque;
  if (software_) tex->pixels = std::move(kept);
  return tex;
}

ScaleCache::Entry* SdlRenderer::PrescaledCopy(const SdlTexture& t, Rect uv, int width, int height) {
  const int tw = t.Width(), th = t.Height();
  ScaleCache::Key exact;
  exact.source = t.id;
  exact.x = std::clamp(static_cast<int>(std::lround(uv.x)), 0, tw - 1);
  exact.y = std::clamp(static_cast<int>(std::lround(uv.y)), 0, th - 1);
  exact.w = std::clamp(static_cast<int>(std::lround(uv.w)), 1, tw - exact.x);
  exact.h = std::clamp(static_cast<int>(std::lround(uv.h)), 1, th - exact.y);
  exact.width = std::min(width, exact.w);
  exact.height = std::min(height, exact.h);
  if (ScaleCache::Entry* e = scaleCache_.Find(exact)) return e;
  ScaleCache::Key coarse = exact;
  coarse.width = std::min(ScaleCache::Quantise(exact.width), exact.w);
  coarse.height = std::min(ScaleCache::Quantise(exact.height), exact.h);
  if (coarse == exact) {
    if (ScaleCache::Entry* own = scaleCache_.Find(exact)) return own;
  }
  // A size on the move borrows the nearest copy there is (drawn scaled from it, a small
  // step) rather than shrinking the whole picture again for every step of a tween.
  ScaleCache::Entry* e = scaleCache_.Find(coarse);
  if (!e) e = scaleCache_.FindNear(coarse, kBorrowRatio);
  if (!e) e = scaleCache_.Get(coarse, t.pixels);
  if (!e) return nullptr;
  // A size held for a few frames in a row gets its own copy (drawn 1:1); one that keeps
  // changing, as under a scale tween, shares the coarse copy and builds nothing new.
  const std::int64_t f = scaleCache_.Frame();
  if (e->servedW == exact.width && e->servedH == exact.height && e->servedFrame >= f - 1) {
    if (e->servedFrame != f) ++e->servedFrames;
  } else {
    e->servedW = exact.width, e->servedH = exact.height, e->servedFrames = 1;
  }
  e->servedFrame = f;
  if (e->servedFrames < kSteadyFrames) return e;
  if (ScaleCache::Entry* x = scaleCache_.Get(exact, t.pixels)) return x;
  return scaleCache_.Find(coarse);
}

SDL_Texture* SdlRenderer::CopyTexture(ScaleCache::Entry& e) {
  if (e.payload) return static_cast<SDL_Texture*>(e.payload.get());
  const ArgbImage& img = e.image;
  SDL_Texture* t = UploadArgb(renderer_, img);
  if (!t) return nullptr;
  // The cache is cleared before the renderer goes, so this never outlives it.
  scaleCache_.AttachPayload(e, std::shared_ptr<void>(t, [](void* p) { SDL_DestroyTexture(static_cast<SDL_Texture*>(p)); }),
                            img.Bytes());
  return t;
}

SDL_Surface* SdlRenderer::DirectTarget(bool turned) {
  SDL_Surface* s = surface_;
  // A software window draws into its own surface: upright pictures go straight there as
  // they do headless, the same pixels SDL's blitters give, without a scaled copy made and
  // thrown away on every draw. Turned quads stay with SDL's rasteriser there.
  if (!s && software_ && window_ && !turned) s = SDL_GetWindowSurface(window_);
  if (!s || SDL_MUSTLOCK(s)) return nullptr;
  const Uint32 f = s->format->format;
  if (f != kNativeFormat && !(s != surface_ && f == SDL_PIXELFORMAT_RGB888)) return nullptr;
  SDL_RenderFlush(renderer_);  // queued SDL drawing lands first
  return s;
}

bool SdlRenderer::BlitDirect(const ArgbImage& image, bool opaque, Rect uv, const SDL_Rect& dst, Color tint) {
  const int sx = static_cast<int>(std::lround(uv.x)), sy = static_cast<int>(std::lround(uv.y));
  const int sw = static_cast<int>(std::lround(uv.w)), sh = static_cast<int>(std::lround(uv.h));
  // Regions reaching past the picture get stretched by SDL; leave those to it.
  if (sw != dst.w || sh != dst.h || sx < 0 || sy < 0 || sw > image.width - sx || sh > image.height - sy) return false;
  SDL_Surface* target = DirectTarget();
  if (!target) return false;
  BlitClip clip{0, 0, target->w, target->h};
  if (hasClip_) clip = BlitClip{clipX0_, clipY0_, clipX1_, clipY1_};
  const SDL_Color c = ToSdl(tint);
  BlitArgb(ArgbTarget{static_cast<std::uint32_t*>(target->pixels), target->w, target->h, target->pitch / 4}, clip, image, sx,
           sy, sw, sh, dst.x, dst.y, BlitTint{c.r, c.g, c.b, c.a}, opaque);
  return true;
}

bool SdlRenderer::FillUniform(const SdlTexture& t, Rect uv, const SDL_Rect& dst, Color tint) {
  const ArgbImage& image = *t.pixels;
  const int x = static_cast<int>(std::lround(uv.x)), y = static_cast<int>(std::lround(uv.y));
  const int w = static_cast<int>(std::lround(uv.w)), h = static_cast<int>(std::lround(uv.h));
  // Only whole-pixel regions: a fractional edge would filter in the neighbours.
  if (std::fabs(uv.x - x) > 1e-3f || std::fabs(uv.y - y) > 1e-3f || std::fabs(uv.w - w) > 1e-3f ||
      std::fabs(uv.h - h) > 1e-3f || w <= 0 || h <= 0 || x < 0 || y < 0 || w > image.width - x || h > image.height - y)
    return false;
  // Small pictures drawn 1:1 are as quick to blit; the test pays off for stretched pieces.
  if (static_cast<long long>(dst.w) * dst.h < 4096) return false;
  const UniformKey key{t.id, x, y, w, h};
  auto it = uniformCache_.find(key);
  if (it == uniformCache_.end()) {
    std::optional<std::uint32_t> colour = image.pixels[static_cast<std::size_t>(y) * image.width + x];
    for (int row = y; row < y + h && colour; ++row) {
      const std::uint32_t* p = &image.pixels[static_cast<std::size_t>(row) * image.width + x];
      for (int col = 0; col < w; ++col)
        if (p[col] != *colour) {
          colour.reset();
          break;
        }
    }
    if (uniformCache_.size() > 4096) uniformCache_.clear();  // textures come and go; keep it small
    it = uniformCache_.emplace(key, colour).first;
  }
  if (!it->second) return false;
  SDL_Surface* target = DirectTarget();
  if (!target) return false;
  const std::uint32_t p = *it->second;
  const SDL_Color c = ToSdl(tint);
  // SDL's colour and alpha modulation of the texel, then a blended fill.
  auto mod = [](std::uint32_t v, std::uint8_t m) { return static_cast<std::uint8_t>(v * m / 255u); };
  const BlitTint colour{mod((p >> 16) & 0xFF, c.r), mod((p >> 8) & 0xFF, c.g), mod(p & 0xFF, c.b), mod(p >> 24, c.a)};
  BlitClip clip{0, 0, target->w, target->h};
  if (hasClip_) clip = BlitClip{clipX0_, clipY0_, clipX1_, clipY1_};
  FillArgb(ArgbTarget{static_cast<std::uint32_t*>(target->pixels), target->w, target->h, target->pitch / 4}, clip, dst.x,
           dst.y, dst.w, dst.h, colour);
  return true;
}

bool SdlRenderer::StretchDirect(const SdlTexture& t, Rect uv, const SDL_Rect& dst, Color tint) {
  return StretchDirect(t, uv, nullptr, dst, tint);
}

bool SdlRenderer::StretchDirect(const SdlTexture& t, Rect uv, const ArgbImage* copy, const SDL_Rect& dst, Color tint) {
  const ArgbImage& image = copy ? *copy : *t.pixels;
  StretchKey key{t.id, static_cast<int>(std::lround(uv.x)), static_cast<int>(std::lround(uv.y)),
                 static_cast<int>(std::lround(uv.w)), static_cast<int>(std::lround(uv.h)), dst.w, dst.h};
  if (copy) key.copyW = copy->width, key.copyH = copy->height;
  // The region stretched: of the texture, or the whole scaled copy of it.
  const int sx = copy ? 0 : key.x, sy = copy ? 0 : key.y, sw = copy ? copy->width : key.w, sh = copy ? copy->height : key.h;
  if (sx < 0 || sy < 0 || sw <= 0 || sh <= 0 || sw > image.width - sx || sh > image.height - sy) return false;
  SDL_Surface* target = DirectTarget();
  if (!target) return false;
  BlitClip clip{0, 0, target->w, target->h};
  if (hasClip_) clip = BlitClip{std::max(0, clipX0_), std::max(0, clipY0_), std::min(target->w, clipX1_), std::min(target->h, clipY1_)};
  // SDL narrows the source of a clipped stretch by its own arithmetic; only draws the
  // scene leaves whole are sure to match a stretch of the whole region. The kept frame's
  // area may cut them: the stretch made whole is blitted clipped, the pixels a whole
  // frame gives.
  BlitClip scene{0, 0, target->w, target->h};
  if (!sceneClips_.empty() && sceneClips_.back()) {
    const Rect& r = *sceneClips_.back();
    scene = BlitClip{std::max(0, static_cast<int>(std::floor(r.x))), std::max(0, static_cast<int>(std::floor(r.y))),
                     std::min(target->w, static_cast<int>(std::ceil(r.x + r.w))),
                     std::min(target->h, static_cast<int>(std::ceil(r.y + r.h)))};
  }
  if (dst.x < scene.x0 || dst.y < scene.y0 || dst.x > scene.x1 - dst.w || dst.y > scene.y1 - dst.h) return false;
  auto it = stretchCache_.find(key);
  if (it == stretchCache_.end()) {
    const std::size_t bytes = static_cast<std::size_t>(dst.w) * static_cast<std::size_t>(dst.h) * 4;
    if (bytes > kStretchMaxEntry) return false;
    if (stretchBytes_ + bytes > kStretchBudget) {
      // Sizes under a tween change every frame: make room from what this frame has not used.
      for (auto old = stretchCache_.begin(); old != stretchCache_.end();) {
        if (old->second.lastUsed < frame_) {
          stretchBytes_ -= old->second.image.Bytes();
          old = stretchCache_.erase(old);
        } else {
          ++old;
        }
      }
      if (stretchBytes_ + bytes > kStretchBudget) return false;
    }
    StretchEntry e{StretchLinear(image, sx, sy, sw, sh, dst.w, dst.h), t.pixels, frame_};
    if (e.image.pixels.empty()) return false;
    stretchBytes_ += e.image.Bytes();
    it = stretchCache_.emplace(key, std::move(e)).first;
  }
  it->second.lastUsed = frame_;
  const SDL_Color c = ToSdl(tint);
  BlitArgb(ArgbTarget{static_cast<std::uint32_t*>(target->pixels), target->w, target->h, target->pitch / 4}, clip,
           it->second.image, 0, 0, dst.w, dst.h, dst.x, dst.y, BlitTint{c.r, c.g, c.b, c.a}, image.opaque);
  return true;
}

void SdlRenderer::DrawSdl(SDL_Texture* texture, int texW, int texH, bool opaque, Rect uv, const Vec2 corners[4],
                          Color tint, const SDL_Rect* upright) {
  sdlDrew_ = true;
  SDL_Color c = ToSdl(tint);
  if (upright) {
    // The software renderer rasterises geometry triangle by triangle; a plain blit of an
    // upright quad is several times faster and identical at whole pixels.
    SDL_Rect src{static_cast<int>(std::lround(uv.x)), static_cast<int>(std::lround(uv.y)),
                 static_cast<int>(std::lround(uv.w)), static_cast<int>(std::lround(uv.h))};
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_SetTextureBlendMode(texture, opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(renderer_, texture, &src, upright);
    return;
  }
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);  // edges of a turned quad blend
  float iw = 1.0f / static_cast<float>(texW), ih = 1.0f / static_cast<float>(texH);
  float u0 = uv.x * iw, v0 = uv.y * ih, u1 = (uv.x + uv.w) * iw, v1 = (uv.y + uv.h) * ih;
  SDL_Vertex v[4] = {
      {{corners[0].x, corners[0].y}, c, {u0, v0}},
      {{corners[1].x, corners[1].y}, c, {u1, v0}},
      {{corners[2].x, corners[2].y}, c, {u1, v1}},
      {{corners[3].x, corners[3].y}, c, {u0, v1}},
  };
  SDL_RenderGeometry(renderer_, texture, v, 4, kQuadIndices, 6);
}

bool SdlRenderer::OutsideClip(const Vec2 corners[4]) const {
  if (!hasClip_) return false;
  float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, corners[i].x);
    x1 = std::max(x1, corners[i].x);
    y0 = std::min(y0, corners[i].y);
    y1 = std::max(y1, corners[i].y);
  }
  // A pixel's worth of slack: filtering and rounding never reach further.
  return x1 + 1 < static_cast<float>(clipX0_) || x0 - 1 > static_cast<float>(clipX1_) ||
         y1 + 1 < static_cast<float>(clipY0_) || y0 - 1 > static_cast<float>(clipY1_);
}

std::optional<SdlRenderer::OpaqueBox> SdlRenderer::OpaqueInside(const SdlTexture& t) {
  if (auto it = opaqueBoxes_.find(t.id); it != opaqueBoxes_.end()) return it->second;
  std::optional<OpaqueBox> best;
  const ArgbImage& img = *t.pixels;
  const int w = img.width, h = img.height;
  if (w > 0 && h > 0) {
    // Rows grown from the middle one outwards, each narrowing the opaque span they share;
    // the largest rectangle seen on the way is kept.
    auto span = [&](int y, int& l, int& r) {
      const std::uint32_t* row = &img.pixels[static_cast<std::size_t>(y) * w];
      const int mid = w / 2;
      if ((row[mid] >> 24) != 255) return false;
      l = r = mid;
      while (l > 0 && (row[l - 1] >> 24) == 255) --l;
      while (r + 1 < w && (row[r + 1] >> 24) == 255) ++r;
      return true;
    };
    int l = 0, r = 0;
    int top = h / 2, bottom = h / 2;
    if (span(top, l, r)) {
      long long bestArea = 0;
      for (;;) {
        const long long area = static_cast<long long>(r - l + 1) * (bottom - top + 1);
        if (area > bestArea) bestArea = area, best = OpaqueBox{l, top, r + 1, bottom + 1};
        int nl = 0, nr = 0;
        bool grown = false;
        // Whichever side keeps more of the span goes first.
        int ul = 0, ur = -1, dl = 0, dr = -1;
        const bool up = top > 0 && span(top - 1, ul, ur), down = bottom + 1 < h && span(bottom + 1, dl, dr);
        const int upW = up ? std::min(r, ur) - std::max(l, ul) : -1, downW = down ? std::min(r, dr) - std::max(l, dl) : -1;
        if (upW >= 0 && upW >= downW) {
          --top, nl = std::max(l, ul), nr = std::min(r, ur), grown = true;
        } else if (downW >= 0) {
          ++bottom, nl = std::max(l, dl), nr = std::min(r, dr), grown = true;
        }
        if (!grown) break;
        l = nl, r = nr;
      }
    }
  }
  if (opaqueBoxes_.size() > 1024) opaqueBoxes_.clear();  // textures come and go; keep it small
  opaqueBoxes_.emplace(t.id, best);
  return best;
}

std::optional<SDL_Rect> SdlRenderer::CoverOf(const Recorded& c) {
  if (c.kind != Recorded::Kind::Quad || ToSdl(c.tint).a != 255) return std::nullopt;
  auto* t = dynamic_cast<const SdlTexture*>(c.texture);
  if (!t || !t->pixels || !t->BelongsTo(alive_) || !Finite(c.corners)) return std::nullopt;
  const bool wholePicture = std::round(c.uv.x) == 0 && std::round(c.uv.y) == 0 && std::round(c.uv.w) == t->Width() &&
                            std::round(c.uv.h) == t->Height();
  SDL_Rect dst;
  if (!AxisAligned(c.corners, dst, wholePicture ? Vec2{std::round(c.uv.w), std::round(c.uv.h)} : Vec2{0, 0}) ||
      dst.w <= 0 || dst.h <= 0 || c.uv.w <= 0 || c.uv.h <= 0)
    return std::nullopt;
  const std::optional<OpaqueBox> box = OpaqueInside(*t);
  if (!box) return std::nullopt;
  // The opaque texels in drawn pixels, less a margin: however the picture is scaled on
  // the way (a box-filtered copy, a copy borrowed at a near size, a linear stretch), no
  // pixel this far in takes anything from a texel that lets the background through.
  constexpr int kMargin = 3;
  const float sx = static_cast<float>(dst.w) / c.uv.w, sy = static_cast<float>(dst.h) / c.uv.h;
  const int x0 = dst.x + static_cast<int>(std::ceil((box->x0 - c.uv.x) * sx)) + kMargin;
  const int x1 = dst.x + static_cast<int>(std::floor((box->x1 - c.uv.x) * sx)) - kMargin;
  const int y0 = dst.y + static_cast<int>(std::ceil((box->y0 - c.uv.y) * sy)) + kMargin;
  const int y1 = dst.y + static_cast<int>(std::floor((box->y1 - c.uv.y) * sy)) - kMargin;
  const int cx0 = std::max(x0, dst.x), cy0 = std::max(y0, dst.y);
  const int cx1 = std::min(x1, dst.x + dst.w), cy1 = std::min(y1, dst.y + dst.h);
  if (cx1 - cx0 < 8 || cy1 - cy0 < 8) return std::nullopt;
  return SDL_Rect{cx0, cy0, cx1 - cx0, cy1 - cy0};
}

void SdlRenderer::ReplayCovered() {
  recording_ = false;
  std::vector<Recorded> cmds = std::move(recorded_);
  recorded_.clear();
  // The area itself is the one clip pushed when the frame began.
  const SDL_Rect area{clipX0_, clipY0_, clipX1_ - clipX0_, clipY1_ - clipY0_};
  // An opaque cover drawn with no clip of the scene's own over it: nothing drawn before it
  // can show through it, so those draws skip it. The one that spares the most blending
  // (its size times the draws before it) is taken.
  std::size_t coverAt = cmds.size();
  SDL_Rect cover{};
  long long best = 0;
  int depth = 0, before = 0;
  for (std::size_t i = 0; i < cmds.size(); ++i) {
    if (cmds[i].kind == Recorded::Kind::Push) ++depth;
    if (cmds[i].kind == Recorded::Kind::Pop) --depth;
    if (depth != 0 || !hasClip_) continue;
    std::optional<SDL_Rect> c = CoverOf(cmds[i]);
    SDL_Rect in;
    if (c && SDL_IntersectRect(&*c, &area, &in)) {
      const long long spared = static_cast<long long>(in.w) * in.h * before;
      if (spared > best) best = spared, cover = in, coverAt = i;
    }
    if (cmds[i].kind == Recorded::Kind::Quad || cmds[i].kind == Recorded::Kind::Fill) ++before;
  }
  // What is left of the area around the cover: above, below, left and right of it.
  std::vector<Rect> around;
  if (coverAt < cmds.size()) {
    auto add = [&](int x0, int y0, int x1, int y1) {
      if (x1 > x0 && y1 > y0)
        around.push_back(Rect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)});
    };
    add(area.x, area.y, area.x + area.w, cover.y);
    add(area.x, cover.y + cover.h, area.x + area.w, area.y + area.h);
    add(area.x, cover.y, cover.x, cover.y + cover.h);
    add(cover.x + cover.w, cover.y, area.x + area.w, cover.y + cover.h);
  }
  auto run = [&](const Recorded& c) {
    switch (c.kind) {
      case Recorded::Kind::Quad: DrawQuad(*c.texture, c.uv, c.corners, c.tint); break;
      case Recorded::Kind::Fill: FillQuad(c.corners, c.tint); break;
      case Recorded::Kind::Push: PushClip(c.clip); break;
      case Recorded::Kind::Pop: PopClip(); break;
    }
  };
  // Before the cover, only what lies around it.
  auto draw = [&](std::size_t k) {
    if (k >= coverAt || around.empty() || cmds[k].kind == Recorded::Kind::Push || cmds[k].kind == Recorded::Kind::Pop) {
      run(cmds[k]);
      return;
    }
    for (const Rect& part : around) {
      PushFrameClip(part);
      run(cmds[k]);
      PopClip();
    }
  };
  // A picture drawn again just where it was, as a stack of cards is, blends each pixel
  // towards a fixed point: a pixel one draw of it leaves as it was, the same draws after
  // it leave too. So each further draw of a run covers only the tiles the last one changed.
  SDL_Surface* target = DirectTarget();
  auto same = [](const Recorded& a, const Recorded& b) {
    if (a.kind != Recorded::Kind::Quad || b.kind != Recorded::Kind::Quad || a.texture != b.texture) return false;
    if (a.uv.x != b.uv.x || a.uv.y != b.uv.y || a.uv.w != b.uv.w || a.uv.h != b.uv.h) return false;
    if (a.tint.r != b.tint.r || a.tint.g != b.tint.g || a.tint.b != b.tint.b || a.tint.a != b.tint.a) return false;
    for (int k = 0; k < 4; ++k)
      if (a.corners[k].x != b.corners[k].x || a.corners[k].y != b.corners[k].y) return false;
    return true;
  };
  const int ax0 = std::max(0, area.x), ay0 = std::max(0, area.y);
  const int ax1 = target ? std::min(target->w, area.x + area.w) : 0, ay1 = target ? std::min(target->h, area.y + area.h) : 0;
  const int aw = ax1 - ax0, ah = ay1 - ay0;
  constexpr int kTile = 16;
  const int tilesX = (aw + kTile - 1) / kTile, tilesY = (ah + kTile - 1) / kTile;
  auto snapshot = [&](std::vector<std::uint32_t>& into) {
    DirectTarget();  // what SDL still queues lands first
    into.resize(static_cast<std::size_t>(aw) * ah);
    const auto* px = static_cast<const std::uint32_t*>(target->pixels);
    for (int y = ay0; y < ay1; ++y)
      std::memcpy(&into[static_cast<std::size_t>(y - ay0) * aw], px + static_cast<std::size_t>(y) * (target->pitch / 4) + ax0,
                  static_cast<std::size_t>(aw) * 4);
  };
  std::vector<std::uint32_t> was, now;
  std::vector<char> live;
  for (std::size_t i = 0; i < cmds.size(); ++i) {
    const Recorded& c = cmds[i];
    if (!target || aw <= 0 || ah <= 0 || i + 1 >= cmds.size() || !same(c, cmds[i + 1])) {
      draw(i);
      continue;
    }
    // A run stays on one side of the cover: before it, its draws are cut around it.
    auto side = [&](std::size_t k) { return k < coverAt && !around.empty(); };
    std::size_t end = i;
    while (end + 1 < cmds.size() && same(c, cmds[end + 1]) && side(end + 1) == side(i)) ++end;
    snapshot(was);
    sdlDrew_ = false;
    draw(i);
    // SDL's own stretch is not the same cut into tiles: such a run is drawn whole.
    if (sdlDrew_) {
      for (std::size_t k = i + 1; k <= end; ++k) draw(k);
      i = end;
      continue;
    }
    live.assign(static_cast<std::size_t>(tilesX) * tilesY, 1);
    for (std::size_t k = i + 1; k <= end; ++k) {
      snapshot(now);
      bool any = false;
      for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
          char& l = live[static_cast<std::size_t>(ty) * tilesX + tx];
          if (!l) continue;
          bool changed = false;
          for (int y = ty * kTile; y < std::min(ah, (ty + 1) * kTile) && !changed; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * aw;
            const int x0 = tx * kTile, x1 = std::min(aw, x0 + kTile);
            changed = std::memcmp(&now[row + x0], &was[row + x0], static_cast<std::size_t>(x1 - x0) * 4) != 0;
          }
          l = changed;
          any = any || changed;
        }
      if (!any) break;
      std::swap(now, was);
      for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
          if (!live[static_cast<std::size_t>(ty) * tilesX + tx]) continue;
          // Neighbouring live tiles of a row go as one strip.
          int tx1 = tx;
          while (tx1 + 1 < tilesX && live[static_cast<std::size_t>(ty) * tilesX + tx1 + 1]) ++tx1;
          const int x0 = ax0 + tx * kTile, x1 = std::min(ax1, ax0 + (tx1 + 1) * kTile);
          const int y0 = ay0 + ty * kTile, y1 = std::min(ay1, y0 + kTile);
          PushFrameClip(Rect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)});
          draw(k);
          PopClip();
          tx = tx1;
        }
    }
    i = end;
  }
}

void SdlRenderer::PushFrameClip(Rect r) {
  // Like the frame's area, a part of it is no clip of the scene.
  std::optional<Rect> scene = sceneClips_.empty() ? std::nullopt : sceneClips_.back();
  PushClip(r);
  sceneClips_.back() = scene;
}

void SdlRenderer::DrawQuad(const Texture& texture, Rect uv, const Vec2 corners[4], Color tint) {
  if (recording_) {
    Recorded r{Recorded::Kind::Quad, &texture, uv, {corners[0], corners[1], corners[2], corners[3]}, tint, {}};
    recorded_.push_back(r);
    return;
  }
  if (clippedOut_ || !Finite(corners) || OutsideClip(corners)) return;
  auto* t = dynamic_cast<const SdlTexture*>(&texture);
  if (!t || !t->BelongsTo(alive_)) return;  // a texture of another renderer cannot be drawn here
  SDL_Rect dst;
  // Whole pictures keep their native size wherever they sit (a scaled blit is far
  // slower); pieces of a picture (9-slice panels) take their size from their rounded
  // edges, so neighbouring pieces meet without a seam.
  const bool wholePicture = std::round(uv.x) == 0 && std::round(uv.y) == 0 &&
                     std::round(uv.w) == t->Width() && std::round(uv.h) == t->Height();
  const Vec2 snap = wholePicture ? Vec2{std::round(uv.w), std::round(uv.h)} : Vec2{0, 0};
  const bool upright = software_ && AxisAligned(corners, dst, snap);
  if (upright && (dst.w <= 0 || dst.h <= 0)) return;
  const SDL_Rect* blit = upright ? &dst : nullptr;
  auto edge = [](Vec2 a, Vec2 b) { return std::hypot(b.x - a.x, b.y - a.y); };
  const float drawnW = upright ? static_cast<float>(dst.w) : edge(corners[0], corners[1]);
  const float drawnH = upright ? static_cast<float>(dst.h) : edge(corners[0], corners[3]);
  SDL_Surface* target = nullptr;
  auto directClip = [&] {
    ClipBox box{0, 0, target->w, target->h};
    if (hasClip_)
      box = ClipBox{std::max(0, clipX0_), std::max(0, clipY0_), std::min(target->w, clipX1_), std::min(target->h, clipY1_)};
    return box;
  };

  // A region of one colour (the middle of a 9-slice panel) stretched is that colour filled.
  if (upright && t->pixels && FillUniform(*t, uv, dst, tint)) return;
  if (t->pixels && uv.w >= 2 && uv.h >= 2 && (drawnW < kPrescaleBelow * uv.w || drawnH < kPrescaleBelow * uv.h)) {
    const int w = std::max(1, static_cast<int>(std::lround(drawnW))), h = std::max(1, static_cast<int>(std::lround(drawnH)));
    if (ScaleCache::Entry* e = PrescaledCopy(*t, uv, w, h)) {
      const Rect whole{0, 0, static_cast<float>(e->image.width), static_cast<float>(e->image.height)};
      if (!upright && Parallelogram(corners) && (target = DirectTarget(true))) {
        RasterQuad(target, directClip(), e->image, whole, corners, ToSdl(tint));
        return;
      }
      if (upright && BlitDirect(e->image, e->image.opaque, whole, dst, tint)) return;
      // A copy shared by a size just off its own (each frame of a looping back shows for
      // one frame only, too briefly to earn an exact copy): its stretch is kept as well.
      if (upright && StretchDirect(*t, uv, &e->image, dst, tint)) return;
      if (SDL_Texture* copy = CopyTexture(*e)) {
        DrawSdl(copy, e->image.width, e->image.height, e->image.opaque, whole, corners, tint, blit);
        return;
      }
    }
  }
  if (!upright && t->pixels && Parallelogram(corners) && (target = DirectTarget(true))) {
    RasterQuad(target, directClip(), *t->pixels, uv, corners, ToSdl(tint));
    return;
  }
  if (upright && t->pixels && BlitDirect(*t->pixels, t->opaque, uv, dst, tint)) return;
  if (upright && t->pixels && StretchDirect(*t, uv, dst, tint)) return;
  DrawSdl(t->Get(), t->Width(), t->Height(), t->opaque, uv, corners, tint, blit);
}

void SdlRenderer::FillQuad(const Vec2 corners[4], Color color) {
  if (recording_) {
    recorded_.push_back(Recorded{Recorded::Kind::Fill, nullptr, {}, {corners[0], corners[1], corners[2], corners[3]}, color, {}});
    return;
  }
  if (clippedOut_ || !Finite(corners) || OutsideClip(corners)) return;
  SDL_Color c = ToSdl(color);
  SDL_Rect dst;
  if (software_ && AxisAligned(corners, dst)) {
    if (dst.w <= 0 || dst.h <= 0) return;
    if (SDL_Surface* target = DirectTarget()) {
      BlitClip clip{0, 0, target->w, target->h};
      if (hasClip_) clip = BlitClip{clipX0_, clipY0_, clipX1_, clipY1_};
      FillArgb(ArgbTarget{static_cast<std::uint32_t*>(target->pixels), target->w, target->h, target->pitch / 4}, clip, dst.x,
               dst.y, dst.w, dst.h, BlitTint{c.r, c.g, c.b, c.a});
      return;
    }
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, &dst);
    return;
  }
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{corners[i].x, corners[i].y}, c, {0, 0}};
  SDL_RenderGeometry(renderer_, nullptr, v, 4, kQuadIndices, 6);
}

void SdlRenderer::PushClip(Rect r) {
  if (recording_) {
    recorded_.push_back(Recorded{Recorded::Kind::Push, nullptr, {}, {}, {}, r});
    return;
  }
  const Rect raw = r;
  if (!clips_.empty()) {
    const Rect& p = clips_.back();
    float x0 = std::max(r.x, p.x), y0 = std::max(r.y, p.y);
    float x1 = std::min(r.x + r.w, p.x + p.w), y1 = std::min(r.y + r.h, p.y + p.h);
    r = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  clips_.push_back(r);
  // The frame's own area is no clip of the scene: what it holds must come out as the
  // whole frame draws it.
  if (keptClipped_ && clips_.size() == 1) {
    sceneClips_.push_back(std::nullopt);
  } else {
    std::optional<Rect> scene = raw;
    if (!sceneClips_.empty() && sceneClips_.back()) {
      const Rect& p = *sceneClips_.back();
      float x0 = std::max(raw.x, p.x), y0 = std::max(raw.y, p.y);
      float x1 = std::min(raw.x + raw.w, p.x + p.w), y1 = std::min(raw.y + raw.h, p.y + p.h);
      scene = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    sceneClips_.push_back(scene);
  }
  ApplyClip();
}

void SdlRenderer::PopClip() {
  if (recording_) {
    recorded_.push_back(Recorded{Recorded::Kind::Pop, nullptr, {}, {}, {}, {}});
    return;
  }
  if (clips_.empty()) {
    Log::Warn("PopClip without a matching PushClip");
    return;
  }
  clips_.pop_back();
  if (!sceneClips_.empty()) sceneClips_.pop_back();
  ApplyClip();
}

void SdlRenderer::ApplyClip() {
  clippedOut_ = false;
  hasClip_ = false;
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const Rect& r = clips_.back();
  int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
  int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
  if (!(x1 > x0 && y1 > y0)) {
    // SDL treats an empty clip as "no clip"; draw nothing instead.
    clippedOut_ = true;
    return;
  }
  SDL_Rect sr{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderSetClipRect(renderer_, &sr);
  hasClip_ = true;
  clipX0_ = x0, clipY0_ = y0, clipX1_ = x1, clipY1_ = y1;
}

TTF_Font* SdlRenderer::Font(const TextStyle& style) {
  if (!TTF_WasInit() || style.fontFile.empty() || style.pixelSize <= 0) return nullptr;
  FontKey key{style.fontFile, std::min(style.pixelSize, 1024), style.bold};
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    it->second.lastUsed = frame_;
    return it->second.font;
  }
  std::error_code ec;
  if (auto it = fontFailed_.find(key); it != fontFailed_.end()) {
    if (!it->second || !std::filesystem::exists(style.fontFile, ec)) return nullptr;
    fontFailed_.erase(it);
  }
  TTF_Font* f = TTF_OpenFont(style.fontFile.c_str(), std::get<1>(key));
  if (!f) {
    Log::Warn("Cannot open font " + style.fontFile + ": " + TTF_GetError());
    fontFailed_[key] = !std::filesystem::exists(style.fontFile, ec);
    return nullptr;
  }
  TTF_SetFontStyle(f, style.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_[key] = FontEntry{f, frame_};
  return f;
}

std::shared_ptr<Texture> SdlRenderer::RenderText(const TextStyle& style, const std::string& utf8) {
  if (utf8.empty()) return nullptr;
  auto key = std::make_tuple(style.fontFile, style.pixelSize, style.bold, utf8);
  if (auto it = textCache_.find(key); it != textCache_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture;
  }
  TTF_Font* f = Font(style);
  if (!f) return nullptr;
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) {
    Log::Warn(std::string("Cannot render text: ") + TTF_GetError());
    return nullptr;
  }
  SDL_Surface* native = SDL_ConvertSurfaceFormat(s, kNativeFormat, 0);
  SDL_FreeSurface(s);
  if (!native) return nullptr;
  int w = native->w, h = native->h;
  auto kept = std::make_shared<ArgbImage>();
  kept->width = w;
  kept->height = h;
  kept->pixels.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    std::memcpy(&kept->pixels[static_cast<std::size_t>(y) * w], static_cast<std::uint8_t*>(native->pixels) + y * native->pitch,
                static_cast<std::size_t>(w) * 4);
  SDL_FreeSurface(native);
  auto tex = WrapPixels(std::move(kept));
  if (!tex) return nullptr;
  textCache_[key] = TextEntry{tex, frame_};
  return tex;
}

Vec2 SdlRenderer::MeasureText(const TextStyle& style, const std::string& utf8) {
  TTF_Font* f = Font(style);
  if (!f) return {0, 0};
  int w = 0, h = 0;
  if (!utf8.empty()) TTF_SizeUTF8(f, utf8.c_str(), &w, &h);
  return {static_cast<float>(w), static_cast<float>(TTF_FontLineSkip(f))};
}

PixelImage SdlRenderer::ReadPixels() {
  PixelImage img;
  Vec2 size = OutputSize();
  img.width = static_cast<int>(size.x);
  img.height = static_cast<int>(size.y);
  img.rgba.resize(static_cast<std::size_t>(img.width) * img.height * 4);
  // The kept frame is the last finished one, whatever the window's buffers hold.
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  const bool fromKept = kept_ && keptWhole_ && keptW_ == img.width && keptH_ == img.height;
  if (fromKept) SDL_SetRenderTarget(renderer_, kept_);
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), img.width * 4) != 0) {
    Log::Warn(std::string("ReadPixels failed: ") + SDL_GetError());
    img = PixelImage{};
  }
  if (fromKept) SDL_SetRenderTarget(renderer_, previous);
  ApplyClip();
  return img;
}

bool SdlRenderer::BeginKeptFrame(const std::optional<Rect>& area, Color clear) {
  keptClipped_ = false;
  recording_ = false;
  recorded_.clear();
  showArea_.reset();
  if (surface_ || keptFailed_) return false;
  if (software_) return BeginSoftwareWindowFrame(area, clear);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (!kept_ || w != keptW_ || h != keptH_) {
    if (kept_) SDL_DestroyTexture(kept_);
    kept_ = SDL_RenderTargetSupported(renderer_)
                ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h)
                : nullptr;
    keptW_ = w, keptH_ = h;
    keptWhole_ = false;
    if (!kept_) {
      Log::Info("The window's frames are not kept (no render target); every frame is drawn whole");
      keptFailed_ = true;
      return false;
    }
    // Copied 1:1 and whole: no blending, no filtering.
    SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(kept_, SDL_ScaleModeNearest);
  }
  if (SDL_SetRenderTarget(renderer_, kept_) != 0) {
    keptFailed_ = true;
    return false;
  }
  if (!area || !keptWhole_) {
    Clear(clear);
    keptWhole_ = true;
    return true;
  }
  int x0 = std::max(0, static_cast<int>(std::floor(area->x))), y0 = std::max(0, static_cast<int>(std::floor(area->y)));
  int x1 = std::min(w, static_cast<int>(std::ceil(area->x + area->w))), y1 = std::min(h, static_cast<int>(std::ceil(area->y + area->h)));
  const Rect px{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(std::max(0, x1 - x0)),
                static_cast<float>(std::max(0, y1 - y0))};
  keptClipped_ = true;  // before the push: the area is told from the scene's clips
  PushClip(px);
  SDL_Color c = ToSdl(clear);
  SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderFillRect(renderer_, &r);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

// The window's surface is the kept frame: it keeps its pixels between frames, and an
// area redrawn alone is all that has to reach the screen.
bool SdlRenderer::BeginSoftwareWindowFrame(const std::optional<Rect>& area, Color clear) {
  if (!window_) return false;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w != keptW_ || h != keptH_) keptWhole_ = false;
  keptW_ = w, keptH_ = h;
  if (!area || !keptWhole_) {
    Clear(clear);
    keptWhole_ = true;
    return true;
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(area->x))), y0 = std::max(0, static_cast<int>(std::floor(area->y)));
  const int x1 = std::min(w, static_cast<int>(std::ceil(area->x + area->w))),
            y1 = std::min(h, static_cast<int>(std::ceil(area->y + area->h)));
  SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  keptClipped_ = true;  // before the push: the area is told from the scene's clips
  PushClip(Rect{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)});
  const SDL_Color c = ToSdl(clear);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderFillRect(renderer_, &r);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  showArea_ = ShowArea{r.x, r.y, r.w, r.h};
  // The area's draws are held until the frame ends, so what a later opaque picture hides
  // need not be blended first (see ReplayCovered).
  recorded_.clear();
  recording_ = true;
  return true;
}

void SdlRenderer::EndKeptFrame() {
  if (software_) {
    if (recording_) ReplayCovered();
    if (keptClipped_) PopClip();
    keptClipped_ = false;
    return;
  }
  if (!kept_ || SDL_GetRenderTarget(renderer_) != kept_) return;
  if (keptClipped_) PopClip();
  keptClipped_ = false;
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderCopy(renderer_, kept_, nullptr, nullptr);
  ApplyClip();
}

void SdlRenderer::Settle() {
  if (scaleCache_.DropUnusedFor(kSettledKeepFrames) == 0) return;
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

void SdlRenderer::Present() {
  if (showArea_ && window_) {
    // Only the area redrawn goes to the screen; the rest of the window is unchanged.
    SDL_RenderFlush(renderer_);
    const SDL_Rect r{showArea_->x, showArea_->y, showArea_->w, showArea_->h};
    if (SDL_UpdateWindowSurfaceRects(window_, &r, 1) != 0) SDL_RenderPresent(renderer_);
  } else {
    SDL_RenderPresent(renderer_);
  }
  showArea_.reset();
  ++frame_;
  scaleCache_.EndFrame();
  for (auto it = stretchCache_.begin(); it != stretchCache_.end();) {
    if (it->second.source.expired() || frame_ - it->second.lastUsed > kTextKeepFrames) {
      stretchBytes_ -= it->second.image.Bytes();
      it = stretchCache_.erase(it);
    } else {
      ++it;
    }
  }
  // A font not asked for lately closes (its glyph caches go with it); it opens again
  // when wanted. Text textures are pixels of their own and never need their font.
  for (auto it = fonts_.begin(); it != fonts_.end();) {
    if (frame_ - it->second.lastUsed > kFontKeepFrames) {
      TTF_CloseFont(it->second.font);
      it = fonts_.erase(it);
    } else {
      ++it;
    }
  }
  // A text texture that nothing but the cache holds, and that has not been asked for
  // lately, goes; labels showing it keep it alive through their own reference.
  for (auto it = textCache_.begin(); it != textCache_.end();) {
    if (it->second.texture.use_count() == 1 && frame_ - it->second.lastUsed > kTextKeepFrames)
      it = textCache_.erase(it);
    else
      ++it;
  }
}

bool SdlRenderer::SavePng(const std::filesystem::path& file) { return engine::SavePng(ReadPixels(), file); }

}  // namespace engine
