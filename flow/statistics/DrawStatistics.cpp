/*
 * Keeps the running record of one draw mode, in memory and in the settings store. Init fills the
 * cache, and RegisterGame then advances it and writes each changed value straight through. Most
 * getters read the store again, while the current streak, the recent moves and their average come
 * from the cache. Init therefore has to run before the first RegisterGame: otherwise the counters
 * would start from 0 and overwrite the stored ones.
 */
#include "flow/statistics/DrawStatistics.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"
#include "flow/statistics/SaturatingMath.h"

namespace flow {

namespace {
// These suffixes are part of the saved keys: changing one leaves the values already stored under
// the old key unread.
constexpr const char* kTotalGames = "_total_games";
constexpr const char* kWins = "_wins";
constexpr const char* kBestTime = "_best_time";
constexpr const char* kBestScore = "_best_score";
constexpr const char* kWinsWithoutUndo = "_wins_without_undo";
constexpr const char* kWinsWithoutHint = "_wins_without_hint";
constexpr const char* kTotalTime = "_total_time";
constexpr const char* kLongestStreak = "_longest_streak_wins";
constexpr const char* kCurrentStreak = "_current_streak_wins";
constexpr const char* kAverageMoves = "_average_moves";

// Used for time and moves only. A score may be negative, and undo and hint counts are just
// compared with 0.
int NonNegative(int value, const char* what) {
  if (value >= 0) return value;
  engine::Log::Warn(std::string("Statistics: negative ") + what + " " + std::to_string(value) +
                    " counted as 0");
  return 0;
}
}  // namespace

DrawStatistics::DrawStatistics(rules::DrawMode draw, engine::ISettingsStore& store)
    : _draw(draw), _store(&store) {}

// For example, Single with "_wins" gives "Single_wins".
std::string DrawStatistics::Key(const char* suffix) const {
  return std::string(rules::ToString(_draw)) + suffix;
}
// The slot number follows the suffix directly: slot 0 of Single is "Single_average_moves0".
std::string DrawStatistics::MovesSlotKey(int slot) const { return Key(kAverageMoves) + std::to_string(slot); }

int DrawStatistics::Read(const char* suffix, int def) const { return _store->GetInt(Key(suffix), def); }

// A counter below zero can only come from a damaged file: it reads as 0 (logged once per
// key) and is left in the store until the next registration writes the counter over.
int DrawStatistics::ReadCounter(const char* suffix) const {
  const int value = Read(suffix, 0);
  if (value >= 0) return value;
  const std::string key = Key(suffix);
  // insert reports true only for a key not yet in the set, which limits the warning to once per
  // key for this object.
  if (warnedKeys_.insert(key).second)
    engine::Log::Warn("Statistics: stored " + key + " is negative (" + std::to_string(value) +
                      "); read as 0");
  return 0;
}
void DrawStatistics::Write(const char* suffix, int value) { _store->SetInt(Key(suffix), value); }

void DrawStatistics::Init() {
  _currentStreakWins = ReadCounter(kCurrentStreak);
  _totalGames = ReadCounter(kTotalGames);
  _wins = ReadCounter(kWins);
  // Goes through the getter so that a negative stored time becomes kNoBestTime in the cache too.
  _bestTime = GetBestTime();
  _bestScore = Read(kBestScore, kNoBestScore);
  _winsWithoutUndo = ReadCounter(kWinsWithoutUndo);
  _winsWithoutHint = ReadCounter(kWinsWithoutHint);
  _totalTime = ReadCounter(kTotalTime);
  _longestStreakWins = ReadCounter(kLongestStreak);

  // Only won games write a slot, and at most five are kept: reading more slots would
  // average in zeros that were never written.
  const int slots = std::clamp(_wins, 0, kRecentMovesCount);
  _last5GamesMoves.clear();
  for (int i = 0; i < slots; ++i) {
    const std::string key = MovesSlotKey(i);
    if (!_store->HasKey(key)) {
      engine::Log::Warn("Statistics: missing " + key + ", recent moves read up to slot " + std::to_string(i));
      // Stops at the first gap, so the list holds only the unbroken run of newest games from slot
      // 0.
      break;
    }
    _last5GamesMoves.push_back(std::max(0, _store->GetInt(key, 0)));
  }
  _averageMoves = ComputeAverage();
}

void DrawStatistics::RegisterGame(bool isWin, int time, int score, int undoCount, int movesCount,
                                  int hintCount) {
  time = NonNegative(time, "time");
  movesCount = NonNegative(movesCount, "moves");

  // Saturating keeps a full counter at 2147483647; wrapping would make it negative, and
  // ReadCounter would then return 0.
  _totalGames = SaturatingAdd(_totalGames, 1);
  Write(kTotalGames, _totalGames);
  _totalTime = SaturatingAdd(_totalTime, time);
  Write(kTotalTime, _totalTime);

  // A loss counts towards total games and total time only; the bests, the recent moves and the
  // average describe won games.
  if (!isWin) {
    // A loss ends the run of wins.
    _currentStreakWins = 0;
    Write(kCurrentStreak, 0);
    return;
  }

  _wins = SaturatingAdd(_wins, 1);
  Write(kWins, _wins);
  // With no best stored the getter gives the largest int, so a first win in 90 seconds becomes the
  // best. An equal time writes nothing.
  if (time < GetBestTime()) {
    _bestTime = time;
    Write(kBestTime, time);
  }
  // The empty value is the smallest int, which lets even a negative score become the first best.
  if (GetBestScore() < score) {
    _bestScore = score;
    Write(kBestScore, score);
  }
  if (undoCount == 0) {
    _winsWithoutUndo = SaturatingAdd(_winsWithoutUndo, 1);
    Write(kWinsWithoutUndo, _winsWithoutUndo);
  }
  if (hintCount == 0) {
    _winsWithoutHint = SaturatingAdd(_winsWithoutHint, 1);
    Write(kWinsWithoutHint, _winsWithoutHint);
  }

  _currentStreakWins = SaturatingAdd(_currentStreakWins, 1);
  Write(kCurrentStreak, _currentStreakWins);
  // The longest streak is written only when passed: with 4 stored, a current streak of 4 changes
  // nothing and 5 replaces it.
  if (GetLongestStreakWins() < _currentStreakWins) {
    _longestStreakWins = _currentStreakWins;
    Write(kLongestStreak, _longestStreakWins);
  }

  // Newest first: 20 added to 30, 40, 50, 60, 70 drops the 70. Each remaining value has moved one
  // slot, so all slots are rewritten.
  _last5GamesMoves.insert(_last5GamesMoves.begin(), movesCount);
  if (static_cast<int>(_last5GamesMoves.size()) > kRecentMovesCount) _last5GamesMoves.pop_back();
  for (std::size_t i = 0; i < _last5GamesMoves.size(); ++i)
    _store->SetInt(MovesSlotKey(static_cast<int>(i)), _last5GamesMoves[i]);
  _averageMoves = ComputeAverage();
}

// The sum is 64-bit because five large ints could overflow an int. Division drops the fraction:
// 101 and 102 average to 101.
int DrawStatistics::ComputeAverage() const {
  if (_last5GamesMoves.empty()) return 0;
  std::int64_t sum = 0;
  for (int m : _last5GamesMoves) sum += m;
  return static_cast<int>(sum / static_cast<std::int64_t>(_last5GamesMoves.size()));
}

int DrawStatistics::GetTotalGames() const { return ReadCounter(kTotalGames); }
int DrawStatistics::GetWins() const { return ReadCounter(kWins); }
// No game lasts less than nothing: a negative best time is no best time.
int DrawStatistics::GetBestTime() const {
  const int value = Read(kBestTime, kNoBestTime);
  return value < 0 ? kNoBestTime : value;
}
int DrawStatistics::GetBestScore() const { return Read(kBestScore, kNoBestScore); }
int DrawStatistics::GetWinsWithoutUndo() const { return ReadCounter(kWinsWithoutUndo); }
int DrawStatistics::GetWinsWithoutHint() const { return ReadCounter(kWinsWithoutHint); }
int DrawStatistics::GetTotalTime() const { return ReadCounter(kTotalTime); }
int DrawStatistics::GetLongestStreakWins() const { return ReadCounter(kLongestStreak); }
int DrawStatistics::GetAverageMoves() const { return _averageMoves; }

}  // namespace flow
