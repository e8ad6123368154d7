/*
 * Connects the board's root to the screen's side change: when OnSetup fires, the switch asks the
 * provider for the side and passes the answer to the relay.
 */
#include "flow/screens/TwoSidedObject.h"

namespace flow {

BoardSideSwitch& BoardSideSwitch::Attach(engine::GameObject& boardRoot, std::function<bool()> side,
                                         std::function<void(bool)> relay) {
  auto* sided = boardRoot.GetComponent<TwoSidedObject>();
  if (!sided) sided = &boardRoot.AddComponent<TwoSidedObject>();
  // The board spans the screen on both sides; only its piles move.
  sided->_rightPosition = sided->_leftPosition = boardRoot.rect().anchoredPosition;
  auto& sw = boardRoot.AddComponent<BoardSideSwitch>();
  sw.side_ = std::move(side);
  sw.relay_ = std::move(relay);
  BoardSideSwitch* self = &sw;
  sided->OnSetup.Add([self] {
    // The side is asked for at each firing, not remembered from Attach.
    if (self->side_ && self->relay_) self->relay_(self->side_());
  });
  return sw;
}

}  // namespace flow
