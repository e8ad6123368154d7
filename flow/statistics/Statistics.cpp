/*
 * Holds one record per draw mode and routes finished games to the right one. Awake builds the
 * records from the game settings' store unless a list was set before. The static calls find the
 * holder through the current world and report a missing record instead of failing.
 */
#include "flow/statistics/Statistics.h"

#include "engine/core/Log.h"
#include "settings/GameSettings.h"

namespace flow {

void Statistics::Setup(engine::ISettingsStore& store) {
  std::vector<std::unique_ptr<DrawStatistics>> list;
  list.push_back(std::make_unique<DrawStatistics>(rules::DrawMode::Single, store));
  list.push_back(std::make_unique<DrawStatistics>(rules::DrawMode::Triple, store));
  SetDrawStatistics(std::move(list));
}

// Replaces the whole list, destroying the old records, so pointers obtained earlier from
// GetStatistics become invalid. Null entries are skipped, and each record loads its cache before
// it can be found.
void Statistics::SetDrawStatistics(std::vector<std::unique_ptr<DrawStatistics>> list) {
  _drawStatistics.clear();
  for (auto& s : list) {
    if (!s) continue;
    s->Init();
    _drawStatistics.push_back(std::move(s));
  }
}

void Statistics::Awake() {
  if (!_drawStatistics.empty()) return;
  // Without game settings the list stays empty, and lookups return null.
  if (auto* settings = world().Resolve<settings::GameSettings>()) Setup(settings->Store());
}

DrawStatistics* Statistics::Find(rules::DrawMode draw) const {
  for (const auto& s : _drawStatistics)
    if (s->Draw() == draw) return s.get();
  return nullptr;
}

DrawStatistics* Statistics::GetStatistics(rules::DrawMode draw) {
  // Instance() is asked for only while a world exists; having no world ends in the same warning
  // and null as an unknown mode.
  Statistics* holder = engine::World::Current() ? &Instance() : nullptr;
  DrawStatistics* found = holder ? holder->Find(draw) : nullptr;
  if (!found) engine::Log::Warn(std::string("No statistics for draw mode: ") + rules::ToString(draw));
  return found;
}

// False means that nothing was recorded.
bool Statistics::RegisterGame(rules::DrawMode draw, bool isWin, int time, int score, int undoCount, int movesCount,
                              int hintCount) {
  DrawStatistics* stats = GetStatistics(draw);
  if (!stats) return false;
  stats->RegisterGame(isWin, time, score, undoCount, movesCount, hintCount);
  return true;
}

}  // namespace flow
