#pragma once
#include <memory>
#include <vector>

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "flow/statistics/DrawStatistics.h"

namespace flow {

// Holder of the per-draw-mode statistics of the current world.
class Statistics : public engine::MonoSingleton<Statistics> {
 public:
  static constexpr const char* kTypeName = "Statistics";

  // One record for each draw mode over the store, each initialised.
  void Setup(engine::ISettingsStore& store);
  // A designed list; each entry is initialised in order.
  void SetDrawStatistics(std::vector<std::unique_ptr<DrawStatistics>> list);
  const std::vector<std::unique_ptr<DrawStatistics>>& All() const { return _drawStatistics; }

  // The first record of the mode in the current world, or null (logged).
  static DrawStatistics* GetStatistics(rules::DrawMode draw);
  // Registers a finished game under the mode; false (logged, nothing stored) when the
  // world has no record for it.
  static bool RegisterGame(rules::DrawMode draw, bool isWin, int time, int score, int undoCount, int movesCount,
                           int hintCount);

 protected:
  // With no list set yet, takes the store of the world's GameSettings.
  void Awake() override;

 private:
  DrawStatistics* Find(rules::DrawMode draw) const;
  std::vector<std::unique_ptr<DrawStatistics>> _drawStatistics;
};

}  // namespace flow
