#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "services/device/IGameCenter.h"
#include "services/device/vendor/DeviceSdks.h"

namespace engine {
class GameObject;
}

namespace services {

// Signs in to the platform leaderboard service once per launch and remembers the
// player's answer: a refused or abandoned sign-in is not tried again automatically, but
// opening the leaderboard or achievements screen tries again. The service and the store
// come from the world (ILeaderboardService, settings::GameSettings) unless set.
class GameCenterAndroid : public engine::Component, public IGameCenter {
 public:
  static constexpr const char* AuthenticateSkipKey = "Android_authenSkipKey";
  // Values under the key.
  static constexpr int kUndecided = 0;
  static constexpr int kSkipAutoSignIn = 1;
  static constexpr int kSignedIn = 2;

  void SetCollaborators(vendor::ILeaderboardService* service, engine::ISettingsStore* store);

  void Login() override;
  void ShowLeadersBoards() override;
  void ShowAchievements() override;
  void ReportScore(const std::string& table, long long value) override;
  void ReportProgress(const std::string& id, double progress) override;

  void OnApplicationPause(bool paused);
  bool Authenticated() const { return _androidAuthenticated; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Authenticate(bool canSkip);
  void ProcessAuthentication(bool success);
  void Resolve();

  bool _androidAuthenticated = false;
  vendor::ILeaderboardService* service_ = nullptr;
  engine::ISettingsStore* store_ = nullptr;
  engine::Subscription pauseSubscription_;
};

struct GameCenterFactory {
  // Adds a GameCenterAndroid to host; without one, to a new object "Native Platform".
  static IGameCenter* Create(engine::GameObject* host = nullptr);
};

// Starts the sign-in when it starts: with the platform set in the scene, or one the
// factory makes.
class GameCenterStarter : public engine::MonoSingleton<GameCenterStarter> {
 public:
  static constexpr const char* kTypeName = "GameCenterStarter";
  IGameCenter* NativePlatform = nullptr;

 protected:
  void Start() override;
};

}  // namespace services
