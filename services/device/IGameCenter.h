#pragma once
#include <string>

namespace services {

// The platform leaderboard and achievement service as the game sees it.
class IGameCenter {
 public:
  virtual ~IGameCenter() = default;
  virtual void Login() = 0;
  virtual void ShowLeadersBoards() = 0;
  virtual void ShowAchievements() = 0;
  virtual void ReportScore(const std::string& table, long long value) = 0;
  virtual void ReportProgress(const std::string& id, double progress) = 0;
};

}  // namespace services
