/*
 * Turns Lottie JSON into sprites sampled at a fixed rate and plays them. Decode parses and draws
 * without a renderer, Upload makes all textures at once, and UploadOnDemand leaves that work to
 * Frame, which fills a slot when it is first asked for. The library caches animations by path and
 * can decode ahead on a worker thread, whose result Load collects. The player turns elapsed time
 * into a frame index within the chosen skin and swaps the sprite only when the picture changes.
 */
#include "engine/anim2d/VectorAnimation.h"

#include <rlottie.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/WakeUp.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Used where no renderer is given, so animations can be decoded and played without a GPU; it keeps
// its own pixels.
class CpuTexture final : public Texture {
 public:
  explicit CpuTexture(PixelImage img) : img_(std::move(img)) {}
  int Width() const override { return img_.width; }
  int Height() const override { return img_.height; }

 private:
  PixelImage img_;
};

// rlottie writes premultiplied 0xAARRGGBB words; textures take straight RGBA bytes.
void ToStraightRgba(const std::vector<std::uint32_t>& argb, std::vector<std::uint8_t>& out) {
  out.resize(argb.size() * 4);
  std::uint8_t* o = out.data();
  for (std::uint32_t p : argb) {
    std::uint32_t a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
    // Alpha 0 would divide by zero, and 255 leaves the channels as they are.
    if (a != 0 && a != 255) {
      // Adding a / 2 rounds to nearest: r = 64 at a = 128 becomes (16320 + 64) / 128 = 128. The
      // limit catches a channel larger than its alpha, such as 130 at 128, which would give 259
      // and wrap in the byte.
      r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
      g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
      b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
    }
    o[0] = static_cast<std::uint8_t>(r);
    o[1] = static_cast<std::uint8_t>(g);
    o[2] = static_cast<std::uint8_t>(b);
    o[3] = static_cast<std::uint8_t>(a);
    o += 4;
  }
}

// One frame of the document, in straight RGBA; `buffer` is scratch space of width x height.
PixelImage DrawFrame(rlottie::Animation& anim, int width, int height, std::size_t frame,
                     std::vector<std::uint32_t>& buffer) {
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  buffer.assign(w * h, 0u);
  rlottie::Surface surface(buffer.data(), w, h, w * 4);
  anim.renderSync(frame, surface);
  PixelImage img;
  img.width = width;
  img.height = height;
  ToStraightRgba(buffer, img.rgba);
  return img;
}

// Covers the pixel bytes only, not the size. That is enough for frames of one document, which
// share one size, and callers still compare the pixels when hashes match.
std::size_t Hash(const PixelImage& img) {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(img.rgba.data()), img.rgba.size()));
}

bool PositiveNumber(const nlohmann::json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_number() && it->get<double>() > 0;
}

std::string Quote(std::string_view s) {
  std::string q;
  q.reserve(s.size() + 2);
  q.push_back('"');
  q.append(s);
  q.push_back('"');
  return q;
}

void WarnRefused(std::string_view what, const std::string& why) {
  Log::Warn("VectorAnimation: " + Quote(what) + " refused: " + why);
}

}  // namespace

