/*
 * Turns a click of the underlying button into a routine that closes the input gate, plays a clip,
 * runs the Scale or Tint animation and then raises OnClick. Register hooks the button on the first
 * activation and notes the image's resting colour; OnDestroy removes the hook and kills the
 * image's tweens.
 */
#include "ui/framework/UIButton.h"

#include "engine/scene/World.h"
#include "ui/framework/InputGate.h"
#include "ui/framework/UIMasterCanvas.h"

namespace ui {

// Button, listener_ and registered_ are left at their defaults, so the copy's first OnEnable
// subscribes it to its own button.
UIButton::UIButton(const UIButton& o)
    : UIElement(o),
      OnClickAudioClip(o.OnClickAudioClip),
      OnClickAnimation(o.OnClickAnimation),
      OnClickAnimationScale(o.OnClickAnimationScale),
      OnClickAnimationTint(o.OnClickAnimationTint) {
  OnClickAnimationTint.Image = nullptr;
}

void UIButton::OnCloned(const std::function<engine::GameObject*(const engine::GameObject*)>&) {
  // The tint image and the button are looked up again on the copy's own object.
}

void UIButton::Register() {
  registered_ = true;
  if (!Button) Button = gameObject().GetComponent<engine::Button>();
  if (Button) listener_ = Button->OnClick.Add([this] { HandleButtonClick(); });
  if (OnClickAnimation == OnClickAnimationType::Tint) {
    if (!OnClickAnimationTint.Image) OnClickAnimationTint.Image = gameObject().GetComponent<engine::Image>();
    if (OnClickAnimationTint.Image) startColor_ = OnClickAnimationTint.Image->color;
  }
}

void UIButton::OnEnable() {
  if (!registered_) Register();
}

void UIButton::OnDestroy() {
  if (Button && listener_ && !gameObject().IsDestroyed()) Button->OnClick.Remove(listener_);
  listener_ = 0;
  if (OnClickAnimationTint.Image)
    world().Tweens().KillTweens(OnClickAnimationTint.Image);
  UIElement::OnDestroy();
}

void UIButton::HandleButtonClick() {
  // A click that arrives while the gate is closed is dropped, not queued.
  if (!UIInputGate::IsOpen() || !gameObject().ActiveInHierarchy()) return;
  Own(ClickRoutine());
}

engine::Routine UIButton::ClickRoutine() {
  GateHold hold(world());
  const auto& clip = OnClickAudioClip;
  if (MasterCanvas) MasterCanvas->PlayAudioClip(clip ? clip : MasterCanvas->DefaultClip());

  if (OnClickAnimation == OnClickAnimationType::None) {
    // Release comes before Invoke because a listener may start a transition that closes the gate
    // again; releasing afterwards would open it in the middle of that transition.
    hold.Release();
    OnClick.Invoke();
    co_return;
  }

  clicking_ = true;
  // Covers a routine stopped during the wait, where the plain reset after it is never reached.
  struct ClearFlag {
    bool& flag;
    ~ClearFlag() { flag = false; }
  } clear{clicking_};

  StopIdleAnimation();
  engine::TweenManager& tweens = world().Tweens();
  float duration = 0;
  if (OnClickAnimation == OnClickAnimationType::Scale) {
    const auto& s = OnClickAnimationScale;
    duration = s.Duration;
    KillPoseTweens();
    // The initial pose's scale, so an aspect-specific scale is what a click returns to.
    engine::Vec2 start = InitialScale().XY();
    SetScale(start);
    engine::GameObject* obj = &gameObject();
    UIElement* el = this;
    auto get = [obj] { return obj->rect().localScale; };
    auto set = [el](engine::Vec2 v) { el->SetScale(v); };
    // With a resting scale of 1, a Duration of 0.3 and a ScaleMultiplier of 0.8, the button
    // shrinks to 0.8 in 0.15 s and is back at 1 after 0.3 s.
    tweens.Sequence()
        .Append(tweens.To<engine::Vec2>(get, set, start * s.ScaleMultiplier, s.Duration * 0.5f)
                    .SetEase(s.Easing)
                    .SetTarget(obj, engine::TweenProperty::Scale))
        .Append(tweens.To<engine::Vec2>(get, set, start, s.Duration * 0.5f)
                    .SetEase(s.Easing)
                    .SetTarget(obj, engine::TweenProperty::Scale));
  } else {
    auto& t = OnClickAnimationTint;
    duration = t.Duration;
    // Set to Tint after its first activation: the image is found now.
    if (!t.Image && (t.Image = gameObject().GetComponent<engine::Image>())) startColor_ = t.Image->color;
    if (engine::Image* image = t.Image) {
      tweens.KillTweens(image);
      // Starts from the resting colour, as a tint killed halfway would leave the image partly
      // darkened.
      image->SetColor(startColor_);
      auto get = [image] { return image->color; };
      auto set = [image](engine::Color c) { image->SetColor(c); };
      tweens.Sequence()
          .Append(tweens.To<engine::Color>(get, set, t.Color, t.Duration * 0.5f)
                      .SetEase(t.Easing)
                      .SetTarget(image, engine::TweenProperty::Color))
          .Append(tweens.To<engine::Color>(get, set, startColor_, t.Duration * 0.5f)
                      .SetEase(t.Easing)
                      .SetTarget(image, engine::TweenProperty::Color));
    }
  }

  // The Tint duration applies even when no image was found, so OnClick is delayed by the same
  // time.
  co_await engine::WaitSeconds(duration);
  // Cleared here so that OnClick listeners already see IsClickAnimating() as false; ClearFlag runs
  // only after them.
  clicking_ = false;
  hold.Release();
  StartIdleAnimation();
  OnClick.Invoke();
}

}  // namespace ui
