#pragma once
// Every screen of a versus battle at once: the intro, the versus table, the points
// explanation and the three result screens (hidden).
#include "engine/scene/World.h"
#include "flow/screens/ScreenParts.h"
#include "ui/framework/UIController.h"

namespace flow {

class GameStatesManager;
class LeaderboardManager;
class VsBattleIntroViewController;
class VsGameplayViewController;
class PointsInfoViewController;
class VsWinViewController;
class VsDrawViewController;
class VsLoseViewController;

struct VersusScreensOptions {
  GameStatesManager* gameStatesManager = nullptr;  // the intro starts the deal through it
  LeaderboardManager* leaderboardManager = nullptr;  // the world's when null
  ui::ScreenTheme theme = screenparts::Theme();
};

struct VersusScreens {
  VsBattleIntroViewController* intro = nullptr;
  VsGameplayViewController* hud = nullptr;
  PointsInfoViewController* pointsInfo = nullptr;
  VsWinViewController* win = nullptr;
  VsDrawViewController* draw = nullptr;
  VsLoseViewController* lose = nullptr;
};

VersusScreens BuildVersusScreens(ui::UIController& ui, engine::World& world, const VersusScreensOptions& options);

}  // namespace flow
