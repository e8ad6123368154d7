/*
 * Gives each player slot a view of a bound move history: its add and undo signals are forwarded to
 * the slot's own, and undo goes through the running deal.
 */
#include "rules/board/MovesStack.h"

#include <string>

#include "engine/core/Log.h"
#include "rules/board/Deal.h"

namespace rules {

const model::MoveData* PlayerMovesStack::Peek() const {
  if (!history_ || history_->Moves().empty()) return nullptr;
  return &history_->Moves().back();
}

bool PlayerMovesStack::Undo() {
  Deal* deal = Deal::Instance();
  // The deal undoes its own history, so a slot bound to another one is refused.
  if (!deal || !CanUndo() || &deal->Board().History() != history_) return false;
  return deal->Undo();
}

void PlayerMovesStack::Clear() {
  OnAddMove.Clear();
  OnUndo.Clear();
  if (history_) {
    history_->Clear();
    // Clearing the history drops the forwarders, so they are added again.
    Subscribe();
  }
}

void PlayerMovesStack::Bind(model::MoveHistory* history) {
  history_ = history;
  if (history_) Subscribe();
}

void PlayerMovesStack::Unbind(const model::MoveHistory* history) {
  // A newer history bound in the meantime stays bound.
  if (history_ != history) return;
  // The history is cleared with its deal, and its forwarders with it.
  history_ = nullptr;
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

}  // namespace rules
