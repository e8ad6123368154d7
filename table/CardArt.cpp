#include "table/CardArt.h"

#include <rlottie.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"

namespace table {

std::shared_ptr<engine::Sprite> CardArt::Front(const rules::CardData& data) const {
  if (data.IsSpecial()) {
    if (!data.SpecialCardData()) return nullptr;
    int t = static_cast<int>(data.SpecialCardData()->Type);
    return t >= 0 && t < 3 ? specialFronts[static_cast<std::size_t>(t)] : nullptr;
  }
  int suit = static_cast<int>(data.Color());
  if (suit < 0 || suit >= 4 || data.Index() < 0 || data.Index() > 12) return nullptr;
  return fronts[static_cast<std::size_t>(suit)][static_cast<std::size_t>(data.Index())];
}

CardArt CardArt::Load(engine::Resources& res, int frontPack, int backPack, engine::IRenderer* renderer) {
  CardArt art;
  const std::string f = "cards/pack_" + std::to_string(frontPack) + "/";
  const std::string b = "cards/pack_" + std::to_string(backPack) + "/";
  // Every picture in one batch, so their decoding runs in parallel.
  std::vector<std::string> paths;
  std::vector<std::shared_ptr<engine::Sprite>*> into;
  auto want = [&](std::string path, std::shared_ptr<engine::Sprite>& slot) {
    paths.push_back(std::move(path));
    into.push_back(&slot);
  };
  for (int s = 0; s < 4; ++s)
    for (int i = 0; i < 13; ++i)
      want(f + "cards/" + ToString(static_cast<rules::CardColor>(s)) + "/" + std::to_string(i),
           art.fronts[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)]);
  want(b + "back/back", art.back.still);
  want("cards/special/back", art.specialBack.still);
  const char* special[] = {"gold", "hint", "undo"};
  for (int t = 0; t < 3; ++t) want(std::string("cards/special/front_") + special[t], art.specialFronts[static_cast<std::size_t>(t)]);
  want(b + "background/bg", art.background);
  want(b + "background/frame", art.potMarker);
  want(b + "background/ace", art.acePotMarker);
  want(b + "background/reload", art.stockMarker);
  for (int s = 0; s < 4; ++s)
    want(std::string("cards/icons/") + ToString(static_cast<rules::CardColor>(s)), art.icons[static_cast<std::size_t>(s)]);
  std::vector<std::shared_ptr<engine::Sprite>> loaded = res.LoadSprites(paths);
  for (std::size_t i = 0; i < loaded.size(); ++i) *into[i] = std::move(loaded[i]);
  if (renderer) {
    auto frames = [&](const std::string& path) {
      auto file = res.Resolve(path, {".json"});
      return file ? RenderVectorFrames(file->string(), *renderer, 10, 252, 360) : nullptr;
    };
    art.back.frames = frames(b + "back/animation/skeleton_SkeletonData");
    art.specialBack.frames = frames("cards/special/animation/skeleton_SkeletonData");
  }
  return art;
}

std::shared_ptr<const std::vector<std::shared_ptr<engine::Sprite>>> RenderVectorFrames(const std::string& file,
                                                                                       engine::IRenderer& renderer,
                                                                                       int fps, int width, int height) {
  auto anim = rlottie::Animation::loadFromFile(file);
  if (!anim) {
    engine::Log::Warn("animated back unreadable: " + file);
    return nullptr;
  }
  const int count = std::max(1, static_cast<int>(std::lround(anim->duration() * fps)));
  auto out = std::make_shared<std::vector<std::shared_ptr<engine::Sprite>>>();
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int k = 0; k < count; ++k) {
    rlottie::Surface surface(argb.data(), static_cast<std::size_t>(width), static_cast<std::size_t>(height),
                             static_cast<std::size_t>(width) * 4);
    anim->renderSync(anim->frameAtPos(static_cast<double>(k) / count), surface);
    engine::PixelImage img;
    img.width = width;
    img.height = height;
    img.rgba.resize(argb.size() * 4);
    // Premultiplied ARGB words to straight RGBA bytes.
    for (std::size_t i = 0; i < argb.size(); ++i) {
      std::uint32_t p = argb[i];
      std::uint32_t a = p >> 24;
      auto un = [a](std::uint32_t c) { return static_cast<std::uint8_t>(a ? std::min<std::uint32_t>(255, c * 255 / a) : 0); };
      img.rgba[i * 4 + 0] = un((p >> 16) & 0xff);
      img.rgba[i * 4 + 1] = un((p >> 8) & 0xff);
      img.rgba[i * 4 + 2] = un(p & 0xff);
      img.rgba[i * 4 + 3] = static_cast<std::uint8_t>(a);
    }
    out->push_back(engine::Sprite::FromTexture(renderer.CreateTexture(img), 2.0f));
  }
  return out;
}

}  // namespace table
