#pragma once
// Small pieces the offer screens share.
#include <memory>
#include <string_view>

#include "engine/render/Sprite.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "ui/framework/ScreenBuilder.h"

namespace economy::offerparts {

// A picture named by design data. The names are relative to the picture folder ("rewards/
// hint") or to the resource root ("ui/rewards/hint"); null, without a line, when there is
// no resource service or no such picture.
std::shared_ptr<engine::Sprite> LoadDesignPicture(engine::World& world, std::string_view path);

// The full-screen felt and the gold title that slides in from above, translated by key;
// position and size in canvas units.
engine::Text& FeltAndTitle(ui::ScreenBuilder& b, const char* titleKey, engine::Vec2 position, float fontSize);

}  // namespace economy::offerparts
