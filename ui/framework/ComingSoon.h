#pragma once
// A way to a screen that is not built yet. The button keeps its place, dimmed and out of
// reach of taps and keys, with a "Coming soon" tag on its top-right corner, so a player
// never presses something that does nothing. When the screen is built its button simply
// stops calling MarkComingSoon.
#include "engine/scene/GameObject.h"
#include "engine/ui/Selectable.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/UIButton.h"

namespace ui {

class ComingSoonMark : public engine::Component {
 public:
  static constexpr engine::Color kShade{0.02f, 0.06f, 0.05f, 0.5f};
  static constexpr const char* kTextKey = "common.coming_soon";

  engine::Selectable* _button = nullptr;
  // A dark veil over the button and all on it. Not an opacity group: the button's own
  // group belongs to its show and hide animations.
  engine::GameObject* _shade = nullptr;
  engine::GameObject* _tag = nullptr;  // beside the button, so the dimming leaves it clear

  // On: dimmed, not interactable, tagged. Off: the plain button (a feature that becomes
  // available at run time, such as versus once it is offered).
  void SetComingSoon(bool on);
  bool IsComingSoon() const { return comingSoon_; }

 private:
  bool comingSoon_ = false;
};

// Marks the button as coming soon (see SetComingSoon) and returns the mark, which lives on
// the button's object.
ComingSoonMark& MarkComingSoon(ScreenBuilder& b, UIButton& button);

// The mark on obj, or null when obj is an ordinary button.
inline ComingSoonMark* ComingSoonOf(const engine::GameObject& obj) {
  return obj.GetComponent<ComingSoonMark>();
}

}  // namespace ui
