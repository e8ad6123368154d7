/*
 * Builds the screens of a versus battle in one go and returns pointers to their controllers,
 * passing the same theme to each.
 */
#include "flow/versus/VersusScreens.h"

#include "flow/versus/PointsInfoViewController.h"
#include "flow/versus/VsBattleIntroViewController.h"
#include "flow/versus/VsGameplayViewController.h"
#include "flow/versus/VsResultViewControllers.h"

namespace flow {

VersusScreens BuildVersusScreens(ui::UIController& ui, engine::World& world, const VersusScreensOptions& options) {
  VersusScreens s;
  // The braces fill Setup by position, so their order must follow its fields; a null leaderboard
  // manager is resolved later by the intro.
  s.intro = &BuildVsBattleIntroScreen(ui, {&ui, options.gameStatesManager, options.leaderboardManager}, options.theme);
  s.hud = BuildVsGameplayHud(ui, world, options.theme);
  s.pointsInfo = &BuildPointsInfoScreen(ui, options.theme);
  s.win = &BuildVsWinScreen(ui, world, options.theme);
  s.draw = &BuildVsDrawScreen(ui, world, options.theme);
  s.lose = &BuildVsLoseScreen(ui, world, options.theme);
  return s;
}

}  // namespace flow