// Needs no renderer, so it can run on a worker thread. A refusal returns null and puts the reason
// in error when that is given. With framesWhenShown it keeps the open document and a list of
// source frames instead of drawing any picture.
std::unique_ptr<VectorAnimation::Decoded> VectorAnimation::Decode(const std::string& json, float sampleFps,
                                                                 std::string* error, bool framesWhenShown) {
  auto refuse = [error](const std::string& why) -> std::unique_ptr<Decoded> {
    if (error) *error = why;
    return nullptr;
  };
  if (!(sampleFps > 0 && sampleFps <= 120)) return refuse("sampling rate out of range");
  // Checked here before rlottie sees it: the sizes decide how much memory the frames take.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return refuse("not a JSON object");
  if (!PositiveNumber(doc, "w") || !PositiveNumber(doc, "h") || !PositiveNumber(doc, "fr") ||
      !doc.contains("op") || !doc["op"].is_number())
    return refuse("missing or bad w, h, fr or op");
  double w = doc["w"].get<double>(), h = doc["h"].get<double>();
  if (w > kMaxSide || h > kMaxSide) return refuse("larger than " + std::to_string(kMaxSide) + " pixels");

  auto anim = rlottie::Animation::loadFromData(json, std::string(), "", /*cachePolicy=*/false);
  if (!anim) return refuse("rlottie cannot read it");
  std::size_t aw = 0, ah = 0;
  anim->size(aw, ah);
  const double sourceFps = anim->frameRate();
  const std::size_t sourceFrames = anim->totalFrame();
  if (aw == 0 || ah == 0 || sourceFrames == 0 || !(sourceFps > 0)) return refuse("no frames");
  const double duration = sourceFrames / sourceFps;
  // 60 source frames at 30 fps last 2 s, which at a sampling rate of 24 gives 48 frames; a very
  // short document still gets one.
  const int count = std::max(1, static_cast<int>(std::lround(duration * sampleFps)));
  if (count > kMaxFrames) return refuse("more than " + std::to_string(kMaxFrames) + " frames");

  auto out = std::make_unique<Decoded>();
  if (auto nm = doc.find("nm"); nm != doc.end() && nm->is_string()) out->name = nm->get<std::string>();
  out->width = static_cast<int>(aw);
  out->height = static_cast<int>(ah);
  out->sampleFps = sampleFps;

  auto toSampled = [&](double sourceFrame) {
    // The upper limit is count and not count - 1, because a marker's end is exclusive: one
    // reaching the end of the document must cover the last frame.
    return std::clamp(static_cast<int>(std::lround(sourceFrame / sourceFps * sampleFps)), 0, count);
  };
  for (const auto& [name, start, end] : anim->markers()) {
    Skin s;
    s.name = name;
    // Keeps every skin within the sampled frames with at least one frame. With 48 samples, a
    // marker at the very end starts at min(48, 47) = 47 and gets length 1; one whose end is not
    // after its start also gets 1.
    s.firstFrame = std::min(toSampled(start), count - 1);
    s.frameCount = std::max(1, toSampled(end) - s.firstFrame);
    s.frameCount = std::min(s.frameCount, count - s.firstFrame);
    out->skins.push_back(std::move(s));
  }

  auto sourceFrame = [&](int i) {
    // Rounding can point past the last source frame: 60 frames at 30 fps sampled at 120 give 59.75
    // for i = 239, which rounds to 60 and is capped at 59.
    return std::min<std::size_t>(
        sourceFrames - 1, static_cast<std::size_t>(std::lround(i / static_cast<double>(sampleFps) * sourceFps)));
  };
  if (framesWhenShown) {
    for (int i = 0; i < count; ++i) out->sourceFrames.push_back(sourceFrame(i));
    out->document = std::shared_ptr<rlottie::Animation>(std::move(anim));
    return out;
  }
  std::vector<std::uint32_t> buffer(aw * ah);
  // Distinct frames by content hash; equal hashes are confirmed on the pixels.
  std::unordered_multimap<std::size_t, int> seen;
  out->frameToUnique.reserve(count);
  for (int i = 0; i < count; ++i) {
    PixelImage img = DrawFrame(*anim, out->width, out->height, sourceFrame(i), buffer);
    std::size_t hash = Hash(img);
    int match = -1;
    auto [lo, hi] = seen.equal_range(hash);
    for (auto it = lo; it != hi && match < 0; ++it)
      if (out->unique[static_cast<std::size_t>(it->second)].rgba == img.rgba) match = it->second;
    // Pictures A, B, A end up as unique {A, B} and frameToUnique {0, 1, 0}, so a repeated picture
    // costs one texture.
    if (match < 0) {
      match = static_cast<int>(out->unique.size());
      out->unique.push_back(std::move(img));
      seen.emplace(hash, match);
    }
    out->frameToUnique.push_back(match);
  }
  return out;
}

std::shared_ptr<VectorAnimation> VectorAnimation::Shell(const Decoded& d) {
  auto out = std::make_shared<VectorAnimation>();
  out->name_ = d.name;
  out->skins_ = d.skins;
  out->width_ = d.width;
  out->height_ = d.height;
  out->sampleFps_ = d.sampleFps;
  return out;
}

// Makes every texture at once and gives up with null at the first that fails. Sprites are built in
// the order of d.unique, so frameToUnique can index them, and repeated pictures share one sprite.
std::shared_ptr<VectorAnimation> VectorAnimation::Upload(const Decoded& d, IRenderer* renderer, float pixelsPerUnit) {
  auto out = Shell(d);
  std::vector<std::shared_ptr<Sprite>> sprites;
  for (const PixelImage& img : d.unique) {
    std::shared_ptr<Texture> tex = renderer ? renderer->CreateTexture(img) : std::make_shared<CpuTexture>(img);
    if (!tex) return nullptr;
    out->unique_.push_back(tex);
    sprites.push_back(Sprite::FromTexture(tex, pixelsPerUnit));
  }
  for (int u : d.frameToUnique) out->frames_.push_back(sprites[static_cast<std::size_t>(u)]);
  return out;
}

