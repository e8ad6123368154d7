/*
 * Signs the player in to the leaderboard service and passes scores, progress and screen requests
 * on to it. Login prepares the service and makes the automatic attempt, which a stored refusal can
 * suppress; the two Show methods make an attempt that ignores the stored answer. The outcome comes
 * back through a callback or the service's pause event, and both write it under one settings key
 * that the next automatic attempt reads. The IGameCenter calls run Resolve first, so a service or
 * store that turns up late is still found.
 */
#include "services/device/GameCenterAndroid.h"

#include "engine/core/Log.h"
#include "settings/GameSettings.h"

namespace services {

void GameCenterAndroid::SetCollaborators(vendor::ILeaderboardService* service, engine::ISettingsStore* store) {
  // The old subscription goes first, so changing the service never leaves this object listening to
  // two of them, and a null service leaves it listening to none.
  pauseSubscription_.Reset();
  service_ = service;
  store_ = store;
  if (service_) pauseSubscription_ = service_->OnApplicationPause.Subscribe([this](bool p) { OnApplicationPause(p); });
}

void GameCenterAndroid::Awake() { Resolve(); }

void GameCenterAndroid::OnDestroy() { pauseSubscription_.Reset(); }

void GameCenterAndroid::Resolve() {
  if (service_ && store_) return;
  auto* service = service_ ? service_ : world().Resolve<vendor::ILeaderboardService>();
  auto* store = store_;
  if (!store)
    if (auto* s = world().Resolve<settings::GameSettings>()) store = &s->Store();
  SetCollaborators(service, store);
}

void GameCenterAndroid::Login() {
  Resolve();
  if (!service_) {
    engine::Log::Error("GameCenter Android: no leaderboard service; sign-in skipped");
    return;
  }
  service_->Init();
  service_->SetDebugLog(true);
  service_->Activate();
  Authenticate(true);
}

void GameCenterAndroid::Authenticate(bool canSkip) {
  if (!service_ || _androidAuthenticated) return;
  // Only a stored 1 stops the attempt. A missing key reads as 0 and an earlier success as 2, so
  // both go on to sign in at each launch.
  if (canSkip && store_ && store_->GetInt(AuthenticateSkipKey, kUndecided) == kSkipAutoSignIn) return;
  // The answer may come after this component is gone, so the callback goes through a Ref and
  // checks it instead of using this directly.
  engine::Ref<GameCenterAndroid> self(this);
  service_->Authenticate([self](bool success) {
    if (auto* me = self.get()) me->ProcessAuthentication(success);
  });
}

void GameCenterAndroid::ProcessAuthentication(bool success) {
  if (success) {
    _androidAuthenticated = true;
    engine::Log::Info("GameCenter Android: Authenticated!");
    if (service_) service_->LoadAchievements([](std::vector<std::string>) {});
    if (store_) store_->SetInt(AuthenticateSkipKey, kSignedIn);  // the store writes through
    return;
  }
  if (store_) store_->SetInt(AuthenticateSkipKey, kSkipAutoSignIn);
  engine::Log::Info("GameCenter Android: Failed to authenticate!");
}

// The service's sign-in screen sends the game to the background: an abandoned sign-in
// counts as a refusal.
void GameCenterAndroid::OnApplicationPause(bool paused) {
  engine::Log::Info(std::string("GC Pause app: ") + (_androidAuthenticated ? "True" : "False"));
  // This is not final: if the sign-in still succeeds after the pause, ProcessAuthentication
  // replaces the 1 with 2.
  if (!_androidAuthenticated && store_) store_->SetInt(AuthenticateSkipKey, kSkipAutoSignIn);
}

void GameCenterAndroid::ShowLeadersBoards() {
  Resolve();
  Authenticate(false);
  if (service_) service_->ShowLeaderboardUI();
}

void GameCenterAndroid::ShowAchievements() {
  Resolve();
  Authenticate(false);
  if (service_) service_->ShowAchievementsUI();
}

void GameCenterAndroid::ReportScore(const std::string& table, long long value) {
  Resolve();
  if (!service_) return;
  std::string error = service_->ReportScore(table, value, [](bool success) {
    engine::Log::Info(std::string("GameCenter Android: ") +
                      (success ? "Score submission successful" : "Score submission failed"));
  });
  if (!error.empty()) engine::Log::Error("Exception: " + error);
}

void GameCenterAndroid::ReportProgress(const std::string& id, double progress) {
  Resolve();
  if (!service_) return;
  service_->ReportProgress(id, progress, [](bool success) {
    engine::Log::Info(std::string("Report progress result: ") + (success ? "success" : "fail"));
  });
}

IGameCenter* GameCenterFactory::Create(engine::GameObject* host) {
  if (!host) {
    engine::World* w = engine::World::Current();
    if (!w) return nullptr;
    host = w->CreateObject("Native Platform");
  }
  return &host->AddComponent<GameCenterAndroid>();
}

void GameCenterStarter::Start() {
  // Create returns null when there is no current world, hence the second test before Login.
  if (!NativePlatform) NativePlatform = GameCenterFactory::Create(nullptr);
  if (NativePlatform) NativePlatform->Login();
}

}  // namespace services
