/*
 * Builds the statistics popup and fills it with the player's records, one page for each draw mode.
 * BuildStatisticsScreen creates the tabs, the two overlapping pages and the back button, and
 * stores the text pointers in the view's _views. Refresh, run on each enable, looks up the record
 * of each mode and Prepare turns it into text. Start shows the single-draw page, and after that
 * the tab buttons go through Select, which hides the current page and shows the other.
 */
#include "flow/screens/StatisticsViewController.h"

#include "flow/screens/ScreenParts.h"
#include "flow/statistics/Statistics.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/ScreenNames.h"

namespace flow {

namespace {
// Pads to at least two digits: 7 gives "07" and 12 stays "12".
std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }
void SetText(engine::Text* t, const std::string& s) {
  if (t) t->SetText(s);
}
constexpr float kTabCurrentScale = 1.0f;
constexpr float kTabOtherScale = 0.8f;
}  // namespace

std::string FormatHoursMinutesSeconds(int seconds) {
  if (seconds < 0) seconds = 0;
  // Each part is reduced on its own: 90061 seconds is 25 h 1 min 1 s, the hours wrap to 1, and the
  // result is "01:01:01".
  return TwoDigits((seconds / 3600) % 24) + ":" + TwoDigits((seconds / 60) % 60) + ":" +
         TwoDigits(seconds % 60);
}

void MiniDrawView::ForceState(bool current) {
  _shown = current;
  if (View) {
    View->SetAlpha(current ? 1.0f : 0.0f);
    // Both pages sit at the same place, so a transparent page must also stop taking input or it
    // could catch clicks meant for the visible one.
    View->interactable = View->blocksRaycasts = current;
    View->rect().localScale = current ? engine::Vec2{1, 1} : engine::Vec2{0.7f, 0.7f};
  }
  if (Button) {
    // The tab of a page that isn't current rests at 0.8, while the page itself shrinks to 0.7.
    const float s = current ? kTabCurrentScale : kTabOtherScale;
    Button->rect().localScale = {s, s};
  }
}

void MiniDrawStatistic::Prepare(const DrawStatistics* stats) {
  const int totalGames = stats ? stats->GetTotalGames() : 0;
  const int wins = stats ? stats->GetWins() : 0;
  // A null record takes the same "no best yet" markers that a record without a win can hold, so
  // the checks below cover both cases and print zeros instead of the marker.
  const int bestTime = stats ? stats->GetBestTime() : DrawStatistics::kNoBestTime;
  const int bestScore = stats ? stats->GetBestScore() : DrawStatistics::kNoBestScore;
  SetText(_totalGamesText, std::to_string(totalGames));
  SetText(_winText, std::to_string(wins));
  SetText(_winsWithoutUndoText, std::to_string(stats ? stats->GetWinsWithoutUndo() : 0));
  SetText(_winsWithoutHintText, std::to_string(stats ? stats->GetWinsWithoutHint() : 0));
  SetText(_longestStreakWinsText, std::to_string(stats ? stats->GetLongestStreakWins() : 0));
  SetText(_averageMovesText, std::to_string(stats ? stats->GetAverageMoves() : 0));
  SetText(_bestScoreText, std::to_string(bestScore == DrawStatistics::kNoBestScore ? 0 : bestScore));
  SetText(_totalTimeText, FormatHoursMinutesSeconds(stats ? stats->GetTotalTime() : 0));
  SetText(_bestTimeText,
          bestTime == DrawStatistics::kNoBestTime ? "00:00:00" : FormatHoursMinutesSeconds(bestTime));
}

void StatisticsView::Start() {
  // A page chosen before Start ran is kept.
  if (_currentView) return;
  for (auto& v : _views) v.View.ForceState(v.View.DrawMode == rules::DrawMode::Single);
  // Points into _views, so the vector must not be resized once this is set.
  for (auto& v : _views)
    if (v.View.DrawMode == rules::DrawMode::Single) _currentView = &v;
}

