#include "rules/model/DeckSetup.h"

#include "engine/core/Log.h"
#include "rules/ListExtensions.h"

namespace rules::model {

bool CheckIfCardWillBeVisibleOnStartGame(int index) {
  switch (index) {
    case 0: case 7: case 13: case 18: case 22: case 25: case 27: return true;
    default: return false;
  }
}

void MoveSpecialCardsOffFaceUpPositions(std::vector<CardData>& deck, engine::IRandom& random) {
  // A source that keeps drawing the same face-up slot would loop forever; after this
  // many re-placements the card goes to the bottom of the stock instead.
  constexpr int kMaxAttempts = 64;
  int attempts = 0;
  bool moved = true;
  while (moved) {
    moved = false;
    for (int i = 0; i < static_cast<int>(deck.size()); ++i) {
      if (!deck[i].IsSpecial() || !CheckIfCardWillBeVisibleOnStartGame(i)) continue;
      CardData card = deck[i];
      deck.erase(deck.begin() + i);
      int size = static_cast<int>(deck.size());
      int k = ++attempts > kMaxAttempts ? size : random.Range(size / 2, size - 1);
      if (attempts == kMaxAttempts + 1) engine::Log::Warn("special card placement gave up drawing; using the stock bottom");
      deck.insert(deck.begin() + k, std::move(card));
      moved = true;
      break;
    }
  }
}

std::vector<CardData> PrepareDeck(const PackDeck::SpecialList& specials, engine::IRandom& random) {
  auto deck = PackDeck::AddSpecialCards(PackDeck::GetCardsData(), specials);
  ListExtensions::Shuffle(deck, random);
  MoveSpecialCardsOffFaceUpPositions(deck, random);
  return deck;
}

}  // namespace rules::model
