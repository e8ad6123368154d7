/*
 * Picks the canvas for the lose result from the constant its view controller declares.
 */
#include "flow/states/SingleplayerLoseState.h"

#include "flow/screens/ResultViewControllers.h"

namespace flow {

const char* SingleplayerLoseState::ResultCanvasName() const { return SingleplayerLoseViewController::kCanvasName; }

}  // namespace flow