std::shared_ptr<VectorAnimation> VectorAnimation::FromJson(const std::string& json, std::string_view what,
                                                           IRenderer* renderer, float sampleFps,
                                                           float pixelsPerUnit) {
  std::string why;
  auto decoded = Decode(json, sampleFps, &why);
  auto anim = decoded ? Upload(*decoded, renderer, pixelsPerUnit) : nullptr;
  if (!anim) WarnRefused(what, decoded ? "texture creation failed" : why);
  return anim;
}

std::shared_ptr<VectorAnimation> VectorAnimation::FromFile(const std::filesystem::path& file, IRenderer* renderer,
                                                           float sampleFps, float pixelsPerUnit) {
  auto json = ReadFileText(file);
  if (!json) {
    Log::Warn("VectorAnimation: cannot read " + file.string());
    return nullptr;
  }
  return FromJson(*json, file.string(), renderer, sampleFps, pixelsPerUnit);
}

const VectorAnimation::Skin* VectorAnimation::FindSkin(std::string_view name) const {
  for (const auto& s : skins_)
    if (s.name == name) return &s;
  return nullptr;
}

std::shared_ptr<VectorAnimation> VectorAnimation::UploadOnDemand(std::unique_ptr<Decoded> d, IRenderer* renderer,
                                                                 float pixelsPerUnit) {
  if (!d) return nullptr;
  // Frame indexes these lists without checking them, so an animation without frames is refused
  // here.
  if (d->document ? d->sourceFrames.empty() : d->unique.empty() || d->frameToUnique.empty()) return nullptr;
  auto out = Shell(*d);
  out->frames_.resize(d->document ? d->sourceFrames.size() : d->frameToUnique.size());
  out->unique_.resize(d->unique.size());
  // Later Frame calls use this raw pointer, so the renderer has to outlive the frames still to be
  // made.
  out->renderer_ = renderer;
  out->pixelsPerUnit_ = pixelsPerUnit;
  // Moved last, because the lines above still read d.
  out->onDemand_ = std::move(d);
  return out;
}

// Creates the sprite on first request and returns the stored one afterwards. Out-of-range indexes
// are clamped. If the texture cannot be created it returns the shared empty pointer and leaves the
// slot empty, so the next call tries again.
const std::shared_ptr<Sprite>& VectorAnimation::Frame(int i) const {
  static const std::shared_ptr<Sprite> kNone;
  if (frames_.empty()) return kNone;
  const auto f = static_cast<std::size_t>(std::clamp(i, 0, FrameCount() - 1));
  if (!frames_[f] && onDemand_ && onDemand_->document) {
    // Drawn now; a picture equal to one drawn before (by hash, confirmed on the pixels of
    // that one drawn again) shares its sprite, as frames decoded ahead do.
    Decoded& d = *onDemand_;
    std::vector<std::uint32_t> buffer;
    PixelImage img = DrawFrame(*d.document, d.width, d.height, d.sourceFrames[f], buffer);
    const std::size_t hash = Hash(img);
    std::shared_ptr<Sprite> sprite;
    // The pixels are not kept here after upload, so a hash match is confirmed by drawing the
    // earlier frame again, which costs time only when hashes agree.
    for (const auto& [h, shown] : drawn_)
      if (h == hash &&
          DrawFrame(*d.document, d.width, d.height, d.sourceFrames[static_cast<std::size_t>(shown)], buffer).rgba ==
              img.rgba) {
        sprite = frames_[static_cast<std::size_t>(shown)];
        break;
      }
    if (!sprite) {
      std::shared_ptr<Texture> tex = renderer_ ? renderer_->CreateTexture(img) : std::make_shared<CpuTexture>(std::move(img));
      if (!tex) return kNone;
      unique_.push_back(tex);
      drawn_.emplace_back(hash, static_cast<int>(f));
      sprite = Sprite::FromTexture(tex, pixelsPerUnit_);
    }
    // Sampling faster than the source repeats source frames: 30 fps sampled at 120 maps samples 0
    // and 1 both to source frame 0. Filling those slots now saves drawing them.
    for (std::size_t k = 0; k < frames_.size(); ++k)
      if (d.sourceFrames[k] == d.sourceFrames[f]) frames_[k] = sprite;
  } else if (!frames_[f] && onDemand_) {
    const auto u = static_cast<std::size_t>(onDemand_->frameToUnique[f]);
    if (!unique_[u]) {
      PixelImage& img = onDemand_->unique[u];
      unique_[u] = renderer_ ? renderer_->CreateTexture(img) : std::make_shared<CpuTexture>(img);
      if (!unique_[u]) return kNone;
      img = PixelImage{};  // the texture holds it now
    }
    auto sprite = Sprite::FromTexture(unique_[u], pixelsPerUnit_);
    // Every sampled frame showing this picture shares the sprite.
    for (std::size_t k = 0; k < frames_.size(); ++k)
      if (static_cast<std::size_t>(onDemand_->frameToUnique[k]) == u) frames_[k] = sprite;
  }
  return frames_[f];
}

