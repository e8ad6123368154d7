/*
 * Introduces the next opponent and then starts the versus deal without any input. When the popup
 * begins to come in, a new score to beat is taken from the leaderboard and displayed; when it has
 * come in, a routine waits, hides the popup and pushes the versus state. The routine's handle and
 * leaving_ together decide whether a hidden popup cancels the deal or is simply on its way to it.
 */
#include "flow/versus/VsBattleIntroViewController.h"

#include "flow/leagues/LeaderboardManager.h"
#include "flow/screens/ScreenParts.h"
#include "flow/states/GameStates.h"
#include "flow/versus/VsGameplayState.h"
#include "ui/framework/ScreenNames.h"

namespace flow {

void VsBattleIntroViewController::Init(const Setup& setup) {
  _uiController = setup.uiController;
  _gameStatesManager = setup.gameStatesManager;
  leaderboardManager_ = setup.leaderboardManager;
}

LeaderboardManager& VsBattleIntroViewController::Leaderboard() {
  return leaderboardManager_ ? *leaderboardManager_ : LeaderboardManager::Instance();
}

void VsBattleIntroViewController::OnInAnimationStart() {
  leaving_ = false;
  const Score& opponent = Leaderboard().GetNewScoreToBeat();
  if (_enemyScoreDisplay) _enemyScoreDisplay->Init(opponent);
}

void VsBattleIntroViewController::OnInAnimationEnd() {
  // Drops a countdown left from an earlier showing; two running at once would push the versus
  // state twice.
  startGame_.Stop();
  engine::Ref<VsBattleIntroViewController> self(this);
  startGame_ = world().Routines().Start([self]() -> engine::Routine {
    co_await engine::WaitSeconds(kShowSeconds);
    VsBattleIntroViewController* me = self.get();
    // The controller can be destroyed during the wait, and then no deal starts.
    if (!me) co_return;
    // Must come before HideOverPopups: the OnDisable it can trigger stops this routine unless
    // leaving_ is set, and PushState would not be reached.
    me->leaving_ = true;
    // Both pointers are copied out first, so nothing after the hiding has to read through the
    // controller.
    ui::UIController* uiController = me->_uiController;
    GameStatesManager* states = me->_gameStatesManager;
    if (uiController) uiController->HideOverPopups();
    if (states) states->PushState(VsGameplayState::kName);
  });
}

VsBattleIntroViewController& BuildVsBattleIntroScreen(ui::UIController& ui, const VsBattleIntroViewController::Setup& setup,
                                                      const ui::ScreenTheme& theme) {
  ui::ScreenBuilder b(ui, ui::UILayer::OverPopups, ui::ScreenNames::kVsBattleIntro, theme);
  b.Backdrop();
  engine::GameObject& panel = b.Panel({1100, 760}).gameObject();
  screenparts::Ribbon(b, panel, screenparts::kGold);
  auto& c = b.AddController<VsBattleIntroViewController>();
  c.Init(setup);
  screenparts::Localize(b.Title("vs.intro_title", &panel), "vs.intro_title");
  // Crossed swords on either side of the opponent: a battle, not a greeting.
  for (float x : {-400.0f, 400.0f})
    screenparts::Glyph(b, "\u2694", {160, 160}, {x, 40}, &panel, 120, screenparts::kGold);
  c._enemyScoreDisplay = &BuildEnemyScoreDisplay(b, panel, {0, 20}, EnemyScoreLayout::Card);
  engine::Text& ready = b.Label("vs.get_ready", {900, 70}, {0, -300}, &panel, 44);
  ready.bold = true;
  screenparts::Localize(ready, "vs.get_ready");
  b.Finish();
  return c;
}

}  // namespace flow