void StatisticsView::Refresh() {
  for (auto& v : _views) {
    DrawStatistics* stats = Statistics::GetStatistics(v.View.DrawMode);
    v.Prepare(stats);
  }
}

void StatisticsView::Select(rules::DrawMode mode) {
  // Pressing the tab of the current page changes nothing.
  if (_currentView && _currentView->View.DrawMode == mode) return;
  for (auto& v : _views) {
    // A mode with no entry in _views falls through the loop and leaves the current page showing.
    if (v.View.DrawMode != mode) continue;
    if (_currentView) _currentView->View.Hide();
    _currentView = &v;
    v.View.Show();
  }
}

StatisticsViewController& BuildStatisticsScreen(ui::UIController& ui) {
  ui::ScreenBuilder b(ui, ui::UILayer::OverPopups, ui::ScreenNames::kStatistics);
  b.Backdrop();
  auto& panel = b.Panel({1300, 900});
  engine::GameObject* p = &panel.gameObject();
  auto& c = b.AddController<StatisticsViewController>();
  c.Init({&ui});
  screenparts::Localize(b.Title("stats.title", p), "stats.title");

  engine::GameObject* content = p->CreateChild("StatisticsView");
  content->rect().sizeDelta = {1200, 700};
  auto& view = content->AddComponent<StatisticsView>();
  c.View = &view;
  auto* v = &view;
  view._oneButton = &screenparts::TextButton(b, "stats.draw_one", {-220, 280},
                                             [v] { v->HandleOneDrawButton(); }, content, true, {360, 100})
                         .gameObject();
  view._threeButton =
      &screenparts::TextButton(b, "stats.draw_three", {220, 280}, [v] { v->HandleThreeDrawButton(); },
                               content, false, {360, 100})
           .gameObject();

  // The captions are paired by index with the targets array below, so both must keep the same
  // order and length, and the row loop's count of 9 must match them.
  const char* captions[] = {"stats.total_games",       "stats.wins",
                            "stats.best_time",         "stats.best_score",
                            "stats.wins_without_undo", "stats.wins_without_hint",
                            "stats.total_time",        "stats.longest_streak",
                            "stats.average_moves"};
  // Sized once up front: the loop holds references into the vector, and _currentView later points
  // at its elements.
  view._views.resize(2);
  for (int m = 0; m < 2; ++m) {
    MiniDrawStatistic& s = view._views[static_cast<std::size_t>(m)];
    engine::GameObject* page = content->CreateChild(m == 0 ? "Single" : "Triple");
    page->rect().sizeDelta = {1100, 520};
    page->rect().anchoredPosition = {0, -60};
    s.View.DrawMode = m == 0 ? rules::DrawMode::Single : rules::DrawMode::Triple;
    s.View.Button = m == 0 ? view._oneButton : view._threeButton;
    s.View.View = &page->AddComponent<engine::CanvasGroup>();
    engine::Text** targets[] = {&s._totalGamesText,      &s._winText,
                                &s._bestTimeText,        &s._bestScoreText,
                                &s._winsWithoutUndoText, &s._winsWithoutHintText,
                                &s._totalTimeText,       &s._longestStreakWinsText,
                                &s._averageMovesText};
    for (int i = 0; i < 9; ++i) {
      // Rows step down by 55 from the top: row 0 is at 220, row 4 at 0 and row 8 at -220, which
      // keeps all nine inside the page's height of 520.
      const float y = 220.0f - 55.0f * i;
      // Captions run long in some languages: they take the room left of the numbers.
      screenparts::Localize(
          b.Label(captions[i], {760, 50}, {-160, y}, page, 34, engine::TextAnchor::MiddleLeft), captions[i]);
      *targets[i] = &b.Label("0", {280, 50}, {400, y}, page, 34, engine::TextAnchor::MiddleRight);
    }
  }
  auto* self = &c;
  screenparts::TextButton(
      b, "common.back", {0, -380}, [self] { self->HandleBackButton(); }, p, false);
  b.Finish();
  return c;
}

}  // namespace flow
