#pragma once
#include <cairo.h>

#include <string>

#include "tools/cardgen/Catalogue.h"
#include "tools/cardgen/Draw.h"

namespace cardgen {

// Every size is twice the reference size so tablets stay crisp.
constexpr int kCardW = 252;
constexpr int kCardH = 360;
constexpr double kCardRadius = 18;
constexpr int kTableW = 1920;
constexpr int kTableH = 1080;
constexpr int kThumbW = 384;
constexpr int kThumbH = 216;

extern const char* const kSuitNames[4];  // Hearts, Diamonds, Spades, Clubs
std::string RankText(int rank);           // 0 -> "A", 9 -> "10", 12 -> "K"

// Each returns a new ARGB surface the caller destroys.
cairo_surface_t* DrawFront(const Fonts& fonts, const FaceDesign& d, int suit, int rank);
cairo_surface_t* DrawBack(const Fonts& fonts, const BackDesign& d);
cairo_surface_t* DrawTable(const TableDesign& d, uint32_t seed);
cairo_surface_t* DrawMarker(const Fonts& fonts, const TableDesign& d, const std::string& kind);

// Catalogue-wide pictures.
cairo_surface_t* DrawSuitIcon(int suit, int size);
cairo_surface_t* DrawSpecialFront(const Fonts& fonts, int type);  // Gold 0, Hint 1, Undo 2
cairo_surface_t* DrawRewardIcon(const Fonts& fonts, const std::string& kind, int size);
cairo_surface_t* DrawHidden(const Fonts& fonts);
// The daily calendar's "gold", "hint" and "undo" icons.
cairo_surface_t* DrawDailyIcon(const Fonts& fonts, const std::string& kind, int size);
void DrawCoin(cairo_t* cr, const Fonts& fonts, double cx, double cy, double r);
void DrawBulb(cairo_t* cr, double cx, double cy, double s, Rgb c);
void DrawUndoArrow(cairo_t* cr, double cx, double cy, double s, Rgb c, double width);
void CardShape(cairo_t* cr);  // the card outline path at full size

// The application icon, square, for the desktop menu and the browser's home screen.
cairo_surface_t* DrawAppIcon(const Fonts& fonts, int size);
inline constexpr int kAppIconSizes[] = {48, 64, 128, 192, 256, 512};

}  // namespace cardgen
