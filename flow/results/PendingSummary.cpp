/*
 * Keeps an unpaid game summary as JSON text in the settings store and brings it back after a
 * restart. Of copies the figures out of the live objects, Save writes them under one fixed key,
 * and Load reads and checks them before Summary rebuilds a GameSummaryData. There is a single
 * slot, so a new Save replaces whatever was there. Reading is strict: one missing or out-of-range
 * field rejects the whole record, and Load then deletes it.
 */
#include "flow/results/PendingSummary.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace flow {
namespace {
using nlohmann::json;

// The fields of the stored record, by name, so that reading and writing cannot drift.
struct IntField {
  const char* name;
  int GameSummaryData::Settled::*member;
};
// A field added to Settled needs a row here, or it is neither saved nor restored and comes back as
// 0. Adding a row also makes records stored without that name unreadable, since FromText requires
// every listed field.
constexpr IntField kSettledFields[] = {
    {"goldForScore", &GameSummaryData::Settled::goldForScore},
    {"goldForSpecialCards", &GameSummaryData::Settled::goldForSpecialCards},
    {"goldForWinStreak", &GameSummaryData::Settled::goldForWinStreak},
    {"goldForFastGame", &GameSummaryData::Settled::goldForFastGame},
    {"goldForFirstDayWin", &GameSummaryData::Settled::goldForFirstDayWin},
    {"hints", &GameSummaryData::Settled::hints},
    {"undo", &GameSummaryData::Settled::undo},
    {"score", &GameSummaryData::Settled::score},
    {"time", &GameSummaryData::Settled::time},
    {"winStreak", &GameSummaryData::Settled::winStreak},
};

// Gold and counters are never negative in a summary; a stored text saying otherwise
// was not written by this game.
std::optional<int> Count(const json& j, const char* name) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  // Read in the wide type first, so that a stored 3000000000 is seen as too large and refused
  // rather than cut down to some other int.
  auto v = it->get<long long>();
  if (v < 0 || v > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(v);
}
}  // namespace

// Moves and the exact play time come from the result because the summary has no moves and holds
// only whole seconds. Cards are copied by value, so later changes to the deal's shared cards do
// not reach the record.
PendingSummary PendingSummary::Of(const std::string& state, const PlayerResult& result,
                                  const GameSummaryData& summary) {
  PendingSummary p;
  p.state = state;
  p.moves = result.Moves();
  p.time = result.Time();
  p.settled = summary.GetSettled();
  for (const auto& card : summary.SpecialCards())
    if (card) p.specialCards.push_back(*card);
  return p;
}

GameSummaryData PendingSummary::Summary() const {
  PlayerResult::SpecialCards cards;
  for (const auto& c : specialCards) cards.push_back(std::make_shared<rules::SpecialCardData>(c));
  // Uses the constructor that only restores, so best score, streak and first-win date are not
  // written again.
  return GameSummaryData(settled, std::move(cards));
}

std::string PendingSummary::ToText() const {
  json j;
  j["state"] = state;
  j["moves"] = moves;
  j["playTime"] = time;
  for (const auto& f : kSettledFields) j[f.name] = settled.*f.member;
  j["specialCards"] = json::array();
  for (const auto& c : specialCards)
    j["specialCards"].push_back({{"type", static_cast<int>(c.Type)}, {"value", c.Value}, {"found", c.Found}});
  return j.dump();
}

std::optional<PendingSummary> PendingSummary::FromText(const std::string& text, std::string& error) {
  // The false turns exceptions off: broken text yields a discarded value, which the next check
  // catches.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  PendingSummary p;
  auto state = j.find("state");
  if (state == j.end() || !state->is_string()) {
    error = "no state";
    return std::nullopt;
  }
  p.state = state->get<std::string>();
  auto moves = Count(j, "moves");
  auto playTime = j.find("playTime");
  // The order matters: the iterator is tested for the end before it is read, and for a number
  // before get<double>. The upper bound keeps the later conversion to float within range.
  if (!moves || playTime == j.end() || !playTime->is_number() || !std::isfinite(playTime->get<double>()) ||
      playTime->get<double>() < 0 || playTime->get<double>() > std::numeric_limits<float>::max()) {
    error = "bad moves or play time";
    return std::nullopt;
  }
  p.moves = *moves;
  p.time = playTime->get<float>();
  for (const auto& f : kSettledFields) {
    auto v = Count(j, f.name);
    if (!v) {
      error = std::string("bad ") + f.name;
      return std::nullopt;
    }
    p.settled.*f.member = *v;
  }
  auto cards = j.find("specialCards");
  if (cards == j.end() || !cards->is_array()) {
    error = "no special cards";
    return std::nullopt;
  }
  for (const auto& c : *cards) {
    // Set ahead of the checks so that each early return in this loop already carries its message.
    // It is cleared after the loop, otherwise a successful read would leave it behind.
    error = "bad special card";
    if (!c.is_object()) return std::nullopt;
    // A missing or invalid number becomes -1, which the range test below refuses.
    const int type = Count(c, "type").value_or(-1);
    const int value = Count(c, "value").value_or(-1);
    auto found = c.find("found");
    // Undo is the upper bound for the type, so an enumerator placed after it would be rejected
    // here until this line is changed.
    if (type < 0 || type > static_cast<int>(rules::SpecialCardType::Undo) || value < 0 || found == c.end() ||
        !found->is_boolean())
      return std::nullopt;
    p.specialCards.push_back({static_cast<rules::SpecialCardType>(type), value, found->get<bool>()});
  }
  error.clear();
  return p;
}

void PendingSummary::Save(engine::ISettingsStore& store) const { store.SetString(kKey, ToText()); }

std::optional<PendingSummary> PendingSummary::Load(engine::ISettingsStore& store) {
  if (!store.HasKey(kKey)) return std::nullopt;
  std::string error;
  auto p = FromText(store.GetString(kKey, ""), error);
  if (!p) {
    engine::Log::Error(std::string("Pending game summary unreadable (") + error + "); it is dropped");
    // Removing the bad record keeps the same error from coming back at each later Load.
    store.DeleteKey(kKey);
  }
  return p;
}

void PendingSummary::Clear(engine::ISettingsStore& store) {
  if (store.HasKey(kKey)) store.DeleteKey(kKey);
}

}  // namespace flow
