/*
 * Gathers compile-time constants for the deck, time penalty, ad rewards and display settings, so
 * there is no state to set up.
 */
#pragma once
#include "rules/CardData.h"

namespace rules {

struct GameConstants {
  static constexpr int DefaultColorsCount = 4;
  static constexpr int DefaultCardsCountInPack = 52;
  static constexpr int DefaultCardsCountInColor = 13;
  static constexpr int MinCardIndex = 0;
  // Inclusive: 0 to 12 gives 13 cards per suit, and 4 suits make 52.
  static constexpr int MaxCardIndex = 12;
  static constexpr int TimeBetweenDecreaseScore = 10;  // seconds of play per time penalty
  static constexpr int AddHintsForAd = 3;
  static constexpr int AddUndoForAd = 3;
  static constexpr int TargetFrameRate = 60;  // frames per second
  static constexpr int ScreenOrientation = 3;
  static constexpr bool MultiTouchEnabled = false;
  static constexpr CardColor FrontCardColorInShop = CardColor::Hearts;
};

}  // namespace rules
