/*
 * Holds one player's running figures for a deal and keeps them in range whatever the callers pass
 * in. Setters clamp first and notify afterwards, so listeners read the corrected value. Undo and
 * hint counts change without an event. Clear returns the object to its starting state for the next
 * deal.
 */
#include "flow/results/PlayerResult.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "services/analytics/AnalyticsManager.h"

namespace flow {

namespace {
int ClampCount(int v) { return std::max(0, v); }
}  // namespace

void PlayerResult::SetMoves(int value) {
  _moves = ClampCount(value);
  OnChangeMoves.Invoke();
}

void PlayerResult::SetScore(int value) {
  _score = ClampCount(value);
  OnChangeScore.Invoke();
  // The milestones are in ascending order, so the loop can stop at the first one not reached. A
  // jump from 0 to 120 reports 10 and 100; falling to 50 and climbing back reports nothing more.
  for (std::size_t i = 0; i < kScoreMilestones.size(); ++i) {
    if (_score < kScoreMilestones[i]) break;
    if (_milestones[i]) continue;
    _milestones[i] = true;
    services::AnalyticsManager::LogPoints(kScoreMilestones[i]);
  }
}

void PlayerResult::SetUndo(int value) { _undo = ClampCount(value); }
void PlayerResult::SetHint(int value) { _hint = ClampCount(value); }

void PlayerResult::SetTime(float value) {
  // NaN and negatives are not play time.
  if (!(value > 0.0f)) value = 0.0f;
  // Infinity is brought down to the largest float, so the stored time is finite.
  _time = std::min(value, std::numeric_limits<float>::max());
  OnChangeTime.Invoke();
}

int PlayerResult::WholeSeconds() const {
  const double t = std::trunc(static_cast<double>(_time));
  // Tested before the cast, because converting a double beyond the int range is undefined
  // behaviour.
  if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(t);
}

void PlayerResult::SetSpecialCards(const SpecialCards& list) {
  _specialCards.clear();
  for (const auto& c : list)
    if (c) _specialCards.push_back(c);
}

// Fields are reset directly and not through the setters, so no change event fires. The events are
// cleared as well, and the milestone flags start afresh.
void PlayerResult::Clear() {
  OnChangeMoves.Clear();
  OnChangeScore.Clear();
  OnChangeTime.Clear();
  _moves = _score = _undo = _hint = 0;
  _time = 0.0f;
  NoMoves = false;
  ResultType = GameResultType::Lose;
  _milestones.fill(false);
  _specialCards.clear();
}

}  // namespace flow
