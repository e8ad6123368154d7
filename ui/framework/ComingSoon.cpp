/*
 * Builds the veil and the tag for a button and switches them together with the button's ability to
 * be pressed. MarkComingSoon creates the parts, stores them in the mark and turns it on; later
 * calls to SetComingSoon only toggle those same objects, so nothing is rebuilt.
 */
#include "ui/framework/ComingSoon.h"

#include <algorithm>

#include "engine/ui/Graphic.h"
#include "ui/localization/Localization.h"

namespace ui {

void ComingSoonMark::SetComingSoon(bool on) {
  comingSoon_ = on;
  if (_button) _button->SetInteractable(!on);
  if (_shade) _shade->SetActive(on);
  if (_tag) _tag->SetActive(on);
}

ComingSoonMark& MarkComingSoon(ScreenBuilder& b, UIButton& button) {
  engine::GameObject& obj = button.gameObject();
  auto& mark = obj.AddComponent<ComingSoonMark>();
  mark._button = obj.GetComponent<engine::Selectable>();
  engine::GameObject* shade = obj.CreateChild("ComingSoonShade");
  shade->rect().Stretch();
  auto& veil = shade->AddComponent<engine::Image>();
  veil.color = ComingSoonMark::kShade;
  veil.raycastTarget = false;
  if (b.Theme().buttonSprite) {
    veil.SetSprite(b.Theme().buttonSprite);
    veil.type = engine::Image::Type::Sliced;
  }
  mark._shade = shade;

  // Sized from the button, so small links and big tiles both read it; it leans over the
  // top-right corner and stays inside the button's width.
  const engine::Vec2 size = obj.rect().sizeDelta;
  // A 440 x 116 button gets a tag of 280 x 52.2: 316.8 is cut to the upper limit, and 52.2 lies
  // within its range.
  const float width = std::clamp(size.x * 0.72f, 170.0f, 280.0f);
  const float height = std::clamp(size.y * 0.45f, 44.0f, 60.0f);
  engine::GameObject* parent = obj.Parent() ? obj.Parent() : &obj;
  engine::GameObject* tag = parent->CreateChild(obj.Name() + "ComingSoon");
  tag->rect().sizeDelta = {width, height};
  // Worked out once from the button's place; moving the button later does not move a tag that
  // hangs on the parent.
  tag->rect().anchoredPosition = obj.rect().anchoredPosition +
                                 engine::Vec2{size.x * 0.5f - width * 0.45f, size.y * 0.5f - height * 0.4f};
  tag->rect().localRotation = -3;
  auto& image = tag->AddComponent<engine::Image>();
  image.color = engine::Color{0.98f, 0.55f, 0.12f, 1};
  image.raycastTarget = false;
  if (b.Theme().buttonSprite) {
    image.SetSprite(b.Theme().buttonSprite);
    image.type = engine::Image::Type::Sliced;
  }
  engine::Text& text =
      b.Label(ComingSoonMark::kTextKey, {width - 20, height - 8}, {0, 0}, tag, height * 0.62f);
  text.bold = true;
  text.bestFit = true;  // "Prossimamente" and its like are longer than the tag is wide
  text.minSize = 12;
  text.maxSize = height * 0.62f;
  text.raycastTarget = false;
  text.gameObject().AddComponent<LocalizedText>(ComingSoonMark::kTextKey);
  ScreenBuilder::PopIn(tag->AddComponent<UIElement>(), 0.25f);
  mark._tag = tag;
  // Comes last because SetComingSoon skips parts whose pointers are still null.
  mark.SetComingSoon(true);
  return mark;
}

}  // namespace ui
