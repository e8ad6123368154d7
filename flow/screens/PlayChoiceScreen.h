#pragma once
#include "engine/scene/World.h"
#include "flow/screens/PlayChoiceViewController.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/UIController.h"

namespace flow {

// Declares the "PlayChoice" popup (hidden): a tile for single player and one for
// versus, the latter dimmed with a notice under it while the device is offline.
PlayChoiceViewController& BuildPlayChoiceScreen(ui::UIController& ui, engine::World& world,
                                                const ui::ScreenTheme& theme);

}  // namespace flow
