#pragma once
#include <array>
#include <memory>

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
  const CardBackArt& BackFor(const rules::CardData& data) const { return data.IsSpecial() ? specialBack : back; }

  // Loads by path from the generated "cards/pack_{i}/..." folders. With a renderer the
  // animated backs are rendered to frames once (10 fps).
  static CardArt Load(engine::Resources& resources, int frontPack, int backPack, engine::IRenderer* renderer = nullptr);
};

// Frames of a vector animation (the animated back), rendered once at fps; null when
// the file cannot be read.
std::shared_ptr<const std::vector<std::shared_ptr<engine::Sprite>>> RenderVectorFrames(
    const std::string& file, engine::IRenderer& renderer, int fps, int width, int height);

}  // namespace table
