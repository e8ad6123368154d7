#pragma once
// Layout and timing numbers more than one part of the table (and the screens around it)
// must agree on. Distances on the board are board units, the canvas units of the
// 1920x1080 reference before the board's scale (BoardLayout::scale fits the board to the
// screen); durations are seconds. The card's own size is CardDisplay::kWidth and kHeight.

namespace table {

// ---- distances (board units) ----

// The vertical offset between two face-up cards of a run: a dragged or carried run, and
// a pile at its loosest, so a run lifted off a short pile keeps its spacing.
inline constexpr float kRunOffset = 50.0f;
// A long pile closes up to this spacing, never tighter.
inline constexpr float kRunOffsetTight = 25.0f;
// The height a pile's spacing aims to fit its cards into, first to last.
inline constexpr float kPileFanHeight = 500.0f;
// How far a drop area reaches past the card it belongs to (width and height).
inline constexpr float kDropAreaMargin = 24.0f;

// The screen around the board, in canvas units (never scaled with the board): the bar of
// clock, score and moves across the top, and the hint, undo and finish buttons, kept
// next to the foundations as a column beside them or a row under them.
inline constexpr float kTopBarHeight = 96.0f;
inline constexpr float kToolStep = 175.0f;       // from one tool button to the next
inline constexpr float kToolsLong = 520.0f;      // the three buttons' extent along their line
inline constexpr float kToolsShort = 170.0f;     // and across it

// ---- durations (seconds) ----

// One card's flight to a new place (it straightens and regains its size meanwhile), and
// the glide of a run the keyboard carries.
inline constexpr float kCardFlightSeconds = 0.25f;

// ---- counts ----

// The longest run a hint can show, in ghost cards.
inline constexpr int kHintGhosts = 13;

}  // namespace table
