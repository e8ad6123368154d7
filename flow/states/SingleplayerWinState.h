/*
 * Specialises the shared single-player result state for a won deal with its own name and canvas,
 * and adds an optional hook run from OnEnterResult.
 */
#pragma once
#include <functional>
#include <string>

#include "flow/results/SingleplayerResultState.h"

namespace flow {

class SingleplayerWinState : public SingleplayerResultState {
 public:
  static constexpr const char* kName = "SingleplayerWinState";
  // AchievementManager.TriggerSingleplayerWin, run first on every entry.
  std::function<void()> triggerSingleplayerWin;

  const std::string& Name() const override { return name_; }

 protected:
  const char* ResultCanvasName() const override;
  // The hook may stay unset; calling an empty std::function would throw, hence the test.
  void OnEnterResult() override {
    if (triggerSingleplayerWin) triggerSingleplayerWin();
  }

 private:
  std::string name_ = kName;
};

}  // namespace flow
