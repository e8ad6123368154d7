#include "economy/screens/OfferParts.h"

#include <string>
#include <vector>

#include "engine/resources/Resources.h"

namespace economy::offerparts {

std::shared_ptr<engine::Sprite> LoadDesignPicture(engine::World& world, std::string_view path) {
  if (path.empty()) return nullptr;
  auto* resources = world.Resolve<engine::Resources>();
  if (!resources) return nullptr;
  const std::vector<std::string> ext(std::begin(engine::Resources::kPictureExtensions),
                                     std::end(engine::Resources::kPictureExtensions));
  for (std::string candidate : {std::string(path), "ui/" + std::string(path)})
    if (resources->Resolve(candidate, ext)) return resources->LoadSprite(candidate);
  return nullptr;
}

}  // namespace economy::offerparts
