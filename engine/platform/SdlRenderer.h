#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/platform/ScaleCache.h"
#include "engine/render/Renderer.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Window;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class SdlTexture;

// IRenderer over SDL_Renderer: either a window's renderer or the software renderer on
// an off-screen surface (the headless target, and wherever pixels are compared).
class SdlRenderer final : public IRenderer {
 public:
  // Software renderer drawing into a width x height RGBA surface. Null on failure.
  static std::unique_ptr<SdlRenderer> CreateHeadless(int width, int height);
  // Renderer of an existing window; software when `software` is set. Null on failure.
  static std::unique_ptr<SdlRenderer> CreateForWindow(SDL_Window* window, bool software = false, bool vsync = false);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  bool IsHeadless() const { return surface_ != nullptr; }
  // Headless only: a new surface of that size (contents cleared).
  bool Resize(int width, int height);

  Vec2 OutputSize() const override;
  void Clear(Color color) override;
  std::shared_ptr<Texture> CreateTexture(const PixelImage& image) override;
  void DrawQuad(const Texture& texture, Rect uv, const Vec2 corners[4], Color tint) override;
  void FillQuad(const Vec2 corners[4], Color color) override;
  void PushClip(Rect pixels) override;
  void PopClip() override;
  std::shared_ptr<Texture> RenderText(const TextStyle& style, const std::string& utf8) override;
  Vec2 MeasureText(const TextStyle& style, const std::string& utf8) override;
  // The kept frame where there is one; else, for a window, call before Present: the
  // back buffer is undefined afterwards.
  PixelImage ReadPixels() override;

  // A window renderer keeps each frame (a software one in the window's surface, a GPU one
  // in a texture), so a frame in which one area changed redraws that area alone, clipped
  // to it. BeginKeptFrame clears the target (the area only, when one is given and the
  // kept frame is whole) and returns false where nothing is kept (headless): the caller
  // then clears and draws as usual.
  bool BeginKeptFrame(const std::optional<Rect>& area, Color clear);
  // Ends the frame: a kept texture is copied onto the window; before Present or ReadPixels.
  void EndKeptFrame();
  // The next kept frame redraws everything (the window was resized or lost its textures).
  void ForgetKeptFrame() { keptWhole_ = false; }
  // Shows the frame and lets go of text textures nothing has used for a while.
  void Present();
  bool SavePng(const std::filesystem::path& file);

  std::size_t CachedTextCount() const { return textCache_.size(); }
  std::size_t OpenFontCount() const { return fonts_.size(); }
  // Frames an unreferenced text texture survives without being asked for again.
  static constexpr int kTextKeepFrames = 120;
  // The same for an open font: fitting a label tries many sizes, and a label drawn keeps
  // its text texture, not its font, so a font is wanted again only when a text changes.
  // Long enough that the menu's way into a deal finds the deal's labels' fonts still open.
  static constexpr int kFontKeepFrames = 300;

  // Pictures drawn well below their size (under this fraction of the source region in
  // either axis) come from a box-filtered copy at about the drawn size: crisper than
  // linear sampling and far fewer texels for the software rasteriser to touch.
  static constexpr float kPrescaleBelow = 0.7f;
  // Frames in a row a drawn size must stay the same before it gets an exact copy rather
  // than sharing the nearest coarse size.
  static constexpr int kSteadyFrames = 3;
  static constexpr float kBorrowRatio = 1.2f;  // how far a borrowed copy's size may be off
  const ScaleCache& PrescaleCache() const { return scaleCache_; }
  // The picture has gone still: the scaled copies only its finished animations drew
  // (tween sizes, screens gone) are let go, and their pages handed back to the system.
  // A still frame's area redraws use what its last frames drew, which stays.
  static constexpr int kSettledKeepFrames = 30;
  void Settle();
  void SetPrescaleBudget(std::size_t bytes) { scaleCache_.SetBudget(bytes); }

 private:
  SdlRenderer() = default;
  void Init();
  TTF_Font* Font(const TextStyle& style);
  void ApplyClip();
  ScaleCache::Entry* PrescaledCopy(const SdlTexture& t, Rect uv, int width, int height);
  SDL_Texture* CopyTexture(ScaleCache::Entry& e);
  // A texture over converted pixels (kept for the software rasteriser).
  std::shared_ptr<SdlTexture> WrapPixels(std::shared_ptr<ArgbImage> kept);
  void DrawSdl(SDL_Texture* texture, int texW, int texH, bool opaque, Rect uv, const Vec2 corners[4], Color tint,
               const SDL_Rect* upright);
  // The surface upright draws may write straight into, or null; `turned` for rasterised quads.
  SDL_Surface* DirectTarget(bool turned = false);
  // Upright picture region drawn stretched: SDL's linear stretch made once and kept,
  // then blitted 1:1. False when it cannot be (the caller lets SDL draw it).
  bool StretchDirect(const SdlTexture& t, Rect uv, const SDL_Rect& dst, Color tint);
  // The same from `copy`, a scaled copy of the region uv, when it is given.
  bool StretchDirect(const SdlTexture& t, Rect uv, const ArgbImage* copy, const SDL_Rect& dst, Color tint);
  bool FillUniform(const SdlTexture& t, Rect uv, const SDL_Rect& dst, Color tint);
  // 1:1 upright picture drawn straight into the headless surface; false when it cannot be.
  bool BlitDirect(const ArgbImage& image, bool opaque, Rect uv, const SDL_Rect& dst, Color tint);

