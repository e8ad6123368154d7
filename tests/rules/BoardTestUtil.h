/*
 * Gives board tests a comparable copy of a board's state, a tally of its events and a macro that
 * checks its invariants. Two Snapshots are equal when the card lists, foundations, hidden flags
 * and current card all agree. An EventCounter counts from its construction onwards, so it is
 * created after the setup whose events should not show.
 */
#pragma once
#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "rules/model/Board.h"
#include "rules/model/BoardBuilder.h"
#include "rules/model/Invariants.h"

namespace rules {
// Parameters print as the mode, not as raw bytes.
inline void PrintTo(DrawMode mode, std::ostream* os) { *os << ToString(mode); }
}  // namespace rules

namespace rulestest {

using namespace rules;
using namespace rules::model;

// Everything undo must restore, minus the ids left out (found special cards, which
// stay found by design).
struct Snapshot {
  // Piles first, then foundations, then Cards() and TempCards(). The position in this list is the
  // only sign of which pile a list came from.
  std::vector<std::vector<CardId>> lists;
  std::vector<std::pair<bool, int>> foundations;  // prepared, colour
  std::vector<std::pair<int, bool>> cards;        // area, hidden
  CardId current = NoCard;

  static Snapshot Take(const Board& b, const std::vector<CardId>& leaveOut = {}) {
    auto keep = [&](CardId id) { return std::find(leaveOut.begin(), leaveOut.end(), id) == leaveOut.end(); };
    auto filtered = [&](const std::vector<CardId>& v) {
      std::vector<CardId> out;
      for (CardId id : v) if (keep(id)) out.push_back(id);
      return out;
    };
    Snapshot s;
    for (int p = 0; p < PotCount; ++p) s.lists.push_back(filtered(b.PotCards(p)));
    for (int a = 0; a < AcePotCount; ++a) {
      s.lists.push_back(b.AcePot(a).Cards);
      // An unprepared foundation is stored as -1, so whatever colour it holds cannot make two
      // snapshots differ.
      s.foundations.push_back({b.AcePot(a).Prepared, b.AcePot(a).Prepared ? static_cast<int>(b.AcePot(a).Color) : -1});
    }
    s.lists.push_back(filtered(b.Cards()));
    s.lists.push_back(filtered(b.TempCards()));
    s.current = b.CurrentCard();
    for (CardId id = 0; id < b.CardCount(); ++id) {
      // Packs area and index into one number: area 2 with index 3 gives 2 * 16 + 3 = 35. Pairs
      // stay distinct while the index is within 0..15.
      if (keep(id)) s.cards.push_back({static_cast<int>(b.PlaceOf(id).Kind) * 16 + b.PlaceOf(id).Index, b.IsHidden(id)});
    }
    return s;
  }
  bool operator==(const Snapshot&) const = default;
};

// Counts every named event of a board.
struct EventCounter {
  std::map<std::string, int> counts;
  // The callbacks keep this pointer and are not removed here, so the counter must stay in place
  // and outlive the last event raised.
  explicit EventCounter(Board& b) {
    Hook(b.OnCardMoveExtraToAcePot, "MoveExtraToAcePot");
    Hook(b.OnCardUndoMoveExtraToAcePot, "UndoMoveExtraToAcePot");
    Hook(b.OnCardMoveExtraToPot, "MoveExtraToPot");
    Hook(b.OnCardUndoMoveExtraToPot, "UndoMoveExtraToPot");
    Hook(b.OnCardMovePotToAcePot, "MovePotToAcePot");
    Hook(b.OnCardUndoMovePotToAcePot, "UndoMovePotToAcePot");
    Hook(b.OnCardMoveAcePotToPot, "MoveAcePotToPot");
    Hook(b.OnCardUndoMoveAcePotToPot, "UndoMoveAcePotToPot");
    Hook(b.OnExposeCard, "Expose");
    Hook(b.OnUnExposeCard, "UnExpose");
    Hook(b.OnMoveCards, "MoveCards");
    Hook(b.OnWin, "Win");
    Hook(b.OnNoMoves, "NoMoves");
    Hook(b.OnChangeCard, "ChangeCard");
    b.OnMoveRecorded.Add([this](const MoveData&) { ++counts["Recorded"]; });
    b.OnMoveUndone.Add([this](const MoveData&) { ++counts["Undone"]; });
  }
  void Hook(engine::Event<>& e, std::string name) {
    e.Add([this, name] { ++counts[name]; });
  }
  // Looks up without inserting, so an event that never came reads as 0.
  int operator[](const std::string& k) const {
    auto it = counts.find(k);
    return it == counts.end() ? 0 : it->second;
  }
};

inline CardId Id(const Board& b, std::string_view card) { return BoardBuilder::Find(b, card); }

// The loop form makes the macro one statement, usable as a loop body without braces.
#define EXPECT_BOARD_OK(board)                                 \
  do {                                                         \
    std::string broken_ = ::rules::model::CheckInvariants(board); \
    EXPECT_TRUE(broken_.empty()) << broken_;                   \
  } while (0)

}  // namespace rulestest
