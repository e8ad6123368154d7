/*
 * Collects a described position through chained setters and writes it straight into a Board's
 * private lists, bypassing the deal and the move rules. The setters only queue entries; Build
 * parses them, tracks which ordinary cards are used, gives each card the next id as it is laid,
 * and places the unnamed ones as leftovers. Build is const, so one builder can lay out several
 * boards. Every failure leaves the board cleared.
 */
#include "rules/model/BoardBuilder.h"

#include <array>
#include <memory>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace rules::model {

namespace {

// Strips one leading '#', then reads either a special card ("*", kind letter, optional digits) or
// a two-character ordinary card. On false, out may be untouched while hidden is already set, so
// callers must drop both.
bool Parse(std::string_view text, bool& hidden, CardData& out) {
  hidden = false;
  if (!text.empty() && text[0] == '#') {
    hidden = true;
    text.remove_prefix(1);
  }
  if (text.size() >= 2 && text[0] == '*') {
    auto data = std::make_shared<SpecialCardData>();
    switch (text[1]) {
      case 'G': data->Type = SpecialCardType::Gold; break;
      case 'H': data->Type = SpecialCardType::Hint; break;
      case 'U': data->Type = SpecialCardType::Undo; break;
      default: return false;
    }
    data->Value = 0;
    for (char ch : text.substr(2)) {
      // The limit is tested before the multiply, so the value can reach 1000009 at most and the
      // int cannot overflow.
      if (ch < '0' || ch > '9' || data->Value > 100000) return false;
      data->Value = data->Value * 10 + (ch - '0');
    }
    // With no digits the value is 1, so "*H" equals "*H1"; "*G20" goes 0, 2, 20 through the loop.
    if (text.size() == 2) data->Value = 1;
    out = CardData(0, CardColor::Hearts, true, data);
    return true;
  }
  // A lone "*" or an empty text also ends here, which keeps the two index reads below in bounds.
  if (text.size() != 2) return false;
  static constexpr std::string_view ranks = "A23456789TJQK";
  static constexpr std::string_view suits = "HDSC";
  auto r = ranks.find(text[0]);
  auto s = suits.find(text[1]);
  if (r == std::string_view::npos || s == std::string_view::npos) return false;
  // Positions in the two strings become rank and suit numbers, so their order must match CardData
  // and CardColor: "TS" gives rank 9, suit 2.
  out = CardData(static_cast<int>(r), static_cast<CardColor>(s));
  return true;
}

}  // namespace

BoardBuilder& BoardBuilder::Pot(int pot, std::initializer_list<std::string_view> cards) {
  KL_ASSERT(IsPotIndex(pot), "tableau pile outside 0..6");
  for (auto c : cards) entries_.push_back({std::string(c), Area::Pot, pot});
  return *this;
}

BoardBuilder& BoardBuilder::AcePot(int acePot, CardColor suit, int count) {
  KL_ASSERT(IsAcePotIndex(acePot), "foundation outside 0..3");
  KL_ASSERT(static_cast<int>(suit) >= 0 && static_cast<int>(suit) < 4, "no such suit");
  KL_ASSERT(count >= 0 && count <= 13, "a foundation holds 0 to 13 cards");
  acePots_.push_back({acePot, {suit, count}});
  return *this;
}

BoardBuilder& BoardBuilder::LeftoversUnder(int pot) {
  KL_ASSERT(IsPotIndex(pot), "tableau pile outside 0..6");
  leftoversPot_ = pot;
  return *this;
}

BoardBuilder& BoardBuilder::Stock(std::initializer_list<std::string_view> cards) {
  for (auto c : cards) {
    // Appended: the "#" + string form draws a false -Wrestrict warning at -O3.
    std::string text = "#";
    // Parse removes a single '#', so one already written by the caller is cut first; "7H" and
    // "#7H" both end as "#7H".
    text += c[0] == '#' ? c.substr(1) : c;
    entries_.push_back({std::move(text), Area::Stock, -1});
  }
  return *this;
}

BoardBuilder& BoardBuilder::Waste(std::initializer_list<std::string_view> cards) {
  for (auto c : cards) entries_.push_back({std::string(c), Area::Waste, -1});
  return *this;
}

BoardBuilder& BoardBuilder::Current(std::string_view card) {
  entries_.push_back({std::string(card), Area::Current, -1});
  return *this;
}