int VectorAnimation::UploadedTextureCount() const {
  return static_cast<int>(std::count_if(unique_.begin(), unique_.end(), [](const auto& t) { return t != nullptr; }));
}

// Adds textures already made and pixels still waiting for one. Frame empties a picture's pixels
// once they are uploaded, so they are not counted twice.
std::size_t VectorAnimation::Bytes() const {
  std::size_t total = 0;
  for (const auto& t : unique_)
    if (t) total += t->Bytes();
  if (onDemand_)
    for (const PixelImage& img : onDemand_->unique) total += img.rgba.size();
  return total;
}

// ---------------------------------------------------------------------------------------

VectorAnimationLibrary::VectorAnimationLibrary(const Resources& resources, IRenderer* renderer, float sampleFps,
                                               bool framesWhenShown)
    : resources_(resources), renderer_(renderer), sampleFps_(sampleFps), framesWhenShown_(framesWhenShown) {}

VectorAnimationLibrary::~VectorAnimationLibrary() {
  // A worker still rendering must finish before what it reads goes away.
  for (auto& [path, p] : pending_)
    if (p.decoded.valid()) p.decoded.wait();
}

// Starts decoding in the background. A missing or unreadable file is passed over silently here,
// since Load will look for it again and warn.
void VectorAnimationLibrary::Prefetch(std::string_view path) {
  std::string key(path);
  if (cache_.count(key) || pending_.count(key)) return;
  auto file = resources_.Resolve(path, {".json"});
  auto json = file ? ReadFileText(*file) : std::nullopt;
  if (!json) return;
  auto error = std::make_shared<std::string>();
  // The worker gets its own copies of the text and settings and shares only error, which Load
  // reads after get() has returned, so no lock is needed.
  auto decoded = std::async(std::launch::async, [json = std::move(*json), fps = sampleFps_, error,
                                                 lazy = framesWhenShown_] {
    return VectorAnimation::Decode(json, fps, error.get(), lazy);
  });
  pending_.emplace(std::move(key), Pending{file->string(), std::move(decoded), std::move(error)});
}

// Looks in the cache, then for a running prefetch, then decodes on the calling thread. Failures
// are not cached, so a later Load tries again from the file.
std::shared_ptr<VectorAnimation> VectorAnimationLibrary::Load(std::string_view path) {
  std::string key(path);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  if (auto it = pending_.find(key); it != pending_.end()) {
    Pending p = std::move(it->second);
    // Taken out before waiting, so a failed prefetch leaves no used-up future behind.
    pending_.erase(it);
    std::unique_ptr<VectorAnimation::Decoded> decoded = p.decoded.get();
    // Noted now because decoded is moved away on the next line.
    const bool wasDecoded = decoded != nullptr;
    std::shared_ptr<VectorAnimation> anim = VectorAnimation::UploadOnDemand(std::move(decoded), renderer_);
    if (!anim) WarnRefused(p.what, wasDecoded ? "texture creation failed" : *p.error);
    if (anim) cache_.emplace(std::move(key), anim);
    return anim;
  }
  auto file = resources_.Resolve(path, {".json"});
  if (!file) {
    Log::Warn("VectorAnimation: no animation at " + Quote(path));
    return nullptr;
  }
  std::shared_ptr<VectorAnimation> anim;
  if (framesWhenShown_) {
    auto json = ReadFileText(*file);
    std::string why = "cannot read it";
    auto decoded = json ? VectorAnimation::Decode(*json, sampleFps_, &why, true) : nullptr;
    anim = VectorAnimation::UploadOnDemand(std::move(decoded), renderer_);
    if (!anim) WarnRefused(file->string(), why);
  } else {
    anim = VectorAnimation::FromFile(*file, renderer_, sampleFps_);
  }
  if (anim) cache_.emplace(std::move(key), anim);
  return anim;
}

