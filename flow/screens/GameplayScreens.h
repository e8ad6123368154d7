#pragma once
// Every screen of a deal in progress at once: the table's HUD on the gameplay layer and
// the popups the gameplay state opens over it. Each screen lives in a file of its own
// (GameplayHud, PauseViewController, NoMovesViewController, GameplayDialogs).
//
//   GameplayScreens s = flow::BuildGameplayScreens(ui, world, {&settings, &dealSettings});
#include "engine/scene/World.h"
#include "flow/screens/ScreenParts.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/UIController.h"

namespace settings {
class GameSettings;
class SingleplayerDealSettings;
}  // namespace settings

namespace flow {

class SingleplayerGameplayViewController;
class PauseViewController;
class NoMovesViewController;
class AutoSolveOptionViewController;
class AreYouSureViewController;
class SomethingWentWrongViewController;

struct GameplayScreensOptions {
  settings::GameSettings* gameSettings = nullptr;
  settings::SingleplayerDealSettings* dealSettings = nullptr;
  ui::ScreenTheme theme = screenparts::Theme();
};

struct GameplayScreens {
  SingleplayerGameplayViewController* hud = nullptr;
  PauseViewController* pause = nullptr;
  NoMovesViewController* noMoves = nullptr;
  AutoSolveOptionViewController* autoSolve = nullptr;
  AreYouSureViewController* areYouSure = nullptr;
  SomethingWentWrongViewController* somethingWentWrong = nullptr;
};

// Declares the table HUD and the five gameplay popups on their layers (hidden).
GameplayScreens BuildGameplayScreens(ui::UIController& ui, engine::World& world,
                                     const GameplayScreensOptions& options = {});

}  // namespace flow
