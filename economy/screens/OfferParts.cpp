/*
 * Finds pictures that design data names loosely, and lays the background and heading an offer
 * screen puts its own content on; a caller must handle a null picture itself.
 */
#include "economy/screens/OfferParts.h"

#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"
#include "ui/framework/UIElement.h"
#include "ui/localization/Localization.h"

namespace economy::offerparts {

std::shared_ptr<engine::Sprite> LoadDesignPicture(engine::World& world, std::string_view path) {
  if (path.empty()) return nullptr;
  auto* resources = world.Resolve<engine::Resources>();
  if (!resources) return nullptr;
  const std::vector<std::string> ext(std::begin(engine::Resources::kPictureExtensions),
                                     std::end(engine::Resources::kPictureExtensions));
  // The name is tried as given, then under "ui/": "rewards/hint" is looked up as "rewards/hint"
  // and next as "ui/rewards/hint". Resolving first means LoadSprite is asked only for a candidate
  // that was found.
  for (std::string candidate : {std::string(path), "ui/" + std::string(path)})
    if (resources->Resolve(candidate, ext)) return resources->LoadSprite(candidate);
  return nullptr;
}

engine::Text& FeltAndTitle(ui::ScreenBuilder& b, const char* titleKey, engine::Vec2 position, float fontSize) {
  engine::GameObject* bg = b.Root().CreateChild("Table");
  bg->rect().Stretch();
  auto& felt = bg->AddComponent<engine::Image>();
  felt.color = engine::Color{0.05f, 0.30f, 0.17f, 1};
  // The felt covers the whole screen, so it must not catch presses meant for something else.
  felt.raycastTarget = false;

  engine::Text& title = b.Label(titleKey, {900, 110}, position, nullptr, fontSize);
  title.bold = true;
  title.color = engine::Color{1.0f, 0.85f, 0.38f, 1};
  title.gameObject().SetName("Title");
  title.gameObject().AddComponent<ui::LocalizedText>(titleKey);
  ui::ScreenBuilder::SlideIn(title.gameObject().AddComponent<ui::UIElement>(), {0, 200});
  return title;
}

}  // namespace economy::offerparts
