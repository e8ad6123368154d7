#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "rules/model/Board.h"

namespace rules::model {

// Lays out a board in any position, for fixtures and debugging. Cards are written
// "7H", "TS", "KC" (rank A 2-9 T J Q K, suit H D S C); a leading '#' puts a card face
// down; "*G20", "*H1", "*U1" are special cards (gold, hint, undo) and must be face
// down ("#*G20") where they lie in play. The ordinary cards not named go face down
// to the bottom of the stock, or under the cards of one pile (LeftoversUnder; the
// pile's top is turned face up if it would end face down).
class BoardBuilder {
 public:
  explicit BoardBuilder(DrawMode mode = DrawMode::Single) : mode_(mode) {}

  BoardBuilder& Pot(int pot, std::initializer_list<std::string_view> cards);
  // Ace up to the given count of one suit.
  BoardBuilder& AcePot(int acePot, CardColor suit, int count);
  BoardBuilder& Stock(std::initializer_list<std::string_view> cards);  // top first
  BoardBuilder& Waste(std::initializer_list<std::string_view> cards);  // oldest first
  BoardBuilder& Current(std::string_view card);
  BoardBuilder& LeftoversUnder(int pot);

  // False, with a log line, for a bad notation or a card named twice. Pile numbers and
  // counts are the calling code's (a contract check); cards may come from text.
  bool Build(Board& board) const;

  // The id a card got in the last Build (deck position), or NoCard.
  static CardId Find(const Board& board, std::string_view card);

 private:
  struct Entry {
    std::string text;
    Area area;
    int index;
  };
  std::vector<Entry> entries_;
  std::vector<std::pair<int, std::pair<CardColor, int>>> acePots_;
  DrawMode mode_;
  int leftoversPot_ = -1;
};

}  // namespace rules::model
