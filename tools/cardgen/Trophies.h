#pragma once
// The trophy pictures: one high-resolution picture per trophy of the trophy set, drawn
// from the look each record describes, and the lock shown over a trophy not yet earned.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/cardgen/Draw.h"

namespace cardgen {

inline constexpr int kTrophySize = 640;  // px (320 canvas units); the details show it at native size
inline constexpr int kLockSize = 128;

struct TrophyArt {
  int id = 0;
  std::string picture;  // resource path without extension
  std::string shape = "cup";  // cup, medal, shield, star, crown
  std::string emblem;         // a number, or spade, heart, diamond, club, star, face, back, table
  Rgb metal{0.91, 0.72, 0.23};
  Rgb shade{0.6, 0.42, 0.07};
  Rgb ribbon{0.18, 0.55, 0.31};
};

// Reads the pictures' part of the trophy set; refuses an unknown shape or emblem or a
// malformed colour with the reason in error.
std::optional<std::vector<TrophyArt>> ParseTrophyArt(const std::string& text, std::string& error);
cairo_surface_t* DrawTrophy(const Fonts& fonts, const TrophyArt& art, int size);
cairo_surface_t* DrawLock(int size);
// Every picture and the lock into res, a contact sheet into sheets; returns the problems met.
std::vector<std::string> WriteTrophies(const Fonts& fonts, const std::vector<TrophyArt>& set,
                                       const std::filesystem::path& res, const std::filesystem::path& sheets);

}  // namespace cardgen
