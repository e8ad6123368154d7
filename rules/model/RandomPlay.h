#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Random.h"
#include "rules/model/Board.h"

namespace rules::model {

// A legal player action, for soak tests, benchmarks and demo play.
struct Action {
  enum class Type : std::uint8_t { Stock, DropOnPot, DropOnAcePot, Tap };
  Type Kind = Type::Stock;
  CardId Card = NoCard;
  int Target = -1;
};

// Every accepted drop, every tap of a card off the foundations, and the stock tap
// when it would turn or recycle.
void ListActions(const Board& board, std::vector<Action>& out);
void Apply(Board& board, const Action& action);

// Plays up to maxSteps random actions, an undo instead with the given chance; the
// number of steps played.
int PlayRandom(Board& board, engine::IRandom& random, int maxSteps, float undoChance,
               std::vector<Action>& scratch);

}  // namespace rules::model
