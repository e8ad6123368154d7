#pragma once
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/store/SettingsStore.h"
#include "rules/model/Board.h"

namespace rules::model {

// Points per kind of move; design data read from a JSON file. The built-in values
// are the classic scheme and stay in place for any key that is missing or bad.
struct ScorePoints {
  int ScoreForMovePotToAcePot = 10;
  int ScoreForMoveExtraToAcePot = 10;
  int ScoreForMoveExtraToPot = 5;
  int ScoreForExposeCard = 5;
  int ScoreForMoveAcePotToPot = -15;
  int ScoreFor10Seconds = -2;

  static ScorePoints FromJson(std::string_view text);
  static ScorePoints LoadFile(const std::filesystem::path& file);
};

// The running-score change a move gives by itself (before the floor at 0): turns,
// recycles and moves between foundations give nothing; an uncovered card adds.
int PointsFor(const MoveData& move, const ScorePoints& points);

// The running score of one game, floored at 0. Each recorded move keeps the change
// actually applied, and its undo takes back exactly that, so a floored negative move
// cannot be undone into a gain.
class RunningScore {
 public:
  explicit RunningScore(ScorePoints points = {}) : points_(points) {}
  ~RunningScore() { Detach(); }
  RunningScore(const RunningScore&) = delete;
  RunningScore& operator=(const RunningScore&) = delete;

  void Attach(Board& board);
  void Detach();

  int Value() const { return value_; }
  const ScorePoints& Points() const { return points_; }
  void OnRecorded(const MoveData& move);
  void OnUndone(const MoveData& move);
  void OnFast(const MoveData& move);
  // Play time so far (paused time excluded); each new whole 10 s adds ScoreFor10Seconds.
  void SetPlayTime(double seconds);
  void Reset();

 private:
  int Apply(int delta);

  ScorePoints points_;
  int value_ = 0;
  long timeSteps_ = 0;
  std::vector<int> applied_;
  Board* board_ = nullptr;
  engine::Event<const MoveData&>::Id recordedId_ = 0, undoneId_ = 0, fastId_ = 0;
};

// The best score, kept under "SCORE_KEY".
class BestScore {
 public:
  static constexpr const char* SCORE_KEY = "SCORE_KEY";
  explicit BestScore(engine::ISettingsStore& store) : store_(store) {}
  int Value() const { return store_.GetInt(SCORE_KEY, 0); }
  int LastAdded() const { return lastAdded_; }
  // Stores value when it is not below the best; true when stored.
  bool RegisterScore(int value);

 private:
  engine::ISettingsStore& store_;
  int lastAdded_ = 0;
};

}  // namespace rules::model
