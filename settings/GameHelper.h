#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "settings/SettingsEnums.h"

namespace settings {

// Designer-tuned economy values. Built-in defaults apply where the data file sets nothing.
struct GameHelper {
  struct PowerUpData {
    PowerUp Type = PowerUp::Hint;
    int Cost = 0;
    int Value = 0;
    std::string Sprite;  // resource path
  };

  int VictoryBonus = 100;
  int FastGameMaxTime = 180;
  int FastGameBonus = 20;
  int FirstWinDatBonus = 50;
  // Streak length -> gold, in designer order.
  std::vector<std::pair<int, int>> WinStreakDictionary;
  std::string InAppRedLabel, InAppBlueLabel;
  PowerUpData HintData{PowerUp::Hint, 0, 0, ""};
  PowerUpData UndoData{PowerUp::Undo, 0, 0, ""};
  int FreeGiftValue = 0;
  int FreeGiftTimeout = 0;
  std::vector<bool> NotificationsDaysSequence;
  std::vector<int> NotificationsIdsInUsage;

  // Reads the design file; a missing or malformed file, or a field of the wrong type,
  // logs and keeps the default of that field.
  static GameHelper Load(const std::filesystem::path& file);
  static GameHelper FromJsonText(const std::string& text);
};

}  // namespace settings
