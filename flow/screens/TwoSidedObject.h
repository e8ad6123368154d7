#pragma once
// The two-sided placement of the gameplay screen. TwoSidedObject itself is declared with
// the gameplay HUD; this adds the board's own side switch: the piles, the stock and the
// foundations re-lay when the screen's side changes.
#include <functional>

#include "flow/screens/GameplayScreens.h"

namespace flow {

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