  // True when no part of the quad can fall inside the current clip.
  bool OutsideClip(const Vec2 corners[4]) const;
  bool BeginSoftwareWindowFrame(const std::optional<Rect>& area, Color clear);
  // A software window's area frame is held as a list of draws and run at its end, where
  // the draws before the largest opaque picture leave out what it covers.
  struct Recorded {
    enum class Kind { Quad, Fill, Push, Pop } kind;
    const Texture* texture;  // alive through the frame: the scene holds what it draws
    Rect uv;
    Vec2 corners[4];
    Color tint;
    Rect clip;
  };
  struct OpaqueBox {
    int x0, y0, x1, y1;  // texels, end exclusive
  };
  // A large rectangle of the texture's texels that are all fully opaque, if there is one.
  std::optional<OpaqueBox> OpaqueInside(const SdlTexture& t);
  // The pixels a recorded draw is sure to cover opaquely, if any.
  std::optional<SDL_Rect> CoverOf(const Recorded& c);
  void ReplayCovered();
  void PushFrameClip(Rect r);
  bool recording_ = false;
  bool sdlDrew_ = false;  // a draw went to SDL's own blitters since this was cleared
  std::vector<Recorded> recorded_;
  std::unordered_map<std::uint64_t, std::optional<OpaqueBox>> opaqueBoxes_;
  struct ShowArea {
    int x = 0, y = 0, w = 0, h = 0;
  };

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Window* window_ = nullptr;  // the window drawn to, if any
  SDL_Texture* kept_ = nullptr;
  std::optional<ShowArea> showArea_;  // the one area the frame under way changed
  int keptW_ = 0, keptH_ = 0;
  bool keptWhole_ = false;    // kept_ holds a whole frame
  bool keptClipped_ = false;  // the frame under way pushed its area as a clip
  bool keptFailed_ = false;   // this renderer cannot keep frames
  // Textures hold a weak copy; once the renderer is gone they must not free themselves.
  std::shared_ptr<SDL_Renderer*> alive_;
  std::vector<Rect> clips_;
  // The same stack without the kept frame's area (nullopt: the scene clips nothing).
  std::vector<std::optional<Rect>> sceneClips_;
  bool clippedOut_ = false;
  int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
  bool hasClip_ = false;
  ScaleCache scaleCache_;
  bool ttfOwned_ = false;
  bool software_ = false;

  using FontKey = std::tuple<std::string, int, bool>;
  struct FontEntry {
    TTF_Font* font = nullptr;
    std::int64_t lastUsed = 0;
  };
  std::map<FontKey, FontEntry> fonts_;
  // Fonts that would not open, and whether their file was missing then: a missing file
  // is tried again once it is there (a browser fetches some fonts after the start).
  std::map<FontKey, bool> fontFailed_;
  struct TextEntry {
    std::shared_ptr<Texture> texture;
    std::int64_t lastUsed = 0;
  };
  std::map<std::tuple<std::string, int, bool, std::string>, TextEntry> textCache_;
  std::int64_t frame_ = 0;

  struct StretchKey {
    std::uint64_t source = 0;
    int x = 0, y = 0, w = 0, h = 0, width = 0, height = 0;
    int copyW = 0, copyH = 0;  // size of the scaled copy of the region stretched; 0: the region itself
    auto operator<=>(const StretchKey&) const = default;
  };
  struct StretchEntry {
    ArgbImage image;
    std::weak_ptr<const ArgbImage> source;
    std::int64_t lastUsed = 0;
  };
  std::map<StretchKey, StretchEntry> stretchCache_;
  struct UniformKey {
    std::uint64_t source = 0;
    int x = 0, y = 0, w = 0, h = 0;
    auto operator<=>(const UniformKey&) const = default;
  };
  std::map<UniformKey, std::optional<std::uint32_t>> uniformCache_;  // the region's one colour, if it has one
  std::size_t stretchBytes_ = 0;
  // Meant for the small stretched pieces of panels; large stretches stay with SDL.
  static constexpr std::size_t kStretchBudget = 8u << 20;
  static constexpr std::size_t kStretchMaxEntry = 1u << 20;
};

}  // namespace engine
