/*
 * Turns the design file's JSON into a GameHelper. Load reads the whole file and hands the text to
 * FromJsonText, which starts from the built-in defaults and overwrites just the fields it finds
 * with the right type.
 */
#include "settings/GameHelper.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace settings {
namespace {
using nlohmann::json;

// Writes out only for an integer, so the caller's default survives otherwise. A missing key is
// silent, while 5.0 or null logs a warning.
void ReadInt(const json& j, const char* key, int& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_number_integer())
    out = it->get<int>();
  else
    engine::Log::Warn(std::string("GameHelper: field ") + key + " is not an integer; default kept");
}

void ReadString(const json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_string())
    out = it->get<std::string>();
  else
    engine::Log::Warn(std::string("GameHelper: field ") + key + " is not a text; default kept");
}

// Fields are read one by one, so an object with only Cost leaves Value and Sprite as they were.
// Type does not come from the file.
void ReadPowerUp(const json& j, const char* key, GameHelper::PowerUpData& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_object()) {
    engine::Log::Warn(std::string("GameHelper: field ") + key + " is not an object; default kept");
    return;
  }
  ReadInt(*it, "Cost", out.Cost);
  ReadInt(*it, "Value", out.Value);
  ReadString(*it, "Sprite", out.Sprite);
}
}  // namespace

GameHelper GameHelper::FromJsonText(const std::string& text) {
  GameHelper h;
  // With exceptions turned off, a syntax error gives a discarded value, which the next check
  // catches along with valid JSON that is not an object.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Log::Error("GameHelper: design data is not a JSON object; using built-in defaults");
    return h;
  }
  ReadInt(j, "VictoryBonus", h.VictoryBonus);
  ReadInt(j, "FastGameMaxTime", h.FastGameMaxTime);
  ReadInt(j, "FastGameBonus", h.FastGameBonus);
  ReadInt(j, "FirstWinDatBonus", h.FirstWinDatBonus);
  ReadString(j, "InAppRedLabel", h.InAppRedLabel);
  ReadString(j, "InAppBlueLabel", h.InAppBlueLabel);
  ReadPowerUp(j, "HintData", h.HintData);
  ReadPowerUp(j, "UndoData", h.UndoData);
  ReadInt(j, "FreeGiftValue", h.FreeGiftValue);
  ReadInt(j, "FreeGiftTimeout", h.FreeGiftTimeout);
  if (auto it = j.find("WinStreakDictionary"); it != j.end()) {
    if (it->is_array()) {
      for (const auto& e : *it) {
        // [3, 50] adds the pair 3 and 50. A bad entry is skipped alone; order and duplicates are
        // kept as written.
        if (e.is_array() && e.size() == 2 && e[0].is_number_integer() && e[1].is_number_integer())
          h.WinStreakDictionary.emplace_back(e[0].get<int>(), e[1].get<int>());
        else
          engine::Log::Warn("GameHelper: WinStreakDictionary entry is not [streak, gold]; skipped");
      }
    } else {
      engine::Log::Warn("GameHelper: WinStreakDictionary is not a list; default kept");
    }
  }
  if (auto it = j.find("NotificationsDaysSequence"); it != j.end() && it->is_array()) {
    // Entries that are not booleans are left out and later ones move up: [true, 1, false] gives
    // true, false.
    for (const auto& e : *it)
      if (e.is_boolean()) h.NotificationsDaysSequence.push_back(e.get<bool>());
  }
  if (auto it = j.find("NotificationsIdsInUsage"); it != j.end() && it->is_array()) {
    for (const auto& e : *it)
      if (e.is_number_integer()) h.NotificationsIdsInUsage.push_back(e.get<int>());
  }
  return h;
}

GameHelper GameHelper::Load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    engine::Log::Error("GameHelper: cannot read " + file.string() + "; using built-in defaults");
    return GameHelper{};
  }
  // An empty file gives empty text, which does not parse and so ends in the defaults too.
  std::stringstream ss;
  ss << in.rdbuf();
  return FromJsonText(ss.str());
}

}  // namespace settings
