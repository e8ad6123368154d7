#pragma once
#include <array>
#include <cstddef>

#include "engine/core/Event.h"
#include "engine/scene/World.h"
#include "rules/model/MoveData.h"

namespace table {

class Deal;

// One player's move history as the game sees it: the records live in the deal's board
// model, undo goes through the deal that bound it so the cards fly back.
class PlayerMovesStack {
 public:
  PlayerMovesStack() = default;
  PlayerMovesStack(const PlayerMovesStack&) = delete;
  PlayerMovesStack& operator=(const PlayerMovesStack&) = delete;

  engine::Event<> OnAddMove;  // after every record added
  engine::Event<> OnUndo;     // after a record has been undone

  bool CanUndo() const { return history_ && history_->CanUndo(); }
  std::size_t Count() const { return history_ ? history_->Count() : 0; }
  // The newest record without taking it, or null.
  const rules::model::MoveData* Peek() const;
  // Undoes the newest record through the bound deal; false with nothing to undo or
  // while the deal refuses (a drag, an animation that closed input).
  bool Undo();
  // Empties the history and drops every subscriber.
  void Clear();

  // The deal binds the history of its board; unbinding only matches that history.
  void Bind(rules::model::MoveHistory* history, Deal* deal);
  void Unbind(const rules::model::MoveHistory* history);
  bool IsBound() const { return history_ != nullptr; }

 private:
  void Subscribe();
  rules::model::MoveHistory* history_ = nullptr;
  Deal* deal_ = nullptr;
};

// The histories of the two player slots; all play uses slot 0.
class MovesStack : public engine::MonoSingleton<MovesStack> {
 public:
  static constexpr const char* kTypeName = "MovesStack";
  static constexpr int kPlayers = 2;

  // An index out of range is logged and answers slot 0.
  PlayerMovesStack& GetPlayer(int i);
  void Clear();

 private:
  std::array<PlayerMovesStack, kPlayers> players_;
};

}  // namespace table
