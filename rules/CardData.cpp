/*
 * Turns the card enums and a whole card into English words for text output.
 */
#include "rules/CardData.h"

namespace rules {

const char* ToString(CardColor c) {
  switch (c) {
    case CardColor::Hearts: return "Hearts";
    case CardColor::Diamonds: return "Diamonds";
    case CardColor::Spades: return "Spades";
    case CardColor::Clubs: return "Clubs";
  }
  // Reached only by a number cast to the enum that matches no named suit, such as 7.
  return "Unknown";
}

const char* ToString(SpecialCardType t) {
  switch (t) {
    case SpecialCardType::Gold: return "Gold";
    case SpecialCardType::Hint: return "Hint";
    case SpecialCardType::Undo: return "Undo";
  }
  return "Unknown";
}

const char* ToString(DrawMode m) {
  switch (m) {
    case DrawMode::Single: return "Single";
    case DrawMode::Triple: return "Triple";
  }
  return "Unknown";
}

std::string CardData::ToString() const {
  // The rules:: prefix is required, since the member ToString hides the free functions here.
  return "Index: " + std::to_string(index_) + "  Color: " + rules::ToString(color_);
}

}  // namespace rules
