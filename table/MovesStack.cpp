/*
 * Gives the game a lasting handle on a move history that belongs to a deal's board: events are
 * forwarded from the bound history, and undo is routed through the deal so the scene follows.
 */
#include "table/MovesStack.h"

#include <string>

#include "engine/core/Log.h"
#include "table/Deal.h"

namespace table {

const rules::model::MoveData* PlayerMovesStack::Peek() const {
  if (!history_ || history_->Moves().empty()) return nullptr;
  return &history_->Moves().back();
}

bool PlayerMovesStack::Undo() {
  // The deal undoes on its own board, so the bound history must be that board's.
  if (!deal_ || !CanUndo() || &deal_->Board().History() != history_) return false;
  return deal_->Undo();
}

void PlayerMovesStack::Clear() {
  OnAddMove.Clear();
  OnUndo.Clear();
  if (history_) {
    history_->Clear();
    // Clearing the history drops its forwarders too, so they are added again.
    Subscribe();
  }
}

void PlayerMovesStack::Bind(rules::model::MoveHistory* history, Deal* deal) {
  history_ = history;
  deal_ = history ? deal : nullptr;
  if (history_) Subscribe();
}

void PlayerMovesStack::Unbind(const rules::model::MoveHistory* history) {
  // A late unbind from an old deal must not cut off a newer binding.
  if (history_ != history) return;
  // The history is cleared with its deal, and its forwarders with it.
  history_ = nullptr;
  deal_ = nullptr;
}

void PlayerMovesStack::Subscribe() {
  history_->OnAddMove.Add([this] { OnAddMove.Invoke(); });
  history_->OnUndo.Add([this] { OnUndo.Invoke(); });
}

PlayerMovesStack& MovesStack::GetPlayer(int i) {
  if (i < 0 || i >= kPlayers) {
    engine::Log::Warn("MovesStack: no player slot " + std::to_string(i) + "; slot 0 used");
    i = 0;
  }
  return players_[static_cast<std::size_t>(i)];
}

void MovesStack::Clear() {
  for (auto& p : players_) p.Clear();
}

}  // namespace table
