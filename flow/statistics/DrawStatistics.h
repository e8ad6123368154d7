#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"
#include "rules/CardData.h"

namespace flow {

// The record of one draw mode, cached in memory and written through to the store under
// "<Single|Triple>" + suffix.
class DrawStatistics {
 public:
  static constexpr int kRecentMovesCount = 5;
  static constexpr int kNoBestTime = 2147483647;
  static constexpr int kNoBestScore = -2147483647 - 1;

  DrawStatistics(rules::DrawMode draw, engine::ISettingsStore& store);

  rules::DrawMode Draw() const { return _draw; }

  // Loads the cache from the store.
  void Init();
  // time in whole seconds. Negative inputs are bad data from the caller and count as 0.
  void RegisterGame(bool isWin, int time, int score, int undoCount, int movesCount, int hintCount);

  int GetTotalGames() const;
  int GetWins() const;
  int GetBestTime() const;
  int GetBestScore() const;
  int GetWinsWithoutUndo() const;
  int GetWinsWithoutHint() const;
  int GetTotalTime() const;
  int GetLongestStreakWins() const;
  int GetCurrentStreakWins() const { return _currentStreakWins; }
  int GetAverageMoves() const;
  const std::vector<int>& GetRecentMoves() const { return _last5GamesMoves; }

  std::string Key(const char* suffix) const;
  std::string MovesSlotKey(int slot) const;

 private:
  int Read(const char* suffix, int def) const;
  int ReadCounter(const char* suffix) const;
  void Write(const char* suffix, int value);
  int ComputeAverage() const;

  rules::DrawMode _draw;
  engine::ISettingsStore* _store;
  int _totalGames = 0;
  int _wins = 0;
  int _bestTime = kNoBestTime;
  int _bestScore = kNoBestScore;
  int _winsWithoutUndo = 0;
  int _winsWithoutHint = 0;
  int _totalTime = 0;
  int _longestStreakWins = 0;
  int _currentStreakWins = 0;
  std::vector<int> _last5GamesMoves;
  int _averageMoves = 0;
  mutable std::set<std::string> warnedKeys_;
};

}  // namespace flow
