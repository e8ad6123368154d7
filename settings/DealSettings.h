#pragma once
#include <array>

#include "engine/store/SettingsStore.h"
#include "rules/CardData.h"
#include "settings/SettingsEnums.h"

namespace settings {

// Options of the single-player deal (also used by the versus deal), kept in the store.
class SingleplayerDealSettings {
 public:
  explicit SingleplayerDealSettings(engine::ISettingsStore& store) : store_(store) {}

  bool RightSide() const { return _rightSide; }
  rules::DrawMode DrawMode() const { return _drawMode; }
  // New deals come only from seeds the solver proved winnable. Read through the store.
  bool WinnableOnly() const;
  void SetWinnableOnly(bool value);

  void Load();
  void SwitchSide();
  void SwitchDrawMode();
  void SetDrawMode(rules::DrawMode mode);

 private:
  engine::ISettingsStore& store_;
  bool _rightSide = true;
  rules::DrawMode _drawMode = rules::DrawMode::Single;
};

// Options of a versus match; none is stored.
class MultiplayerDealSettings {
 public:
  static constexpr std::array<int, 4> kRoundsToWinValues{1, 3, 5, 8};
  static constexpr std::array<int, 4> kUndoCountValues{0, 10, 30, -1};

  rules::DrawMode DrawMode = rules::DrawMode::Single;
  MultiplayerGameType Type = MultiplayerGameType::Score;
  int RoundsToWin = 1;
  int UndoCount = 0;
  bool SameDeck = true;

  void Load();
  int NextDrawMode();
  int NextType();
  int NextRoundsToWin();
  int NextUndo();
  int NextDeck();
};

}  // namespace settings
