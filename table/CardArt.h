#pragma once
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "rules/CardData.h"
#include "table/CardDisplay.h"

namespace engine {
class Resources;
class IRenderer;
}  // namespace engine

namespace table {

// The pictures a deal is drawn with: fronts of one design pack, the back of another,
// the special cards, the table and the pile markers. Missing pictures stay null (the
// images then draw their plain colour).
struct CardArt {
  std::array<std::array<std::shared_ptr<engine::Sprite>, 13>, 4> fronts{};
  CardBackArt back, specialBack;
  std::array<std::shared_ptr<engine::Sprite>, 3> specialFronts{};
  std::shared_ptr<engine::Sprite> background, potMarker, acePotMarker, stockMarker;
  std::array<std::shared_ptr<engine::Sprite>, 4> icons{};

  std::shared_ptr<engine::Sprite> Front(const rules::CardData& data) const;
  const CardBackArt& BackFor(const rules::CardData& data) const {
    return data.IsSpecial() ? specialBack : back;
  }

  // Loads by path from the generated "cards/pack_{i}/..." folders: the fronts of one pack,
  // the back of another, the table and its markers of a third (the back's pack when
  // tablePack is negative). With a renderer the animated backs are rendered to frames
  // once (10 fps).
  static CardArt Load(engine::Resources& resources, int frontPack, int backPack,
                      engine::IRenderer* renderer = nullptr, int tablePack = -1);
};

// The designs a deal is drawn with.
struct CardArtDesigns {
  int front = 0, back = 0, table = 0;
  bool operator==(const CardArtDesigns&) const = default;
};

// Loads a CardArt without holding up frames: the pictures are decoded and the animated
// backs' frames rendered on threads of its own, and each Pump makes textures of what is
// ready for as long as its budget allows, so the art is built over several frames ahead
// of the deal. Pictures already cached are taken as they are. Main thread only, except
// for its own workers.
class CardArtLoader {
 public:
  CardArtLoader() = default;
  CardArtLoader(const CardArtLoader&) = delete;
  CardArtLoader& operator=(const CardArtLoader&) = delete;
  ~CardArtLoader();

  // Drops any load under way and starts one.
  void Start(engine::Resources& resources, CardArtDesigns designs, engine::IRenderer* renderer);
  bool Started() const { return resources_ != nullptr; }
  const CardArtDesigns& Designs() const { return designs_; }
  // Textures made from what the workers have finished, until the budget is spent; true
  // once the art is complete.
  bool Pump(std::chrono::microseconds budget);
  bool Complete() const { return Started() && remaining_ == 0; }
  // The art, finished here first if need be (uploading while the workers still decode);
  // the loader is then empty again.
  CardArt Take();

 private:
  struct Item {
    std::string path;  // resource path of a picture; empty for an animation
    std::shared_ptr<engine::Sprite>* slot = nullptr;
    CardBackArt* frames = nullptr;  // an animated back's frames go here
    std::string file;
    std::uintmax_t bytes = 0;
    std::optional<engine::PixelImage> image;
    std::vector<engine::PixelImage> animation;  // the distinct frames
    std::vector<int> toDistinct;               // per frame
    std::vector<std::shared_ptr<engine::Sprite>> uploaded;
  };
  void Stop();
  // Makes one texture of the first finished item, waiting for one if asked; false when
  // there was none.
  bool PumpOne(bool wait);

  engine::Resources* resources_ = nullptr;
  engine::IRenderer* renderer_ = nullptr;
  CardArtDesigns designs_;
  std::unique_ptr<CardArt> art_;
  std::vector<std::unique_ptr<Item>> items_;
  std::size_t remaining_ = 0;
  std::mutex m_;
  static constexpr std::size_t kMostWaiting = 8;
  std::condition_variable ready_, room_;
  std::deque<Item*> done_;
  bool stop_ = false;
  std::thread worker_;
};

// Frames of a vector animation (the animated back), rendered once at fps, equal frames
// sharing one sprite; null when the file cannot be read.
std::shared_ptr<const std::vector<std::shared_ptr<engine::Sprite>>> RenderVectorFrames(
    const std::string& file, engine::IRenderer& renderer, int fps, int width, int height);
// The same frames as pictures, touching no renderer (safe on any thread); empty when the
// file cannot be read. Given `toDistinct`, a frame equal to an earlier one is kept once:
// the result holds the distinct pictures and toDistinct, per frame, its picture's index.
std::vector<engine::PixelImage> RenderVectorImages(const std::string& file, int fps, int width, int height,
                                                   std::vector<int>* toDistinct = nullptr);

}  // namespace table
