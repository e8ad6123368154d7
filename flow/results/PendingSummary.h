#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"
#include "flow/results/GameSummaryData.h"
#include "flow/results/PlayerResult.h"
#include "rules/CardData.h"

namespace flow {

// The game summary on screen and not yet paid. It is stored when the summary opens and
// removed by its payment, so a game killed on the summary (a phone does that to a game
// in the background) shows the same summary at the next start and pays it once.
struct PendingSummary {
  static constexpr const char* kKey = "PendingGameSummaryKey";

  std::string state;  // the result state that showed it
  int moves = 0;
  float time = 0;
  GameSummaryData::Settled settled;
  std::vector<rules::SpecialCardData> specialCards;

  static PendingSummary Of(const std::string& state, const PlayerResult& result, const GameSummaryData& summary);
  GameSummaryData Summary() const;

  void Save(engine::ISettingsStore& store) const;
  // None when nothing is pending; an unreadable record is logged and removed.
  static std::optional<PendingSummary> Load(engine::ISettingsStore& store);
  static void Clear(engine::ISettingsStore& store);

  std::string ToText() const;
  static std::optional<PendingSummary> FromText(const std::string& text, std::string& error);
};

}  // namespace flow
