#pragma once
// What a player would see as broken on a shown screen: two visible controls lying over
// each other, or a text that does not fit its box even at its smallest size.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

namespace ui {

struct LayoutProblem {
  enum class Kind { Overlap, Clipped, Shrunk };
  Kind kind = Kind::Overlap;
  // Path of the object below the screen's root ("Panel/End gameButton"); for an
  // overlap, the second control.
  std::string what, other;
  std::string text;  // the clipped or shrunk text

  // One line for a log or a test message.
  std::string Describe() const;
};

// A control's caption may shrink to fit, down to this share of its set size; below it
// the caption reads as squeezed into a box too small for the language.
inline constexpr float kSmallestCaptionShare = 0.6f;

// Every problem under root, in tree order. Only what is drawn counts: active objects
// whose group alpha is above zero. Controls are the selectables; a control nested in
// another (a switch inside its row button) does not overlap it, nor does a full-screen
// catcher behind a popup.
std::vector<LayoutProblem> FindLayoutProblems(const engine::GameObject& root);

// The object's rectangle in world (canvas) coordinates.
engine::Rect WorldRect(const engine::GameObject& obj);

}  // namespace ui
