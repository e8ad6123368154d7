/*
 * Builds the table HUD first and then the five popups, each through its own builder, and returns
 * their controllers as plain pointers; settings left null in the options are looked up in the
 * world beforehand.
 */
#include "flow/screens/GameplayScreens.h"

#include "flow/screens/GameplayDialogs.h"
#include "flow/screens/GameplayHud.h"
#include "flow/screens/NoMovesViewController.h"
#include "flow/screens/PauseViewController.h"
#include "settings/DealSettings.h"
#include "settings/GameSettings.h"

namespace flow {

GameplayScreens BuildGameplayScreens(ui::UIController& ui, engine::World& world, const GameplayScreensOptions& options) {
  GameplayScreensOptions o = options;
  // Fills gaps in a local copy, since the options are const. A pointer the caller gave wins over
  // the world's.
  if (!o.gameSettings) o.gameSettings = world.Resolve<settings::GameSettings>();
  if (!o.dealSettings) o.dealSettings = world.Resolve<settings::SingleplayerDealSettings>();
  GameplayScreens s;
  s.hud = BuildGameplayHud(ui, world, o.theme);
  s.pause = BuildPauseScreen(ui, {&ui, o.gameSettings, o.dealSettings}, o.theme);
  s.noMoves = BuildNoMovesScreen(ui, o.theme);
  s.autoSolve = BuildAutoSolveOptionScreen(ui, o.theme);
  s.areYouSure = BuildAreYouSureScreen(ui, o.theme);
  s.somethingWentWrong = BuildSomethingWentWrongScreen(ui, o.theme);
  return s;
}

}  // namespace flow
