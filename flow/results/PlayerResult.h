#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/World.h"
#include "rules/CardData.h"

namespace flow {

enum class GameResultType : int { Lose = 0, Win = 1 };

// The running result of one player in one deal.
class PlayerResult {
 public:
  using SpecialCards = std::vector<std::shared_ptr<rules::SpecialCardData>>;
  static constexpr std::array<int, 4> kScoreMilestones{10, 100, 300, 500};

  engine::Event<> OnChangeMoves;
  engine::Event<> OnChangeScore;
  engine::Event<> OnChangeTime;

  GameResultType ResultType = GameResultType::Lose;
  bool NoMoves = false;

  int Moves() const { return _moves; }
  void SetMoves(int value);
  int Score() const { return _score; }
  // Reports each milestone reached for the first time in this deal, lowest first.
  void SetScore(int value);
  int Undo() const { return _undo; }
  void SetUndo(int value);
  int Hint() const { return _hint; }
  void SetHint(int value);
  float Time() const { return _time; }
  void SetTime(float value);
  // Play time truncated to whole seconds, saturated to the int range.
  int WholeSeconds() const;

  // Shared with the deal, which sets Found as the cards are uncovered.
  void SetSpecialCards(const SpecialCards& list);
  const SpecialCards& GetSpecialCards() const { return _specialCards; }

  bool MilestoneReported(int index) const { return _milestones[static_cast<std::size_t>(index)]; }
  void Clear();

 private:
  int _moves = 0, _score = 0, _undo = 0, _hint = 0;
  float _time = 0.0f;
  SpecialCards _specialCards;
  std::array<bool, 4> _milestones{};
};

// The results of the deal being played: the first is the single player's.
class GameResult : public engine::MonoSingleton<GameResult> {
 public:
  static constexpr const char* kTypeName = "GameResult";

  PlayerResult& GetSingleplayerResult() { return _results[0]; }
  std::array<PlayerResult, 2>& GetMultiplayerResult() { return _results; }
  void Clear() {
    for (auto& r : _results) r.Clear();
  }

 private:
  std::array<PlayerResult, 2> _results;
};

}  // namespace flow
