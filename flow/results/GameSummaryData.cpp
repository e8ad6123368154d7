/*
 * Turns the result of a finished game into gold, hint and undo figures, and records the game's end
 * in the settings on the way. The settling constructor does both in one pass: it writes best
 * score, streak and first-win date while it works out each bonus. The second constructor takes
 * figures settled earlier and touches no settings, which is what lets a stored summary be rebuilt
 * through GetSettled and back. Totals are not stored but summed from the parts on request, with
 * saturating addition so that large values stop at the int limit instead of wrapping.
 */
#include "flow/results/GameSummaryData.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "flow/statistics/SaturatingMath.h"
#include "rules/model/Scoring.h"

namespace flow {

namespace {
// A negative card value in the design data would take from the player; it counts as 0.
int CardValue(const rules::SpecialCardData& card) {
  if (card.Value >= 0) return card.Value;
  engine::Log::Warn("Special card of type " + std::string(rules::ToString(card.Type)) + " has negative value " +
                    std::to_string(card.Value) + ", counted as 0");
  return 0;
}
}  // namespace

// Must run once per game: a second construction from the same winning result would raise the
// streak again. Bonus fields start at 0 in the class, so each branch skipped below simply leaves
// its bonus at 0.
GameSummaryData::GameSummaryData(const PlayerResult& result, const settings::GameHelper& gameHelper,
                                 settings::GameSettings& gameSettings, const engine::ILocalClock& clock)
    : _score(result.Score()), _time(result.WholeSeconds()), _specialCards(result.GetSpecialCards()) {
  const bool win = result.ResultType == GameResultType::Win;

  rules::model::BestScore(gameSettings.Store()).RegisterScore(_score);

  // A negative stored streak counts as 0, so the first win after it gives 1. One loss sets the
  // streak back to 0.
  if (win)
    gameSettings.SetWinStreak(SaturatingAdd(std::max(0, gameSettings.WinStreak()), 1));
  else
    gameSettings.SetWinStreak(0);
  _winStreak = gameSettings.WinStreak();

  for (const auto& card : _specialCards) {
    // Cards still covered at the end give nothing, but they stay in the list so that the screen
    // can show their backs.
    if (!card->Found) continue;
    const int v = CardValue(*card);
    switch (card->Type) {
      case rules::SpecialCardType::Hint: _hints = SaturatingAdd(_hints, v); break;
      case rules::SpecialCardType::Undo: _undo = SaturatingAdd(_undo, v); break;
      case rules::SpecialCardType::Gold: _goldForSpecialCards = SaturatingAdd(_goldForSpecialCards, v); break;
    }
  }

  // Integer division drops the remainder: a score of 57 gives 5 gold.
  _goldForScore = _score / 10;

  // The limit itself is too slow: a win in exactly FastGameMaxTime seconds gets no bonus. Since
  // _time is already truncated, 59.9 seconds counts as 59.
  if (win && _time < gameHelper.FastGameMaxTime) _goldForFastGame = gameHelper.FastGameBonus;

  if (win) {
    const engine::DateTime lastWin = gameSettings.LastWinDate();
    const engine::DateTime now = clock.Now();
    const engine::DateTime today = now.Date();
    const std::int64_t days = engine::DateTime::DaysBetween(lastWin, today);
    engine::Log::Info("lastWinDate: " + lastWin.ToString() + "\n" + "DateTime.Now: " + now.ToString() + "\n" +
                      "daysDelta: " + std::to_string(days));
    // Once the date is moved to today, a further win on the same day finds 0 days and gets no
    // bonus. The date is written only here, so losses leave it alone.
    if (days > 0) {
      gameSettings.SetLastWinDate(today);
      _goldForFirstDayWin = gameHelper.FirstWinDatBonus;
    }
  }

  // Needs the updated streak, so it comes after the win or loss has been recorded. After a loss it
  // looks up streak 0.
  _goldForWinStreak = GoldForStreak(gameHelper, _winStreak);

  engine::Log::Info(ToString());
}

GameSummaryData::GameSummaryData(const Settled& v, PlayerResult::SpecialCards specialCards)
    : _goldForScore(v.goldForScore),
      _goldForSpecialCards(v.goldForSpecialCards),
      _goldForWinStreak(v.goldForWinStreak),
      _goldForFastGame(v.goldForFastGame),
      _goldForFirstDayWin(v.goldForFirstDayWin),
      _hints(v.hints),
      _undo(v.undo),
      _score(v.score),
      _time(v.time),
      _winStreak(v.winStreak),
      _specialCards(std::move(specialCards)) {}

GameSummaryData::Settled GameSummaryData::GetSettled() const {
  // The values are matched by position to the fields of Settled. All are ints, so a swapped pair
  // would still compile and would mix up the figures.
  return {_goldForScore, _goldForSpecialCards, _goldForWinStreak, _goldForFastGame, _goldForFirstDayWin,
          _hints,        _undo,                _score,           _time,           _winStreak};
}

// With entries 2:10, 3:20 and 5:50, a streak of 3 gives 20, a streak of 4 gives 0 because gaps are
// not filled, and a streak of 9 gives 50. The last entry must hold the highest key for the final
// case to work.
int GameSummaryData::GoldForStreak(const settings::GameHelper& helper, int streak) {
  const auto& map = helper.WinStreakDictionary;
  for (const auto& [key, value] : map)
    if (key == streak) return value;
  if (!map.empty() && map.back().first < streak) return map.back().second;
  return 0;
}

int GameSummaryData::GetTotalBonusGold() const {
  int sum = SaturatingAdd(_goldForSpecialCards, _goldForWinStreak);
  sum = SaturatingAdd(sum, _goldForFastGame);
  return SaturatingAdd(sum, _goldForFirstDayWin);
}

int GameSummaryData::GetTotalGold() const { return SaturatingAdd(_goldForScore, GetTotalBonusGold()); }

std::string GameSummaryData::ToString() const {
  return "GoldForScore: " + std::to_string(_goldForScore) + "\n" +
         "GoldForSpecialCards: " + std::to_string(_goldForSpecialCards) + "\n" +
         "GoldForWinStreak: " + std::to_string(_goldForWinStreak) + "\n" +
         "GoldForFastGame: " + std::to_string(_goldForFastGame) + "\n" +
         "GoldForFirstDayWin: " + std::to_string(_goldForFirstDayWin) + "\n" + "Hints: " + std::to_string(_hints) +
         "\n" + "Undo: " + std::to_string(_undo);
}

}  // namespace flow
