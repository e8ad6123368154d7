#pragma once
#include <string>

#include "engine/core/DateTime.h"
#include "flow/results/PlayerResult.h"
#include "settings/GameHelper.h"
#include "settings/GameSettings.h"

namespace flow {

// The gold summary of one finished game. Building it is the moment the game's end
// is settled: the best score, the win streak and the first-win date are written here.
class GameSummaryData {
 public:
  GameSummaryData(const PlayerResult& result, const settings::GameHelper& gameHelper, settings::GameSettings& gameSettings,
                  const engine::ILocalClock& clock);

  // The figures of a settled summary, kept so that it can be shown again after a
  // restart without settling the game a second time.
  struct Settled {
    int goldForScore = 0, goldForSpecialCards = 0, goldForWinStreak = 0, goldForFastGame = 0, goldForFirstDayWin = 0;
    int hints = 0, undo = 0, score = 0, time = 0, winStreak = 0;
  };
  GameSummaryData(const Settled& settled, PlayerResult::SpecialCards specialCards);
  Settled GetSettled() const;

  int GoldForScore() const { return _goldForScore; }
  int GoldForSpecialCards() const { return _goldForSpecialCards; }
  int GoldForWinStreak() const { return _goldForWinStreak; }
  int GoldForFastGame() const { return _goldForFastGame; }
  int GoldForFirstDayWin() const { return _goldForFirstDayWin; }
  int Hints() const { return _hints; }
  int Undo() const { return _undo; }
  int Score() const { return _score; }
  int Time() const { return _time; }
  int WinStreak() const { return _winStreak; }
  const PlayerResult::SpecialCards& SpecialCards() const { return _specialCards; }

  int GetTotalBonusGold() const;
  // Score gold plus every bonus.
  int GetTotalGold() const;
  std::string ToString() const;

  // The map lookup: the value for the streak, else the last value when the streak is
  // past the last key, else 0.
  static int GoldForStreak(const settings::GameHelper& helper, int streak);

 private:
  int _goldForScore = 0, _goldForSpecialCards = 0, _goldForWinStreak = 0, _goldForFastGame = 0,
      _goldForFirstDayWin = 0;
  int _hints = 0, _undo = 0;
  int _score = 0, _time = 0, _winStreak = 0;
  PlayerResult::SpecialCards _specialCards;
};

}  // namespace flow
