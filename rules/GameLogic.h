#pragma once
#include "rules/CardData.h"

namespace rules {

struct GameLogic {
  // botCard is the card being placed, topCard the pile's last card. Special cards
  // never connect: their index and suit are filler.
  static bool CanCardsConnect(const CardData& botCard, const CardData& topCard) {
    if (botCard.IsSpecial() || topCard.IsSpecial()) return false;
    return topCard.Index() == botCard.Index() + 1 && IsRed(botCard.Color()) != IsRed(topCard.Color());
  }
};

}  // namespace rules
