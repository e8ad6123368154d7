#include "engine/platform/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/ImageIO.h"

namespace engine {
namespace {

class SdlTexture final : public Texture {
 public:
  SdlTexture(SDL_Texture* t, int w, int h, std::weak_ptr<SDL_Renderer*> owner)
      : texture_(t), w_(w), h_(h), owner_(std::move(owner)) {}
  ~SdlTexture() override {
    // SDL already freed it with its renderer otherwise.
    if (!owner_.expired()) SDL_DestroyTexture(texture_);
  }
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  SDL_Texture* Get() const { return texture_; }
  bool opaque = false;  // every texel fully opaque: untinted draws may copy instead of blend
  bool BelongsTo(const std::shared_ptr<SDL_Renderer*>& alive) const { return owner_.lock() == alive; }

 private:
  SDL_Texture* texture_;
  int w_, h_;
  std::weak_ptr<SDL_Renderer*> owner_;
};

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }
SDL_Color ToSdl(Color c) { return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// The software blitters have fast paths for ARGB8888 onto ARGB8888 only.
constexpr Uint32 kNativeFormat = SDL_PIXELFORMAT_ARGB8888;

constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// Integer pixel rectangle of an unrotated, unflipped quad, or false.
bool AxisAligned(const Vec2 c[4], SDL_Rect& out, Vec2 snap = {0, 0}) {
  if (c[0].y != c[1].y || c[2].y != c[3].y || c[0].x != c[3].x || c[1].x != c[2].x) return false;
  if (!(c[1].x > c[0].x && c[3].y > c[0].y)) return false;
  // Size rounded on its own, so a picture at (almost) its native size stays unscaled
  // wherever it sits; scaled blits are far slower in software.
  float w = c[1].x - c[0].x, h = c[3].y - c[0].y;
  int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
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

std::unique_ptr<SdlRenderer> SdlRenderer::CreateForWindow(SDL_Window* window, bool software, bool vsync) {
  std::unique_ptr<SdlRenderer> r(new SdlRenderer());
  Uint32 flags = software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  r->renderer_ = SDL_CreateRenderer(window, -1, flags);
  if (!r->renderer_ && !software) r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r->renderer_) {
    Log::Error(std::string("Cannot create a renderer for the window: ") + SDL_GetError());
    return nullptr;
  }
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
  textCache_.clear();
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  fonts_.clear();
  alive_.reset();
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
  alive_.reset();
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
  surface_ = s;
  renderer_ = r;
  alive_ = std::make_shared<SDL_Renderer*>(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  clips_.clear();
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
  SDL_Texture* t = SDL_CreateTexture(renderer_, kNativeFormat, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (!t) {
    Log::Warn(std::string("CreateTexture failed: ") + SDL_GetError());
    return nullptr;
  }
  std::vector<std::uint8_t> native(image.rgba.size());
  SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4,
                    kNativeFormat, native.data(), image.width * 4);
  SDL_UpdateTexture(t, nullptr, native.data(), image.width * 4);
  bool opaque = true;
  for (std::size_t i = 3; i < image.rgba.size() && opaque; i += 4) opaque = image.rgba[i] == 255;
  auto tex = std::make_shared<SdlTexture>(t, image.width, image.height, alive_);
  tex->opaque = opaque;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return tex;
}

void SdlRenderer::DrawQuad(const Texture& texture, Rect uv, const Vec2 corners[4], Color tint) {
  if (clippedOut_ || !Finite(corners)) return;
  auto* t = dynamic_cast<const SdlTexture*>(&texture);
  if (!t || !t->BelongsTo(alive_)) return;  // a texture of another renderer cannot be drawn here
  SDL_Color c = ToSdl(tint);
  SDL_Rect dst;
  if (software_ && AxisAligned(corners, dst, Vec2{std::round(uv.w), std::round(uv.h)})) {
    // The software renderer rasterises geometry triangle by triangle; a plain blit of an
    // upright quad is several times faster and identical at whole pixels.
    if (dst.w <= 0 || dst.h <= 0) return;
    SDL_Rect src{static_cast<int>(std::lround(uv.x)), static_cast<int>(std::lround(uv.y)),
                 static_cast<int>(std::lround(uv.w)), static_cast<int>(std::lround(uv.h))};
    SDL_SetTextureColorMod(t->Get(), c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->Get(), c.a);
    SDL_SetTextureBlendMode(t->Get(), t->opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(renderer_, t->Get(), &src, &dst);
    return;
  }
  SDL_SetTextureColorMod(t->Get(), 255, 255, 255);
  SDL_SetTextureAlphaMod(t->Get(), 255);
  SDL_SetTextureBlendMode(t->Get(), SDL_BLENDMODE_BLEND);  // edges of a turned quad blend
  float iw = 1.0f / static_cast<float>(t->Width()), ih = 1.0f / static_cast<float>(t->Height());
  float u0 = uv.x * iw, v0 = uv.y * ih, u1 = (uv.x + uv.w) * iw, v1 = (uv.y + uv.h) * ih;
  SDL_Vertex v[4] = {
      {{corners[0].x, corners[0].y}, c, {u0, v0}},
      {{corners[1].x, corners[1].y}, c, {u1, v0}},
      {{corners[2].x, corners[2].y}, c, {u1, v1}},
      {{corners[3].x, corners[3].y}, c, {u0, v1}},
  };
  SDL_RenderGeometry(renderer_, t->Get(), v, 4, kQuadIndices, 6);
}

void SdlRenderer::FillQuad(const Vec2 corners[4], Color color) {
  if (clippedOut_ || !Finite(corners)) return;
  SDL_Color c = ToSdl(color);
  SDL_Rect dst;
  if (software_ && AxisAligned(corners, dst)) {
    if (dst.w <= 0 || dst.h <= 0) return;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, &dst);
    return;
  }
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{corners[i].x, corners[i].y}, c, {0, 0}};
  SDL_RenderGeometry(renderer_, nullptr, v, 4, kQuadIndices, 6);
}

void SdlRenderer::PushClip(Rect r) {
  if (!clips_.empty()) {
    const Rect& p = clips_.back();
    float x0 = std::max(r.x, p.x), y0 = std::max(r.y, p.y);
    float x1 = std::min(r.x + r.w, p.x + p.w), y1 = std::min(r.y + r.h, p.y + p.h);
    r = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  clips_.push_back(r);
  ApplyClip();
}

void SdlRenderer::PopClip() {
  if (clips_.empty()) {
    Log::Warn("PopClip without a matching PushClip");
    return;
  }
  clips_.pop_back();
  ApplyClip();
}

void SdlRenderer::ApplyClip() {
  clippedOut_ = false;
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
}

TTF_Font* SdlRenderer::Font(const TextStyle& style) {
  if (!TTF_WasInit() || style.fontFile.empty() || style.pixelSize <= 0) return nullptr;
  FontKey key{style.fontFile, std::min(style.pixelSize, 1024), style.bold};
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (fontFailed_.count(key)) return nullptr;
  TTF_Font* f = TTF_OpenFont(style.fontFile.c_str(), std::get<1>(key));
  if (!f) {
    Log::Warn("Cannot open font " + style.fontFile + ": " + TTF_GetError());
    fontFailed_[key] = true;
    return nullptr;
  }
  TTF_SetFontStyle(f, style.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_[key] = f;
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
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  auto tex = std::make_shared<SdlTexture>(t, w, h, alive_);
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
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), img.width * 4) != 0) {
    Log::Warn(std::string("ReadPixels failed: ") + SDL_GetError());
    img = PixelImage{};
  }
  ApplyClip();
  return img;
}

void SdlRenderer::Present() {
  SDL_RenderPresent(renderer_);
  ++frame_;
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
