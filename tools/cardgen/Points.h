#pragma once
// The pictures of the points explanation: one small scene per scoring rule, composed from
// the classic pack's cards.
#include <cairo.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/cardgen/Draw.h"

namespace cardgen {

inline constexpr int kPointsW = 840;  // px (420 canvas units wide)
inline constexpr int kPointsH = 600;

// fronts[suit][rank] and the back of the classic pack; writes ui/points/page1..5.png
// under res and returns the problems met.
std::vector<std::string> WritePointsPictures(const Fonts& fonts, cairo_surface_t* const (&fronts)[4][13],
                                             cairo_surface_t* back, const std::filesystem::path& res);

}  // namespace cardgen
