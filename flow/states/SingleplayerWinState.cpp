/*
 * Picks the canvas for the win result from the constant its view controller declares.
 */
#include "flow/states/SingleplayerWinState.h"

#include "flow/screens/ResultViewControllers.h"

namespace flow {

const char* SingleplayerWinState::ResultCanvasName() const { return SingleplayerWinViewController::kCanvasName; }

}  // namespace flow
