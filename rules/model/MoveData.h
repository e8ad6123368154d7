#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Event.h"

namespace rules::model {

using CardId = int;  // a card's deck position in the deal
constexpr CardId NoCard = -1;

enum class MoveKind : std::uint8_t {
  PotToPot,
  PotToAcePot,
  AcePotToPot,
  AcePotToAcePot,
  ExtraToPot,
  ExtraToAcePot,
  ExtraShow,
  ExtraShowTriple,
  ExtraShuffle,
  ExtraShuffleTriple,
};

// "MoveDataPotToPot", ...: the record's name, for logs.
const char* MoveKindName(MoveKind kind);

// One undoable move. Plain data, so a history costs no allocation per move.
// Field use by kind:
//  PotToPot        From pile, To pile, Cards (moved run), ExposedCard, TurnedCard
//  PotToAcePot     From pile, To foundation, Card, ExposedCard, TurnedCard
//  AcePotToPot     From foundation, To pile, Card, ExposedCard (foundation's new top)
//  AcePotToAcePot  From foundation, To foundation, Card
//  ExtraToPot      To pile, Card;   ExtraToAcePot  To foundation, Card
//  ExtraShow       Card (turned), LastTemp (previous current), LastSelected
//  ExtraShowTriple Cards (batch), StockSlots, Jumped, LastTemp, LastSelected
//  ExtraShuffle*   LastTemp (current card before the recycle)
struct MoveData {
  static constexpr int kMaxCards = 13;

  MoveKind Kind = MoveKind::PotToPot;
  int From = -1;
  int To = -1;
  CardId Card = NoCard;
  // The card the move uncovered, the first one turned (a special card is found at once,
  // and still earns the uncover); TurnedCard is the ordinary card that ended face up,
  // the one an undo turns face down again (none when the special card was the last).
  CardId ExposedCard = NoCard;
  CardId TurnedCard = NoCard;
  CardId LastTemp = NoCard;
  int LastSelected = -1;  // opaque keyboard-highlight tag kept for the scene
  std::uint8_t Count = 0;
  std::array<CardId, kMaxCards> Cards{};
  // Stock index each batch card was taken from, and the special cards the batch
  // jumped over, so the undo restores the exact order; a jumped special found by a
  // later turn no longer counts.
  std::array<std::uint8_t, 3> StockSlots{};
  std::array<CardId, 2> Jumped{NoCard, NoCard};
};

// Last-in, first-out move history of one player.
class MoveHistory {
 public:
  engine::Event<> OnAddMove;
  engine::Event<> OnUndo;

  void Register(const MoveData& move) {
    KL_ASSERT(move.Count <= MoveData::kMaxCards, "move record with more cards than a run holds");
    moves_.push_back(move);
    OnAddMove.Invoke();
  }
  // Removes and returns the newest record; false on an empty history.
  bool GetLast(MoveData& out) {
    if (moves_.empty()) return false;
    out = moves_.back();
    moves_.pop_back();
    return true;
  }
  bool CanUndo() const { return !moves_.empty(); }
  std::size_t Count() const { return moves_.size(); }
  const std::vector<MoveData>& Moves() const { return moves_; }
  // Empties the history and drops every subscriber.
  void Clear() {
    moves_.clear();
    OnAddMove.Clear();
    OnUndo.Clear();
  }

 private:
  std::vector<MoveData> moves_;
};

}  // namespace rules::model
