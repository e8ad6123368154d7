#pragma once
// Vector (Lottie) animations played from textures: rlottie renders every sampled frame
// once when the animation loads, so playing it costs no more than drawing a picture.
//
//   VectorAnimationLibrary anims(resources, renderer);          // 10 fps sampling
//   auto back = anims.Load("cards/pack_0/back/animation/skeleton_SkeletonData");
//   auto& player = obj->AddComponent<VectorAnimationPlayer>();
//   player.SetAnimation(back);
//   player.Play("animation", /*loop=*/true);
#include <cstddef>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace rlottie {
class Animation;
}

namespace engine {

class Resources;

class VectorAnimation {
 public:
  static constexpr float kDefaultSampleFps = 10.0f;
  // Limits on what a document may ask for, so a hostile file cannot exhaust memory.
  static constexpr int kMaxSide = 4096;
  static constexpr int kMaxFrames = 600;

  // A named segment (a Lottie marker), in sampled frames.
  struct Skin {
    std::string name;
    int firstFrame = 0;
    int frameCount = 1;
  };

  // Parses the document and renders every frame at sampleFps. Without a renderer the
  // frames stay CPU pixels (tests, tools). Null with a log line when the document is
  // unusable; `what` names it in that line.
  static std::shared_ptr<VectorAnimation> FromJson(const std::string& json, std::string_view what,
                                                   IRenderer* renderer, float sampleFps = kDefaultSampleFps,
                                                   float pixelsPerUnit = 2.0f);
  static std::shared_ptr<VectorAnimation> FromFile(const std::filesystem::path& file, IRenderer* renderer,
                                                   float sampleFps = kDefaultSampleFps, float pixelsPerUnit = 2.0f);

  // The same in two steps, so the slow one can run on a worker thread: Decode renders the
  // frames into memory (identical ones kept once) and touches no renderer; Upload makes
  // the textures and must run where the renderer lives.
  struct Decoded {
    std::string name;
    std::vector<Skin> skins;
    int width = 0, height = 0;
    float sampleFps = kDefaultSampleFps;
    std::vector<PixelImage> unique;   // distinct frames
    std::vector<int> frameToUnique;   // per sampled frame
    // Set instead of the two above when the frames are left to be drawn when first shown:
    // the parsed document and each sampled frame's frame of it.
    std::shared_ptr<rlottie::Animation> document;
    std::vector<std::size_t> sourceFrames;
  };
  // Null with `error` set when the document is unusable (no log line: safe off the main
  // thread). With `framesWhenShown` the document is only parsed and checked: UploadOnDemand
  // then draws each frame the first time it is shown.
  static std::unique_ptr<Decoded> Decode(const std::string& json, float sampleFps, std::string* error,
                                         bool framesWhenShown = false);
  static std::shared_ptr<VectorAnimation> Upload(const Decoded& decoded, IRenderer* renderer,
                                                 float pixelsPerUnit = 2.0f);
  // Keeps the frames in memory and makes each texture when that frame is first drawn, so
  // a screen built long before it is seen costs no textures until then (nor any frame
  // memory, for a document decoded with framesWhenShown). Must be drawn
  // where the renderer lives, which must outlive it.
  static std::shared_ptr<VectorAnimation> UploadOnDemand(std::unique_ptr<Decoded> decoded, IRenderer* renderer,
                                                         float pixelsPerUnit = 2.0f);

  // The document's "nm".
  const std::string& Name() const { return name_; }
  const std::vector<Skin>& Skins() const { return skins_; }
  // Null when there is no such marker.
  const Skin* FindSkin(std::string_view name) const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  float SampleFps() const { return sampleFps_; }
  int FrameCount() const { return static_cast<int>(frames_.size()); }
  double Duration() const { return FrameCount() / static_cast<double>(sampleFps_); }
  // i is clamped into range.
  const std::shared_ptr<Sprite>& Frame(int i) const;

  // Identical frames (the still part of a loop) share one texture. Frames drawn when first
  // shown count once they have been.
  int UniqueTextureCount() const { return static_cast<int>(unique_.size()); }
  // Textures made so far (all of them unless made on demand).
  int UploadedTextureCount() const;
  std::size_t Bytes() const;

