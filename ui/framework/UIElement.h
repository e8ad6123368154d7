#pragma once
// An animated part of a canvas: it slides, rotates, scales and fades in when its canvas
// is shown and out when it is hidden, and may pulse or punch while it idles.
#include <vector>

#include "engine/anim/Easing.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/scene/GameObject.h"

namespace ui {

class UIMasterCanvas;
class UIElement;

struct BaseAnimationInOut {
  bool Enabled = false;
  float Duration = 0.5f;
  float Delay = 0;
  engine::Ease Easing = engine::Ease::InOutQuad;
  float TotalTime() const { return Enabled ? Duration + Delay : 0; }
};
struct AnimationInOutSlide : BaseAnimationInOut {
  engine::Vec2 HiddenElementOffset{0, 0};  // from the initial anchored position
};
struct AnimationInOutRotate : BaseAnimationInOut {
  engine::Vec3 HiddenElementOffset{0, 0, 0};  // Euler degrees from the initial rotation
};
struct AnimationInOutScale : BaseAnimationInOut {
  engine::Vec3 HiddenScale{0, 0, 0};  // absolute
};
struct AnimationInOutFade : BaseAnimationInOut {
  float HiddenFade = 0;
};

enum class AnimationDirection { In, Out };

// One tween per enabled kind, all at once. In: from the hidden pose to the initial one;
// out: the reverse. Returns the longest Duration + Delay (0 when none is enabled).
struct AnimationsSet {
  AnimationInOutSlide BaseAnimationSlide;
  AnimationInOutRotate BaseAnimationRotate;
  AnimationInOutScale BaseAnimationScale;
  AnimationInOutFade BaseAnimationFade;

  float Animate(UIElement& element, AnimationDirection direction) const;
  float TotalTime() const;
};

class UIElement : public engine::Component {
 public:
  enum class State { Unknown = 0, Idle = 1, Hidden = 2, AnimatingIn = 3, AnimatingOut = 4 };
  enum class IdleAnimationType { None = 0, PunchScale = 1, Pulsing = 2 };

  struct IdleAnimationInfo {
    float Duration = 0.3f;
    float Delay = 0;
    engine::Ease Ease = engine::Ease::InOutQuad;
  };
  struct IdlePunchScaleInfo : IdleAnimationInfo {
    float Power = 0.25f;
    int Vibrato = 10;
    float Elasticy = 1;
  };
  struct IdlePulsingInfo : IdleAnimationInfo {
    float MaxScale = 1.1f;
  };

  UIElement() = default;
  // A copy carries the design (animations, idle settings) but none of the run-time state.
  UIElement(const UIElement& o);
  UIElement& operator=(const UIElement&) = delete;
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<UIElement>(*this); }

  // Design.
  bool EnableAnimationsIn = false;
  AnimationsSet AnimationsIn;
  bool EnableAnimationsOut = false;
  AnimationsSet AnimationsOut;
  IdleAnimationType IdleAnimation = IdleAnimationType::None;
  IdlePunchScaleInfo IdlePunchScale;
  IdlePulsingInfo IdlePulsing;

  // The layer of the canvas that collected it (null: no sound for its clicks).
  UIMasterCanvas* MasterCanvas = nullptr;

  State ElementState() const { return state_; }
  bool EnableIdleAnimation() const { return IdleAnimation != IdleAnimationType::None; }
  bool IsIdleAnimating() const { return animatingIdle_; }

  // The routines. Each first stops this element's earlier routines and kills its pose
  // tweens, so an interrupted transition can never finish late and overwrite the state.
  engine::Routine AnimateIn();
  engine::Routine AnimateOut();
  // The same, run as this element's own routine (stopped when it is deactivated).
  void StartAnimateIn();
  void StartAnimateOut();

  void StartIdleAnimation();
  void StopIdleAnimation();

  // The initial pose, captured the first time the element is animated (after the screen
  // has been built) unless captured explicitly before.
  void CaptureInitialPose();
  bool InitialPoseCaptured() const { return captured_; }
  engine::Vec2 InitialAnchoredPosition();
  engine::Vec3 InitialRotation();
  engine::Vec3 InitialScale();

  // Applies a pose to the object (used by the animations and the idle restore).
  void SetAnchoredPosition(engine::Vec2 p);
  void SetRotation(float degrees);
  void SetScale(engine::Vec2 s);

  // Target key of this element's pose tweens.
  const void* TweenTarget() const { return &gameObject(); }

 protected:
  void OnDisable() override;
  void OnDestroy() override;

  void EnsureInitialPose() {
    if (!captured_) CaptureInitialPose();
  }
  // Runs a routine owned by this element.
  void Own(engine::Routine routine);
  void StopRoutines();
  void KillPoseTweens();
  void SetState(State s) { state_ = s; }

 private:
  State state_ = State::Unknown;
  bool captured_ = false;
  engine::Vec2 initialPosition_{};
  engine::Vec3 initialRotation_{};
  engine::Vec3 initialScale_{1, 1, 1};
  bool animatingIdle_ = false;
  std::vector<engine::RoutineHandle> routines_;
};

}  // namespace ui
