/*
 * Supplies the shared pieces from which screens are put together: labels that follow the language,
 * glyph icons, buttons, badges, dialog panels and fades. Glyph, TextButton, AdBadge and Dialog
 * return what they create, so the caller can adjust it. Where resources, a renderer or an ad
 * component may be absent, the helper checks first and does less instead of failing.
 */
#include "flow/screens/ScreenParts.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "services/ads/AdsManager.h"
#include "ui/localization/Localization.h"

namespace flow {
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using ui::ScreenBuilder;

namespace screenparts {

ui::ScreenTheme Theme() { return ui::ScreenTheme::Table(); }

engine::Text& Localize(engine::Text& label, std::string key, std::vector<std::string> args) {
  // Each call adds another LocalizedText, so call this once per label.
  auto& loc = label.gameObject().AddComponent<ui::LocalizedText>(std::move(key));
  if (!args.empty()) loc.SetArgs(std::move(args));
  return label;
}

std::shared_ptr<engine::Sprite> LoadPicture(engine::World& world, std::string_view path) {
  auto* resources = world.Resolve<engine::Resources>();
  if (!resources) return nullptr;
  return resources->LoadSprite(path);
}

engine::Text& Glyph(ScreenBuilder& b, const char* glyph, Vec2 size, Vec2 position, GameObject* parent,
                    float fontSize, Color color) {
  engine::Text& t = b.Label(glyph, size, position, parent, fontSize);
  t.color = color;
  t.bold = true;
  t.gameObject().SetName("Icon");
  return t;
}

ui::UIButton& TextButton(ScreenBuilder& b, const std::string& key, Vec2 position, std::function<void()> onClick,
                         GameObject* parent, bool primary, Vec2 size) {
  ui::UIButton& button = b.Button(key, position, std::move(onClick), parent, primary, size);
  if (engine::Text* caption = ButtonCaption(button)) Localize(*caption, key);
  return button;
}

engine::Text* ButtonCaption(ui::UIButton& button) {
  // Found by name: a button whose child is called anything else yields null, and TextButton then
  // leaves its caption untranslated.
  if (GameObject* label = button.gameObject().FindChild("Label")) return label->GetComponent<engine::Text>();
  return nullptr;
}

engine::CanvasGroup& AdBadge(ScreenBuilder& b, GameObject& host) {
  GameObject* badge = host.CreateChild("AdBadge");
  // Both anchors sit at the host's top right corner, so the badge stays there whatever the host's
  // size.
  badge->rect().SetAnchors({1, 1}, {1, 1});
  badge->rect().sizeDelta = {64, 64};
  badge->rect().anchoredPosition = {-6, -6};
  auto& group = badge->AddComponent<engine::CanvasGroup>();
  group.blocksRaycasts = false;
  auto& disc = badge->AddComponent<engine::Image>();
  disc.color = Color{0.98f, 0.55f, 0.12f, 1};
  disc.raycastTarget = false;
  if (auto* renderer = badge->world().Resolve<engine::IRenderer>()) {
    disc.SetSprite(ScreenBuilder::RoundedSprite(*renderer, 32));
    disc.type = engine::Image::Type::Sliced;
  }
  Glyph(b, "\u25B6", {56, 56}, {3, 0}, badge, 34, Color::White());
  return group;
}

engine::TweenHandle FadeGroup(engine::CanvasGroup& group, float to, float seconds) {
  auto& tweens = group.world().Tweens();
  // Two fades on one group would both write its alpha, so the old one is stopped first. KillTweens
  // finds it by the target and property given to SetTarget below, so the two calls must name the
  // same pair.
  tweens.KillTweens(&group, engine::TweenProperty::Alpha);
  engine::CanvasGroup* g = &group;
  return tweens.To<float>([g] { return g->alpha; }, [g](float a) { g->SetAlpha(a); }, to, seconds)
      .SetTarget(&group, engine::TweenProperty::Alpha);
}

void ShowRewardedThroughAds(std::function<void()> onSuccess) {
  // Without an ads manager onSuccess is dropped and not called, so callers must not wait for it.
  if (auto* ads = services::AdsManager::Instance()) {
    ads->ShowRewarded(std::move(onSuccess));
    return;
  }
  engine::Log::Warn("Rewarded ad requested with no ad component; nothing is granted");
}


GameObject& Dialog(ScreenBuilder& b, Vec2 size, const char* titleKey, const char* textKey) {
  b.Backdrop();
  engine::Image& panel = b.Panel(size);
  GameObject& p = panel.gameObject();
  screenparts::Localize(b.Title(titleKey, &p), titleKey);
  if (textKey) {
    // In a 900 x 600 dialog the body is 780 wide, centred at y 70, and covers -5 to 145.
    engine::Text& body = b.Label(textKey, {size.x - 120, 150}, {0, size.y * 0.5f - 230}, &p);
    screenparts::Localize(body, textKey);
  }
  return p;
}

void Ribbon(ScreenBuilder& b, GameObject& panel, Color color) {
  GameObject* r = panel.CreateChild("Ribbon");
  r->rect().SetAnchors({0, 1}, {1, 1});
  r->rect().pivot = {0.5f, 1};
  // The anchors span the panel's width, so 160 is taken off it: on a panel 1200 wide the strip is
  // 1040, with 80 free at each side.
  r->rect().sizeDelta = {-160, 6};
  r->rect().anchoredPosition = {0, -12};
  auto& img = r->AddComponent<engine::Image>();
  img.color = color;
  img.raycastTarget = false;
  (void)b;
  // Drawn first, under the title.
  r->SetAsFirstSibling();
}

void Recolour(ui::UIButton& button, Color c) {
  if (auto* img = button.gameObject().GetComponent<engine::Image>()) img->color = c;
}

}  // namespace screenparts

}  // namespace flow