 private:
  // A new animation with the document's name, skins, size and rate; no frames yet.
  static std::shared_ptr<VectorAnimation> Shell(const Decoded& d);

  std::string name_;
  std::vector<Skin> skins_;
  int width_ = 0, height_ = 0;
  float sampleFps_ = kDefaultSampleFps;
  // Mutable for on-demand textures: made at the first Frame() that shows them.
  mutable std::vector<std::shared_ptr<Sprite>> frames_;
  mutable std::vector<std::shared_ptr<Texture>> unique_;
  mutable std::unique_ptr<Decoded> onDemand_;
  // For frames drawn when first shown: each distinct picture's hash and a sampled frame showing it.
  mutable std::vector<std::pair<std::size_t, int>> drawn_;
  IRenderer* renderer_ = nullptr;
  float pixelsPerUnit_ = 2.0f;
};

// Loads animations by resource path (".json" in the resource roots) and keeps them
// until ReleaseUnused finds nothing else holding them. A missing or broken file gives
// null and a log line.
class VectorAnimationLibrary {
 public:
  // With framesWhenShown every animation it loads draws each frame the first time it is
  // shown, for animations whose screens are built long before they are seen (and most are
  // never seen): they hold no frames until then.
  VectorAnimationLibrary(const Resources& resources, IRenderer* renderer,
                         float sampleFps = VectorAnimation::kDefaultSampleFps, bool framesWhenShown = false);

  VectorAnimationLibrary(const VectorAnimationLibrary&) = delete;
  VectorAnimationLibrary& operator=(const VectorAnimationLibrary&) = delete;
  ~VectorAnimationLibrary();

  void SetRenderer(IRenderer* renderer) { renderer_ = renderer; }
  std::shared_ptr<VectorAnimation> Load(std::string_view path);
  // Starts rendering the frames of an animation wanted soon on a worker thread, so a
  // later Load only makes its textures. Known or pending paths are left alone; a missing
  // file is left for Load to report.
  void Prefetch(std::string_view path);
  std::size_t PendingCount() const { return pending_.size(); }
  // For loaders that decode elsewhere (on worker threads) and hand the result in.
  bool Has(std::string_view path) const { return cache_.count(std::string(path)) > 0; }
  void Put(std::string_view path, std::shared_ptr<VectorAnimation> animation);
  float SampleFps() const { return sampleFps_; }
  IRenderer* Renderer() const { return renderer_; }
  int ReleaseUnused();
  std::size_t CachedCount() const { return cache_.size(); }

 private:
  const Resources& resources_;
  IRenderer* renderer_;
  float sampleFps_;
  bool framesWhenShown_;
  std::unordered_map<std::string, std::shared_ptr<VectorAnimation>> cache_;
  struct Pending {
    std::string what;  // the file, for log lines
    std::future<std::unique_ptr<VectorAnimation::Decoded>> decoded;
    std::shared_ptr<std::string> error;
  };
  std::unordered_map<std::string, Pending> pending_;
};

// Plays a VectorAnimation as an Image: the current frame is the picture, advanced by the
// world's frame time. Play picks the animation by its name and SetSkin a segment; the
// whole animation plays when no skin is chosen.
class VectorAnimationPlayer : public Image {
 public:
  std::unique_ptr<Component> Clone() const override { return std::make_unique<VectorAnimationPlayer>(*this); }

  // Shows the first frame; stops any playing.
  void SetAnimation(std::shared_ptr<VectorAnimation> animation);
  const std::shared_ptr<VectorAnimation>& Animation() const { return animation_; }
  // False (with a log line) when no animation is set or its name differs.
  bool Play(std::string_view animationName, bool loop = true);
  // False (with a log line) for an unknown skin; the previous segment stays.
  bool SetSkin(std::string_view skin);
  void Stop() { playing_ = false; }
  bool IsPlaying() const { return playing_; }
  bool Loops() const { return loop_; }
  // Index into the animation's frames.
  int CurrentFrame() const { return current_; }
  float timeScale = 1.0f;

 protected:
  void Update() override;

 private:
  void ShowFrame(int frame);
  std::shared_ptr<VectorAnimation> animation_;
  int first_ = 0, count_ = 1, current_ = 0;
  std::int64_t elapsedMicros_ = 0;
  bool playing_ = false;
  bool loop_ = true;
};

}  // namespace engine
