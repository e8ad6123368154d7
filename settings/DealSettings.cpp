/*
 * Holds the options of a deal. The single-player ones are read from the store by Load and written
 * back by their setters at once; the versus ones live in memory only and return to fixed values on
 * Load. The versus Next methods step an option and return a number for the caller.
 */
#include "settings/DealSettings.h"

#include <algorithm>

namespace settings {

void SingleplayerDealSettings::Load() {
  _rightSide = store_.GetInt("SIDE_KEY", 1) == 1;
  // Only 1 is read as Triple and any other number as Single, so the number SetDrawMode writes is
  // part of the stored format.
  int mode = store_.GetInt("DRAW_KEY", 0);
  _drawMode = mode == 1 ? rules::DrawMode::Triple : rules::DrawMode::Single;
}

void SingleplayerDealSettings::SwitchSide() {
  _rightSide = !_rightSide;
  store_.SetInt("SIDE_KEY", _rightSide ? 1 : 0);
}

void SingleplayerDealSettings::SwitchDrawMode() {
  SetDrawMode(_drawMode == rules::DrawMode::Single ? rules::DrawMode::Triple : rules::DrawMode::Single);
}

void SingleplayerDealSettings::SetDrawMode(rules::DrawMode mode) {
  _drawMode = mode;
  store_.SetInt("DRAW_KEY", static_cast<int>(mode));
}

// Stored as 0 or 1; anything else is read as off.
bool SingleplayerDealSettings::WinnableOnly() const { return store_.GetInt("WINNABLE_ONLY_KEY", 0) == 1; }

void SingleplayerDealSettings::SetWinnableOnly(bool value) { store_.SetInt("WINNABLE_ONLY_KEY", value ? 1 : 0); }

void MultiplayerDealSettings::Load() {
  SameDeck = true;
  this->DrawMode = rules::DrawMode::Single;
  Type = MultiplayerGameType::Score;
  RoundsToWin = 1;
  UndoCount = 0;
}

int MultiplayerDealSettings::NextDrawMode() {
  int v = (static_cast<int>(this->DrawMode) + 1) % 2;
  this->DrawMode = static_cast<rules::DrawMode>(v);
  return v;
}

int MultiplayerDealSettings::NextType() {
  int v = (static_cast<int>(Type) + 1) % 3;
  Type = static_cast<MultiplayerGameType>(v);
  return v;
}

namespace {
// Moves value to the next entry, wrapping, and returns its index: 3 in {1, 3, 5, 8} becomes 5 and
// gives 2. A value not in the list counts as -1 and so lands on the first entry.
template <std::size_t N>
int NextInList(const std::array<int, N>& list, int& value) {
  auto it = std::find(list.begin(), list.end(), value);
  int pos = it == list.end() ? -1 : static_cast<int>(it - list.begin());
  pos = (pos + 1) % static_cast<int>(N);
  value = list[pos];
  return pos;
}
}  // namespace

int MultiplayerDealSettings::NextRoundsToWin() { return NextInList(kRoundsToWinValues, RoundsToWin); }
int MultiplayerDealSettings::NextUndo() { return NextInList(kUndoCountValues, UndoCount); }

// Returns the state before the flip, so the result is 1 when SameDeck has just become false.
int MultiplayerDealSettings::NextDeck() {
  int before = SameDeck ? 1 : 0;
  SameDeck = !SameDeck;
  return before;
}

}  // namespace settings
