#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/scene/World.h"
#include "services/analytics/AnalyticsTypes.h"
#include "services/analytics/vendor/AnalyticsSdks.h"
#include "settings/GameSettings.h"
#include "settings/SettingsEnums.h"

namespace services {

// A back end of the analytics fan-out: a component on the manager's own object.
class IAnalyticsSystem {
 public:
  virtual ~IAnalyticsSystem() = default;
  virtual void Init() = 0;
  virtual void LogEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
};

// The vendor services the manager passes the consent to; any may be missing.
struct AnalyticsVendors {
  vendor::IPlatformAnalytics* Platform = nullptr;
  vendor::ISocialAnalyticsSdk* Social = nullptr;
  vendor::IAttributionSdk* Attribution = nullptr;
  std::function<void()> Update;  // once a frame (the stand-ins deliver their callbacks)
};

// The game's single entry point for usage events. The static operations build an event
// and hand it to every back end on this component's object, only while the player has
// answered the privacy question and agreed to analytics. Before the answer nothing is
// started and every event is dropped; the answer starts the back ends in the same run.
class AnalyticsManager : public engine::MonoSingleton<AnalyticsManager> {
 public:
  static constexpr const char* kTypeName = "AnalyticsManager";
  static constexpr const char* EXIT_GAME_COUNTER_KEY = "exit_games_count";
  static constexpr double kStartGameDelaySeconds = 3.0;

  AnalyticsManager();
  ~AnalyticsManager() override;

  // Scene values, set before the object is activated.
  bool _debugLogs = false;
  settings::GameSettings* _gameSettings = nullptr;  // resolved from the world when not set
  void SetVendors(AnalyticsVendors vendors) { _vendors = std::move(vendors); }

  static void LogStartGame(int launchCount, int byNotification);
  static void LogHintUse();
  static void LogMoveToAcePot();
  static void LogExitGame();
  static void LogWinGame(int score);
  static void LogPoints(int points);
  static void LogLeagueWin(int leagueRank);
  static void LogClaimDailyReward(int day);
  static void LogReachedGames(int count, settings::GameType gameType);
  static void LogWatchedAd(settings::AdType type, const std::string& place);
  static void LogBuyPowerUp(settings::PowerUp type, int cost);
  static void LogBuyInCardsView(settings::PackPart type, int packId, int cost);
  static void LogAchievement(const std::string& achievementType);

  // The stored analytics flag, as GameSettings forwards it; what reaches the vendors is
  // that flag only once the player has answered.
  static void SetTrackingConsent(bool value);

  // The instance that has woken and not been destroyed, if any.
  static AnalyticsManager* Current() { return s_instance; }
  const std::vector<IAnalyticsSystem*>& Systems() const { return _analyticsSystems; }
  bool SystemsInitialized() const { return _systemsInitialized; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct ConsentListener final : settings::ITrackingConsentListener {
    void SetTrackingConsent(bool agree) override { AnalyticsManager::SetTrackingConsent(agree); }
  };

  static void Send(const std::string& name, AnalyticsParameters parameters = {});
  void LogEvent(const std::string& name, const AnalyticsParameters& parameters);
  void DebugEvent(const std::string& name, const AnalyticsParameters& parameters) const;
  void ApplyConsent(bool value);
  bool ConsentGiven() const;
  void InitSystems();

  static inline AnalyticsManager* s_instance = nullptr;
  std::vector<IAnalyticsSystem*> _analyticsSystems;
  AnalyticsVendors _vendors;
  ConsentListener _consentListener;
  engine::RoutineRunner _routines;
  std::int64_t _routineFrame = -1;
  bool _systemsInitialized = false;
  bool _awaitingAnswer = false;  // started before the player answered the privacy question
};

// Starts the attribution SDK; forwards no events.
class AttributionAnalytics : public engine::Component, public IAnalyticsSystem {
 public:
  // The token is a build setting (assets/services/build_settings.json); without one the
  // attribution back end stays stopped.
  explicit AttributionAnalytics(vendor::IAttributionSdk* sdk = nullptr, std::string appToken = {})
      : _sdk(sdk), _appToken(std::move(appToken)) {}
  void Init() override;
  void LogEvent(const std::string&, const AnalyticsParameters&) override {}
  // 12 characters, lower-case letters and digits.
  static bool IsValidToken(const std::string& token);

 private:
  vendor::IAttributionSdk* _sdk;
  std::string _appToken;
};

// Forwards every event as an app event of the social analytics SDK.
class SocialAnalytics : public engine::Component, public IAnalyticsSystem {
 public:
  explicit SocialAnalytics(vendor::ISocialAnalyticsSdk* sdk = nullptr) : _sdk(sdk) {}
  void Init() override;
  void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override;

 private:
  vendor::ISocialAnalyticsSdk* _sdk;
};

}  // namespace services
