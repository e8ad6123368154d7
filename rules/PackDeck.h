#pragma once
#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "rules/CardData.h"

namespace rules {

// The deck functions of a design pack; the economy's Pack forwards to these.
struct PackDeck {
  using SpecialList = std::vector<std::shared_ptr<SpecialCardData>>;

  // 0, 1 or 2 fresh special cards, in the order chosen; logs each chance test.
  static SpecialList GetRandomSpecialCardsSequence(engine::IRandom& random);
  // The 52 ordinary cards: Hearts, Diamonds, Spades, Clubs, each Ace to King.
  static std::vector<CardData> GetCardsData();
  // A new list: the given cards, then one special card per special, in order.
  static std::vector<CardData> AddSpecialCards(const std::vector<CardData>& cards, const SpecialList& specials);
};

}  // namespace rules
