#pragma once
// An element that is a button: a click plays a sound and a short press animation and
// holds the game-wide input gate closed until the animation ends, then runs OnClick.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "ui/framework/UIElement.h"

namespace ui {

class UIButton : public UIElement {
 public:
  enum class OnClickAnimationType { None = 0, Scale = 1, Tint = 2 };

  struct BaseOnClickAnimation {
    float Duration = 0.3f;
    engine::Ease Easing = engine::Ease::InOutQuad;
  };
  struct OnClickAnimationScaleInfo : BaseOnClickAnimation {
    float ScaleMultiplier = 0.8f;
  };
  struct OnClickAnimationTintInfo : BaseOnClickAnimation {
    engine::Color Color{0.5f, 0.5f, 0.5f, 1};
    engine::Image* Image = nullptr;  // found on the object when left empty
  };

  UIButton() = default;
  // A copy keeps the design; listeners and the underlying button belong to the original.
  UIButton(const UIButton& o);
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<UIButton>(*this); }
  void OnCloned(const std::function<engine::GameObject*(const engine::GameObject*)>& remap) override;

  engine::Button* Button = nullptr;  // the underlying button; found on the object when left empty
  engine::Event<> OnClick;
  std::shared_ptr<engine::AudioClip> OnClickAudioClip;
  OnClickAnimationType OnClickAnimation = OnClickAnimationType::None;
  OnClickAnimationScaleInfo OnClickAnimationScale;
  OnClickAnimationTintInfo OnClickAnimationTint;

  // Run by the underlying button's click (and callable directly).
  void HandleButtonClick();
  bool IsClickAnimating() const { return clicking_; }

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  engine::Routine ClickRoutine();
  void Register();

  bool registered_ = false;
  engine::Event<>::Id listener_ = 0;
  engine::Color startColor_ = engine::Color::White();
  bool clicking_ = false;
};

}  // namespace ui
