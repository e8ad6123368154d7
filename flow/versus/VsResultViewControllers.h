#pragma once
// The screens after a versus deal: the opponent's score, the player's and the cups the
// battle brings. The defeat screen shows either the scores or the no-moves notice.
#include <string>

#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "flow/screens/ResultViewControllers.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/ScreenNames.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"

namespace flow {

class VsResultViewController : public ui::UIViewControllerBase {
 public:
  engine::Text* _enemyScoreText = nullptr;
  engine::Text* _youScoreText = nullptr;
  engine::Text* _crownGiftText = nullptr;
  ResultPerson _person;  // the character cheering or sighing beside the figures

  // The cups text: "+N" on a win or draw, "N" on a defeat.
  static std::string CupsText(int crowns, bool withSign) { return (withSign ? "+" : "") + std::to_string(crowns); }

  // Nothing to press: the summary follows by itself.
  bool TakesFocus() const override { return false; }

 protected:
  void SetFigures(int enemyScore, int youScore, const std::string& cups);
  void OnEnable() override;
};

class VsWinViewController : public VsResultViewController {
 public:
  static constexpr const char* kCanvasName = ui::ScreenNames::kVsWin;
  void Init(int enemyScore, int youScore, int crowns) { SetFigures(enemyScore, youScore, CupsText(crowns, true)); }
};

class VsDrawViewController : public VsResultViewController {
 public:
  static constexpr const char* kCanvasName = ui::ScreenNames::kVsDraw;
  void Init(int enemyScore, int youScore, int crowns) { SetFigures(enemyScore, youScore, CupsText(crowns, true)); }
};

class VsLoseViewController : public VsResultViewController {
 public:
  static constexpr const char* kCanvasName = ui::ScreenNames::kVsLose;
  engine::GameObject* _scoreContent = nullptr;
  engine::GameObject* _noMovesContent = nullptr;

  void Init(int enemyScore, int youScore, int crowns, bool isNoMoves);
  bool ShowsNoMoves() const { return _noMovesContent && _noMovesContent->ActiveSelf(); }
};

// Each declares its canvas on the screens layer (hidden).
VsWinViewController& BuildVsWinScreen(ui::UIController& ui, engine::World& world, const ui::ScreenTheme& theme);
VsDrawViewController& BuildVsDrawScreen(ui::UIController& ui, engine::World& world, const ui::ScreenTheme& theme);
VsLoseViewController& BuildVsLoseScreen(ui::UIController& ui, engine::World& world, const ui::ScreenTheme& theme);

}  // namespace flow
