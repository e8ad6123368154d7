#pragma once
// The two-sided placement of the gameplay screen: an element placed for either hand, and
// the board's own side switch (the piles, the stock and the foundations re-lay when the
// screen's side changes).
#include <functional>

#include "engine/core/Event.h"
#include "engine/scene/World.h"

namespace flow {

// An element placed for the right- or the left-handed layout.
class TwoSidedObject : public engine::Component {
 public:
  engine::Vec2 _rightPosition{0, 0};
  engine::Vec2 _leftPosition{0, 0};
  engine::Event<> OnSetup;

  void Setup(bool rightSide) { rect().anchoredPosition = rightSide ? _rightPosition : _leftPosition; }
  void UpdateOnSetup() { OnSetup.Invoke(); }
};

// Sits on the board's root next to a TwoSidedObject (both positions the origin): every
// OnSetup re-lays the board for the side the provider answers.
class BoardSideSwitch : public engine::Component {
 public:
  // Attaches a TwoSidedObject (if none) and wires its OnSetup to relay(side()).
  static BoardSideSwitch& Attach(engine::GameObject& boardRoot, std::function<bool()> side,
                                 std::function<void(bool)> relay);

 private:
  std::function<bool()> side_;
  std::function<void(bool)> relay_;
};

}  // namespace flow
