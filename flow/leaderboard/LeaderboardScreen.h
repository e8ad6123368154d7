#pragma once
// Builds the league leaderboard screen ("VsGameLeaderboard") for its state.
#include "engine/scene/World.h"
#include "flow/leaderboard/VsGameLeaderboardViewController.h"
#include "settings/GameSettings.h"
#include "ui/framework/UIController.h"

namespace flow {

class VsGameLeaderboardState;

// The screen on the screens layer; the state's handlers answer its buttons and the state
// learns its controller.
VsGameLeaderboardViewController& BuildLeaderboardScreen(ui::UIController& ui, engine::World& world,
                                                        VsGameLeaderboardState& state,
                                                        settings::GameSettings* gameSettings);

}  // namespace flow