bool BoardBuilder::Build(Board& board) const {
  board.Clear();
  // The setters check these in the developer builds; release refuses here what would
  // write past the piles (a negative leftovers pile still means the stock).
  bool inRange = leftoversPot_ < PotCount;
  for (const auto& e : entries_) inRange &= e.area != Area::Pot || IsPotIndex(e.index);
  for (const auto& [acePot, laid] : acePots_) {
    const int suit = static_cast<int>(laid.first);
    // A count of zero or less lays no cards, so its suit is not checked.
    inRange &= IsAcePotIndex(acePot) && laid.second <= 13 && (laid.second <= 0 || (suit >= 0 && suit < 4));
  }
  if (!inRange) {
    engine::Log::Error("BoardBuilder: a pile, foundation or count out of range");
    return false;
  }
  std::vector<CardData> deck;
  std::vector<Board::CardState> state;
  std::array<bool, 52> used{};
  // Claims an ordinary card at suit * 13 + rank, so TS takes slot 2 * 13 + 9 = 35; false means it
  // was already claimed. Special cards have no slot and may repeat.
  auto mark = [&](const CardData& c) {
    if (c.IsSpecial()) return true;
    auto& u = used[static_cast<std::size_t>(static_cast<int>(c.Color()) * 13 + c.Index())];
    if (u) return false;
    u = true;
    return true;
  };
  Board& b = board;
  // The id is the card's index in deck, so deck and state must grow together, and the order of add
  // calls decides the ids and the order within each pile.
  auto add = [&](const CardData& c, bool hidden, Area area, int index) {
    CardId id = static_cast<CardId>(deck.size());
    deck.push_back(c);
    state.push_back({{area, index}, hidden});
    switch (area) {
      case Area::Pot: b.pots_[static_cast<std::size_t>(index)].push_back(id); break;
      case Area::AcePot: b.acePots_[static_cast<std::size_t>(index)].Cards.push_back(id); break;
      case Area::Stock: b.stock_.push_back(id); break;
      case Area::Waste: b.waste_.push_back(id); break;
      case Area::Current: b.current_ = id; break;
      default: break;
    }
  };
  for (const auto& [acePot, laid] : acePots_) {
    auto& f = b.acePots_[static_cast<std::size_t>(acePot)];
    f.Prepared = laid.second > 0;
    f.Color = laid.first;
    for (int i = 0; i < laid.second; ++i) {
      CardData c(i, laid.first);
      if (!mark(c)) {
        engine::Log::Error("BoardBuilder: card named twice: " + c.ToString());
        board.Clear();
        return false;
      }
      add(c, false, Area::AcePot, acePot);
    }
  }
  // Leftovers under a pile go in before that pile's named cards.
  std::vector<std::pair<CardData, bool>> named;
  // All named cards are parsed before any is laid, because the leftovers are known only once every
  // name is claimed. named[k] stays parallel to entries_[k], which supplies the area and index
  // later.
  for (const auto& e : entries_) {
    bool hidden;
    CardData c;
    if (!Parse(e.text, hidden, c) || !mark(c)) {
      engine::Log::Error("BoardBuilder: bad or repeated card \"" + e.text + "\"");
      board.Clear();
      return false;
    }
    named.push_back({c, hidden});
  }
  std::vector<CardData> leftovers;
  for (int i = 0; i < 52; ++i) {
    // Reverses the slot formula: 35 gives rank 35 % 13 = 9 and suit 35 / 13 = 2, the TS again.
    if (!used[static_cast<std::size_t>(i)]) leftovers.emplace_back(i % 13, static_cast<CardColor>(i / 13));
  }
  if (leftoversPot_ >= 0) {
    for (const auto& c : leftovers) add(c, true, Area::Pot, leftoversPot_);
  }
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    add(named[k].first, named[k].second, entries_[k].area, entries_[k].index);
  }
  if (leftoversPot_ < 0) {
    // The stock list runs top first, so appending after the named stock cards puts the leftovers
    // at the bottom.
    for (const auto& c : leftovers) add(c, true, Area::Stock, -1);
  } else if (const auto& pile = b.pots_[static_cast<std::size_t>(leftoversPot_)]; !pile.empty()) {
    state[static_cast<std::size_t>(pile.back())].Hidden = false;  // a pile never ends face down
  }
  // The local state is moved only after the pile top above has been turned, since that step still
  // edits it.
  b.cards_ = std::move(deck);
  b.state_ = std::move(state);
  b.mode_ = mode_;
  // Marks the tableau deal as complete, so the board counts as in play and not as waiting for more
  // cards.
  b.dealtCount_ = TableauCardCount;
  b.dealt_ = true;
  // Computed last because it queries the board, which needs its lists, cards and states in place.
  // The flag is assigned directly, so no change event is raised here.
  b.canAutoSolve_ = b.CanAutoSolve();
  return true;
}

// Compares rank and suit only, so a leading '#' makes no difference. Special cards give NoCard, as
// several may share one notation.
CardId BoardBuilder::Find(const Board& board, std::string_view card) {
  bool hidden;
  CardData c;
  if (!Parse(card, hidden, c) || c.IsSpecial()) return NoCard;
  for (CardId id = 0; id < board.CardCount(); ++id) {
    const CardData& d = board.Data(id);
    if (!d.IsSpecial() && d.Index() == c.Index() && d.Color() == c.Color()) return id;
  }
  return NoCard;
}

}  // namespace rules::model
