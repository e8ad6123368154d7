#pragma once
#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "flow/statistics/DrawStatistics.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"

namespace flow {

// "hh:mm:ss" from the hours, minutes and seconds components (whole days dropped).
std::string FormatHoursMinutesSeconds(int seconds);

// One mode's tab and panel.
class MiniDrawView {
 public:
  rules::DrawMode DrawMode = rules::DrawMode::Single;
  engine::GameObject* Button = nullptr;  // the tab; may be absent
  engine::CanvasGroup* View = nullptr;

  // Current: tab at full size, panel opaque; otherwise tab at 0.7, panel transparent.
  void ForceState(bool current);
  void Show() { ForceState(true); }
  void Hide() { ForceState(false); }
  bool IsShown() const { return _shown; }

 private:
  bool _shown = false;
};

class MiniDrawStatistic {
 public:
  MiniDrawView View;
  engine::Text* _totalGamesText = nullptr;
  engine::Text* _winText = nullptr;
  engine::Text* _bestTimeText = nullptr;
  engine::Text* _bestScoreText = nullptr;
  engine::Text* _winsWithoutUndoText = nullptr;
  engine::Text* _totalTimeText = nullptr;
  engine::Text* _longestStreakWinsText = nullptr;
  engine::Text* _averageMovesText = nullptr;
  engine::Text* _winsWithoutHintText = nullptr;

  // A missing record shows the fresh-install values.
  void Prepare(const DrawStatistics* stats);
};

// The content of the "Statistics" popup: a tab per draw mode.
class StatisticsView : public engine::Component {
 public:
  engine::GameObject* _oneButton = nullptr;
  engine::GameObject* _threeButton = nullptr;
  std::vector<MiniDrawStatistic> _views;

  void HandleOneDrawButton() { Select(rules::DrawMode::Single); }
  void HandleThreeDrawButton() { Select(rules::DrawMode::Triple); }
  MiniDrawStatistic* Current() { return _currentView; }
  // Fills both panels from the world's records.
  void Refresh();

 protected:
  void Start() override;
  void OnEnable() override { Refresh(); }

 private:
  void Select(rules::DrawMode mode);
  MiniDrawStatistic* _currentView = nullptr;
};

class StatisticsViewController : public ui::UIViewControllerBase {
 public:
  struct Setup {
    ui::UIController* uiController = nullptr;  // "back" closes the over-popups
  };
  void Init(const Setup& setup) { _uiController = setup.uiController; }

  StatisticsView* View = nullptr;
  void HandleBackButton() {
    if (_uiController) _uiController->HideOverPopups();
  }
  void OnBack() override { HandleBackButton(); }

 private:
  ui::UIController* _uiController = nullptr;
};

StatisticsViewController& BuildStatisticsScreen(ui::UIController& ui);

}  // namespace flow
