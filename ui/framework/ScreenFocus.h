#pragma once
// Keyboard and gamepad focus across the layers: the top screen that is up holds the
// selection, so a player without a pointer can always reach a button.
#include <span>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "ui/framework/UIMasterCanvas.h"

namespace ui {

// The first active, interactable button under root in drawing order (else any other
// selectable), or null.
engine::GameObject* FirstSelectableIn(const engine::GameObject& root);

// Moves the selection into the top canvas that is up (extra popups first, down to the
// screens; the gameplay layer keeps its own navigation) unless it is already there. For
// a pointer player it only marks where the first key press will start.
// With no such canvas, a selection left on a canvas that went down is cleared, so the
// next navigation input finds a fresh start. layers: bottom to top, gameplay first.
void FocusTopScreen(std::span<const engine::Ref<UIMasterCanvas>> layers);

// The canvas on top of everything that is up (extra popups first, down to the gameplay
// layer), or null.
UICanvas* TopScreen(std::span<const engine::Ref<UIMasterCanvas>> layers);

// Cancel with no selection to take it goes to the top screen's controller, so Escape and
// pad B still close a popup after a tap has let the selection go.
class TopScreenCancel : public engine::ICancelFallback {
 public:
  explicit TopScreenCancel(std::vector<engine::Ref<UIMasterCanvas>> layers) : layers_(std::move(layers)) {}
  engine::GameObject* CancelTarget() const override;

 private:
  std::vector<engine::Ref<UIMasterCanvas>> layers_;
};

}  // namespace ui
