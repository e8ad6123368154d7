#pragma once
#include <functional>
#include <string_view>

namespace engine {

// The standard easing curves (easings.net shapes). Each maps progress t in [0, 1] to
// eased progress; t = 0 gives exactly 0 and t = 1 exactly 1, Back and Elastic overshoot
// in between.
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// The one easing used by every tween that names none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// A custom curve: progress in, eased progress out.
using EaseFunction = std::function<float(float)>;

// Eased progress for t; t is clamped to [0, 1].
float Evaluate(Ease ease, float t);

// "OutQuad" -> Ease::OutQuad. An unknown name logs a warning and gives kDefaultEase,
// so a typo in design data degrades to the default motion instead of failing.
Ease EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace engine
