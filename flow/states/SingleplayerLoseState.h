/*
 * Specialises the shared single-player result state for a lost deal: it supplies its own state
 * name and canvas name, and inherits the rest.
 */
#pragma once
#include <string>

#include "flow/results/SingleplayerResultState.h"

namespace flow {

class SingleplayerLoseState : public SingleplayerResultState {
 public:
  static constexpr const char* kName = "SingleplayerLoseState";
  const std::string& Name() const override { return name_; }

 protected:
  const char* ResultCanvasName() const override;

 private:
  std::string name_ = kName;
};

}  // namespace flow
