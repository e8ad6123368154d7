#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tools/cardgen/Draw.h"

namespace cardgen {

struct FaceDesign {
  std::string style = "classic";  // classic, modern, easyread, dark, fourcolor, vintage
  Rgb paper{1, 1, 1};
  Rgb border{0.75, 0.75, 0.78};
  Rgb suits[4];  // Hearts, Diamonds, Spades, Clubs
  Rgb accent{0.85, 0.65, 0.15};
  Rgb robe{0.15, 0.3, 0.65};
  bool serif = false;
};

struct BackDesign {
  std::string pattern = "diamonds";
  Rgb base{0.1, 0.3, 0.7};
  Rgb ink{0.2, 0.45, 0.9};
  Rgb frame{1, 1, 1};
  Rgb emblem{1, 0.85, 0.3};
};

struct TableDesign {
  std::string kind = "felt";  // felt, wood, gradient, radial, lattice
  Rgb inner{0.1, 0.5, 0.25};
  Rgb outer{0.03, 0.25, 0.12};
  Rgb marker{1, 1, 1};
};

struct PackEntry {
  int id = 0;
  std::string type;  // Normal, DailyReward, Premium
  int facePrice = 0, backPrice = 0, backgroundPrice = 0;
  std::string name;
  std::string animation = "animation";
  std::string skin = "default";
  FaceDesign face;
  BackDesign back;
  TableDesign table;
};

struct Catalogue {
  std::vector<PackEntry> packs;
};

// Parses and checks the catalogue text. On refusal returns nothing and sets
// error to a line naming the offending pack and field.
std::optional<Catalogue> ParseCatalogue(const std::string& text, std::string& error);

}  // namespace cardgen
