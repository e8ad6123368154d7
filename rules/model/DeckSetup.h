#pragma once
#include <vector>

#include "engine/core/Random.h"
#include "rules/CardData.h"
#include "rules/PackDeck.h"

namespace rules::model {

// Deck positions dealt face up by the row-wise deal: 0, 7, 13, 18, 22, 25, 27.
bool CheckIfCardWillBeVisibleOnStartGame(int index);

// Moves every special card off the face-up positions: each is taken out and put back
// at a random position in [size / 2, size - 2] until none is face up.
void MoveSpecialCardsOffFaceUpPositions(std::vector<CardData>& deck, engine::IRandom& random);

// The deck of a new deal: the 52 cards and the specials, shuffled, specials re-placed.
std::vector<CardData> PrepareDeck(const PackDeck::SpecialList& specials, engine::IRandom& random);

}  // namespace rules::model
