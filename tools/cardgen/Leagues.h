#pragma once
// The league pictures: a flag per country of the people design and a cup per designed
// league, both drawn from the descriptions in assets/leagues.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/cardgen/Draw.h"
#include "tools/cardgen/Trophies.h"

namespace cardgen {

inline constexpr int kFlagWidth = 192;  // px: 96 x 64 canvas units at the game's 2 px a unit
inline constexpr int kFlagHeight = 128;
inline constexpr int kLeagueCupSize = 384;

// One drawing step of a flag, in fractions of the flag's width (x) and height (y);
// radii and thicknesses in fractions of its height.
struct FlagLayer {
  std::string kind;            // field, stripes, rect, disc, halfdisc, star, polygon, cross, saltire, starGrid
  std::vector<double> values;  // the kind's numbers (see the README of assets/leagues)
  std::vector<Rgb> colors;     // one, or the stripes' colours
  std::vector<double> weights; // stripes: relative widths
  bool vertical = false;       // stripes
  double angle = 0;            // degrees: rect turned, star's first point (0 = up), halfdisc (0 = lower half)
  double radius = 0;           // starGrid: each star's radius
};

struct FlagArt {
  std::string iso;
  std::string picture;  // resource path without extension
  std::vector<FlagLayer> layers;
};

// The flags of the people design; refuses an unknown layer or a malformed one with the
// reason in error.
std::optional<std::vector<FlagArt>> ParseFlagArt(const std::string& text, std::string& error);
// The cups of the league design, drawn like trophies.
std::optional<std::vector<TrophyArt>> ParseLeagueCupArt(const std::string& text, std::string& error);

cairo_surface_t* DrawFlag(const FlagArt& art, int width, int height);
// Every flag and cup into res, and a contact sheet of each into sheets; returns the problems met.
std::vector<std::string> WriteLeagueArt(const Fonts& fonts, const std::vector<FlagArt>& flags,
                                        const std::vector<TrophyArt>& cups, const std::filesystem::path& res,
                                        const std::filesystem::path& sheets);

}  // namespace cardgen
