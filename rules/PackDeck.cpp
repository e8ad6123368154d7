/*
 * Builds the card list for a deal: draws up to two random special cards, lists the 52 ordinary
 * ones, and appends the specials to them. Nothing here shuffles the finished deck, and each call
 * returns new lists.
 */
#include "rules/PackDeck.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"
#include "rules/GameConstants.h"

namespace rules {

PackDeck::SpecialList PackDeck::GetRandomSpecialCardsSequence(engine::IRandom& random) {
  struct Candidate {
    SpecialCardType type;
    int value;
    float chance;
    int key;
  };
  std::vector<Candidate> candidates = {
      {SpecialCardType::Gold, 20, 0.2f, 0},  {SpecialCardType::Gold, 50, 0.1f, 0},
      {SpecialCardType::Gold, 100, 0.04f, 0}, {SpecialCardType::Hint, 1, 0.1f, 0},
      {SpecialCardType::Undo, 1, 0.1f, 0},
  };
  // Random keys put the candidates in random order; equal keys keep list order. All five keys are
  // drawn before the first chance test.
  for (auto& c : candidates) c.key = random.Range(0, std::numeric_limits<int>::max());
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.key < b.key; });

  SpecialList chosen;
  for (const auto& c : candidates) {
    // A draw of 0.15 takes Gold 20 but not Hint. With even draws nothing is chosen in 0.8 * 0.9 *
    // 0.96 * 0.9 * 0.9, about 56%, of calls.
    float r = random.Value01();
    bool take = r < c.chance;
    char line[128];
    std::snprintf(line, sizeof line, "special card %s %d, %g < %g: %s", ToString(c.type), c.value,
                  static_cast<double>(r), static_cast<double>(c.chance), take ? "true" : "false");
    engine::Log::Debug(line);
    if (take) {
      chosen.push_back(std::make_shared<SpecialCardData>(SpecialCardData{c.type, c.value, false}));
      if (chosen.size() == 2) break;
    }
  }
  return chosen;
}

std::vector<CardData> PackDeck::GetCardsData() {
  std::vector<CardData> cards;
  cards.reserve(GameConstants::DefaultCardsCountInPack);
  for (int suit = 0; suit < GameConstants::DefaultColorsCount; ++suit) {
    for (int i = GameConstants::MinCardIndex; i <= GameConstants::MaxCardIndex; ++i) {
      cards.emplace_back(i, static_cast<CardColor>(suit));
    }
  }
  return cards;
}

std::vector<CardData> PackDeck::AddSpecialCards(const std::vector<CardData>& cards, const SpecialList& specials) {
  std::vector<CardData> result = cards;
  for (const auto& s : specials) {
    // Board::Init refuses a deck that has a special card without data, so none is added here.
    if (!s) {
      engine::Log::Warn("AddSpecialCards: skipped an absent special card");
      continue;
    }
    result.emplace_back(0, CardColor::Hearts, true, s);
  }
  return result;
}

}  // namespace rules
