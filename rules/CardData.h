#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace rules {

// Suit; stored as a 32-bit integer. Values below 2 are red.
enum class CardColor : std::int32_t { Hearts = 0, Diamonds = 1, Spades = 2, Clubs = 3 };

enum class SpecialCardType : std::int32_t { Gold = 0, Hint = 1, Undo = 2 };

enum class DrawMode : std::int32_t { Single = 0, Triple = 1 };

constexpr bool IsRed(CardColor c) { return static_cast<std::int32_t>(c) < 2; }
const char* ToString(CardColor c);
const char* ToString(SpecialCardType t);
const char* ToString(DrawMode m);

// Shared by reference between the deal and the game result, which reads Found.
struct SpecialCardData {
  SpecialCardType Type = SpecialCardType::Gold;
  int Value = 0;
  bool Found = false;
};

// One card of a deal; immutable after construction. A special card carries index 0
// and Hearts only as filler, so every rule must test IsSpecial first.
class CardData {
 public:
  using SpecialPtr = std::shared_ptr<rules::SpecialCardData>;

  CardData() = default;
  CardData(int index, CardColor color, bool isSpecial = false, SpecialPtr special = nullptr)
      : index_(index), color_(color), isSpecial_(isSpecial), special_(std::move(special)) {}

  int Index() const { return index_; }
  CardColor Color() const { return color_; }
  bool IsSpecial() const { return isSpecial_; }
  const SpecialPtr& SpecialCardData() const { return special_; }

  // "Index: 3  Color: Spades"; debug lines only.
  std::string ToString() const;

 private:
  int index_ = 0;
  CardColor color_ = CardColor::Hearts;
  bool isSpecial_ = false;
  SpecialPtr special_;
};

}  // namespace rules
