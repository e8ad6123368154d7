#pragma once
// Early form until the leaderboard state lands: the result a battle hands over.
#include <string>

#include "flow/leagues/VsGameResult.h"
#include "flow/states/GameStates.h"

namespace flow {

class VsGameLeaderboardState : public GameStateBase {
 public:
  static constexpr const char* kName = "VsGameLeaderboardState";
  VsGameResult GetVsGameResult() const { return result_; }
  void SetVsGameResult(VsGameResult r) { result_ = r; }
  const std::string& Name() const override { return name_; }
  void Enter(IGameState*) override {}
  void Exit(IGameState*) override {}
  void Tick() override {}

 private:
  std::string name_ = kName;
  VsGameResult result_ = VsGameResult::Lose;
};

}  // namespace flow