void VectorAnimationLibrary::Put(std::string_view path, std::shared_ptr<VectorAnimation> animation) {
  // Replaces an entry already there. It also wins over a prefetch still pending, because Load
  // checks the cache first.
  if (animation) cache_[std::string(path)] = std::move(animation);
}

int VectorAnimationLibrary::ReleaseUnused() {
  int freed = 0;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second.use_count() == 1) {
      it = cache_.erase(it);
      ++freed;
    } else {
      ++it;
    }
  }
  return freed;
}

// ---------------------------------------------------------------------------------------

void VectorAnimationPlayer::SetAnimation(std::shared_ptr<VectorAnimation> animation) {
  animation_ = std::move(animation);
  playing_ = false;
  first_ = 0;
  // Never 0, because Update takes the frame modulo this count when looping.
  count_ = animation_ ? std::max(1, animation_->FrameCount()) : 1;
  elapsedMicros_ = 0;
  ShowFrame(0);
}

bool VectorAnimationPlayer::Play(std::string_view animationName, bool loop) {
  if (!animation_) {
    Log::Warn("VectorAnimationPlayer: no animation to play as " + Quote(animationName));
    return false;
  }
  // The document holds one animation, so the name only has to match; the range chosen by SetSkin
  // is kept.
  if (animation_->Name() != animationName) {
    Log::Warn("VectorAnimationPlayer: no animation named " + Quote(animationName) + " (it is " +
              Quote(animation_->Name()) + ")");
    return false;
  }
  loop_ = loop;
  playing_ = true;
  elapsedMicros_ = 0;
  ShowFrame(0);
  return true;
}

bool VectorAnimationPlayer::SetSkin(std::string_view skin) {
  const VectorAnimation::Skin* s = animation_ ? animation_->FindSkin(skin) : nullptr;
  if (!s) {
    Log::Warn("VectorAnimationPlayer: no skin " + Quote(skin));
    return false;
  }
  // playing_ and loop_ are left alone: a running animation goes on in the new range, from its
  // first frame.
  first_ = s->firstFrame;
  count_ = s->frameCount;
  elapsedMicros_ = 0;
  ShowFrame(0);
  return true;
}

void VectorAnimationPlayer::Update() {
  if (!playing_ || !animation_) return;
  elapsedMicros_ += static_cast<std::int64_t>(world().Time().DeltaMicros() * static_cast<double>(timeScale));
  // A negative timeScale runs the clock back, but no further than the first frame.
  if (elapsedMicros_ < 0) elapsedMicros_ = 0;
  std::int64_t frame = static_cast<std::int64_t>(elapsedMicros_ * static_cast<double>(animation_->SampleFps()) / 1e6);
  if (loop_) {
    // Keep the clock bounded so a long-running loop never loses precision.
    std::int64_t cycle = static_cast<std::int64_t>(count_ * 1e6 / animation_->SampleFps());
    // With 12 frames at 24 fps a cycle is 500000 us: elapsed 620000 gives frame 14, wrapped to 2,
    // and the clock becomes 120000, which is frame 2 again.
    if (cycle > 0 && elapsedMicros_ >= cycle) elapsedMicros_ %= cycle;
    frame %= count_;
  } else if (frame >= count_) {
    frame = count_ - 1;
    playing_ = false;
  }
  ShowFrame(static_cast<int>(frame));
  // The loop may sleep until the next sampled frame is due.
  if (playing_ && timeScale > 0) {
    const double period = 1e6 / static_cast<double>(animation_->SampleFps());
    const double into = static_cast<double>(elapsedMicros_);
    // At 24 fps and 100000 us the period is 41666.7, so frame 3 is due at 125000 and left is
    // 25000; a timeScale of 2 halves the wait to 12500. Rounding up avoids waking just before the
    // frame changes.
    const double left = (std::floor(into / period) + 1) * period - into;
    WakeUp::Within(static_cast<Micros>(std::ceil(left / static_cast<double>(timeScale))));
  }
}

void VectorAnimationPlayer::ShowFrame(int frame) {
  int index = first_ + frame;
  // Comparing the sprite as well as the index notices when the sprite was changed elsewhere or the
  // animation was replaced.
  if (index == current_ && sprite && animation_ && sprite == animation_->Frame(index)) return;
  current_ = index;
  // Frames that show the same picture share a sprite: nothing to redraw.
  std::shared_ptr<Sprite> next = animation_ ? animation_->Frame(index) : nullptr;
  if (next && next == sprite) return;
  SetSprite(std::move(next));
}

}  // namespace engine
