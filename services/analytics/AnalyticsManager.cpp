/*
 * Gates usage events on the player's consent and fans them out to the back ends found on the same
 * object. Awake collects those back ends and registers for consent changes; Start starts them if
 * consent is already stored, and otherwise ApplyConsent may do it when the answer arrives. The
 * static operations shape the parameters and pass through Send to the current instance, where
 * consent is checked again for each event. The two back ends at the end adapt this to their SDKs:
 * one only starts its SDK, the other also forwards events.
 */
#include "services/analytics/AnalyticsManager.h"

#include <cctype>

#include "engine/core/Log.h"

namespace services {

namespace {
const char* kTag = "<color=blue>ANALYTICS MANAGER:</color> ";
const char* TrueFalse(bool v) { return v ? "True" : "False"; }
}  // namespace

std::string AnalyticsValueText(const AnalyticsValue& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
  // The variant has just two alternatives, so with the integer ruled out this is the text.
  return std::get<std::string>(value);
}

AnalyticsManager::AnalyticsManager() = default;

AnalyticsManager::~AnalyticsManager() {
  // The comparison keeps an older instance from clearing the registration of a newer one.
  if (s_instance == this) s_instance = nullptr;
}

void AnalyticsManager::Awake() {
  if (!_gameSettings) _gameSettings = world().Resolve<settings::GameSettings>();
  if (!_gameSettings) engine::Log::Error("AnalyticsManager: no GameSettings; every event will be dropped");
  // Emptied first so that a repeated Awake does not list a back end twice. The list holds plain
  // pointers to components present now; one added later is not picked up.
  _analyticsSystems.clear();
  for (const auto& c : gameObject().Components())
    if (auto* s = dynamic_cast<IAnalyticsSystem*>(c.get())) _analyticsSystems.push_back(s);
  // Set before the listener is registered, because the listener reaches the manager through this
  // pointer.
  s_instance = this;
  if (_gameSettings) _gameSettings->SetAnalyticsConsentListener(&_consentListener);
}

// The routine captures this and the listener is a member, so both are detached before the object
// goes away.
void AnalyticsManager::OnDestroy() {
  _routines.StopAll();
  if (_gameSettings) _gameSettings->SetAnalyticsConsentListener(nullptr);
  if (s_instance == this) s_instance = nullptr;
}

// Both flags are needed: an agreement stored without an answered question does not count, and
// neither does a missing settings object.
bool AnalyticsManager::ConsentGiven() const {
  return _gameSettings && _gameSettings->PrivacyPolicySet() && _gameSettings->PrivacyPolicyAnalyticsIsAgree();
}

void AnalyticsManager::Start() {
  if (!_gameSettings) return;
  // The vendors learn the consent before any back end starts. _awaitingAnswer is still false here,
  // so this call does not start the back ends itself and InitSystems below runs once.
  SetTrackingConsent(_gameSettings->PrivacyPolicyAnalyticsIsAgree());
  if (ConsentGiven()) {
    InitSystems();
    return;
  }
  // An unanswered question is no consent; the answer may still start the back ends.
  _awaitingAnswer = !_gameSettings->PrivacyPolicySet();
  engine::Log::Info(std::string(kTag) + "trying to init " + std::to_string(_analyticsSystems.size()) +
                    " analytics systems, but analytics is not allowed by user");
}

void AnalyticsManager::InitSystems() {
  _systemsInitialized = true;
  _awaitingAnswer = false;
  for (IAnalyticsSystem* s : _analyticsSystems) s->Init();
  _routineFrame = world().Time().FrameCount();
  // The launch count and notification id are read after the wait, so a value set during those
  // first seconds is still reported.
  _routines.Start([this]() -> engine::Routine {
    co_await engine::WaitSeconds(kStartGameDelaySeconds);
    if (_gameSettings)
      LogStartGame(_gameSettings->GameLaunchCount(), _gameSettings->GameLaunchedByNotificationId);
  });
}

void AnalyticsManager::Update() {
  // A wait begun this frame counts from the next one.
  if (world().Time().FrameCount() != _routineFrame) _routines.Tick(world().Time());
  // Runs whatever the consent is, since a vendor may have callbacks to deliver.
  if (_vendors.Update) _vendors.Update();
}

void AnalyticsManager::SetTrackingConsent(bool value) {
  AnalyticsManager* self = s_instance;
  if (!self || !self->_gameSettings) {
    // Nothing to pass it to yet: the component reads the stored flag when it starts.
    engine::Log::Info(std::string("AnalyticsManager: SetTrackingConsent(") + TrueFalse(value) +
                      ") before the component exists");
    return;
  }
  self->ApplyConsent(value);
}

// Agreement counts only once the question is answered, so the answered flag has to be stored
// before the listener is told. With value true and no answer yet, tracking is limited and
// measurement consent is false. Two of the vendors take a limit, hence the negation; the third
// takes the consent itself.
void AnalyticsManager::ApplyConsent(bool value) {
  bool effective = value && _gameSettings->PrivacyPolicySet();
  if (_vendors.Platform) _vendors.Platform->SetLimitUserTracking(!effective);
  if (_vendors.Social) _vendors.Social->SetLimitEventUsage(!effective);
  if (_vendors.Attribution) _vendors.Attribution->SetMeasurementConsent(effective);
  engine::Log::Info(std::string("AnalyticsManager: SetTrackingConsent(") + TrueFalse(effective) + ")");
  // Starts the back ends at most once, after the vendors' limits are lifted, and only if Start
  // found the question unanswered. A disabled component updates the vendors but starts nothing.
  if (effective && _awaitingAnswer && !_systemsInitialized && IsActiveAndEnabled()) InitSystems();
}

// Events are not queued: one sent before Awake or after OnDestroy is logged as dropped.
void AnalyticsManager::Send(const std::string& name, AnalyticsParameters parameters) {
  AnalyticsManager* self = s_instance;
  if (!self) {
    engine::Log::Info(std::string(kTag) + "trying to log " + name + " event before the component exists");
    return;
  }
  self->LogEvent(name, parameters);
}

// Consent is read for each event, so a withdrawal takes effect from the next one.
void AnalyticsManager::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
  if (!ConsentGiven()) {
    engine::Log::Info(std::string(kTag) + "trying to log " + name + " event, but analytics is not allowed by user");
    return;
  }
  for (IAnalyticsSystem* s : _analyticsSystems)
    if (s) s->LogEvent(name, parameters);
  DebugEvent(name, parameters);
}

void AnalyticsManager::DebugEvent(const std::string& name, const AnalyticsParameters& parameters) const {
  if (!_debugLogs) return;
  std::string line = "<color=blue>Logging an event :</color> " + name;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    // The parameters go on a second line, separated by commas, as in "type : Undo, cost : 50".
    line += i == 0 ? "\n" : ", ";
    line += parameters[i].first + " : " + AnalyticsValueText(parameters[i].second);
  }
  engine::Log::Info(line);
}

// The id -1 means no notification and is sent as "No"; an id of 3 is sent as "Yes_3".
void AnalyticsManager::LogStartGame(int launchCount, int byNotification) {
  Send("start_game", {{"launchCount", std::to_string(launchCount)},
                      {"byNotification", byNotification == -1 ? std::string("No")
                                                              : "Yes_" + std::to_string(byNotification)}});
}

void AnalyticsManager::LogHintUse() { Send("hint_use"); }
void AnalyticsManager::LogMoveToAcePot() { Send("move_card_to_foundations"); }

void AnalyticsManager::LogExitGame() {
  AnalyticsManager* self = s_instance;
  if (!self || !self->_gameSettings) {
    Send("exit_game");  // logs the drop
    return;
  }
  // The counter counts every exit, with or without consent.
  engine::ISettingsStore& store = self->_gameSettings->Store();
  std::int32_t n = store.GetInt(EXIT_GAME_COUNTER_KEY, 0);
  if (n < 0) n = 0;  // a corrupt count starts over rather than logging negatives
  // Stops at the maximum, because signed overflow is undefined. A stored -5 becomes 0 above and is
  // then sent as 1.
  if (n < INT32_MAX) ++n;
  store.SetInt(EXIT_GAME_COUNTER_KEY, n);
  Send("exit_game", {{"count", n}});
}

void AnalyticsManager::LogWinGame(int score) { Send("win_game", {{"score", std::to_string(score)}}); }

// The number is part of the event name, so 500 points gives "game_reached_over_500_points" with no
// parameters.
void AnalyticsManager::LogPoints(int points) { Send("game_reached_over_" + std::to_string(points) + "_points"); }

void AnalyticsManager::LogLeagueWin(int leagueRank) {
  Send("win_league", {{"league_rank", std::to_string(leagueRank)}});
}

// The day stays an integer, unlike the scores and costs, which are sent as text.
void AnalyticsManager::LogClaimDailyReward(int day) { Send("daily_reward_claim", {{"day", std::int32_t{day}}}); }

void AnalyticsManager::LogReachedGames(int count, settings::GameType gameType) {
  Send("reached_" + std::to_string(count) + "_games",
       {{"gameType", std::string(gameType == settings::GameType::Vs ? "Vs" : "Single")}});
}

void AnalyticsManager::LogWatchedAd(settings::AdType type, const std::string& place) {
  Send("watched_ad",
       {{"type", std::string(type == settings::AdType::Rewarded ? "Rewarded" : "Interstitial")}, {"place", place}});
}

void AnalyticsManager::LogBuyPowerUp(settings::PowerUp type, int cost) {
  Send("buy_power_up",
       {{"type", std::string(type == settings::PowerUp::Undo ? "Undo" : "Hint")}, {"cost", std::to_string(cost)}});
}

void AnalyticsManager::LogBuyInCardsView(settings::PackPart type, int packId, int cost) {
  // Any part other than Back or Background is reported as "Front".
  const char* part = type == settings::PackPart::Back ? "Back" : type == settings::PackPart::Background ? "Background" : "Front";
  Send("buy_in_cards_view",
       {{"type", std::string(part)}, {"packId", std::to_string(packId)}, {"cost", std::to_string(cost)}});
}

// The makers' dashboards read trophies under this name.
void AnalyticsManager::LogAchievement(const std::string& achievementType) {
  Send("buy_in_cards_view", {{"achievementType", achievementType}});
}

bool AttributionAnalytics::IsValidToken(const std::string& token) {
  if (token.size() != 12) return false;
  // Read as unsigned because std::isdigit is undefined for negative values, which a plain char can
  // hold for non-ASCII bytes.
  for (unsigned char c : token)
    if (!(std::isdigit(c) || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

void AttributionAnalytics::Init() {
  if (!_sdk) {
    engine::Log::Warn("AttributionAnalytics: no attribution SDK");
    return;
  }
  if (!IsValidToken(_appToken)) {
    engine::Log::Error("AttributionAnalytics: the app token is not 12 lower-case letters and digits; not started");
    return;
  }
  vendor::AttributionConfig config;
  config.AppToken = _appToken;
  config.Environment = vendor::AttributionEnvironment::Production;
  config.LogLevel = vendor::AttributionLogLevel::Info;
  config.SendInBackground = true;
  _sdk->Start(config);
}

void SocialAnalytics::Init() {
  if (!_sdk) {
    engine::Log::Warn("SocialAnalytics: no social analytics SDK");
    return;
  }
  if (_sdk->IsInitialized()) {
    _sdk->ActivateApp();
    return;
  }
  engine::Log::Info("SocialAnalytics: initialising the social analytics SDK");
  // The callback holds the SDK pointer rather than this, so it does not depend on the component
  // still existing when initialisation completes on a later frame.
  vendor::ISocialAnalyticsSdk* sdk = _sdk;
  _sdk->Init([sdk] { sdk->ActivateApp(); });
}

// An event that arrives too early is not kept for later, but it does ask for initialisation again,
// so that following events can get through.
void SocialAnalytics::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
  if (!_sdk) return;
  if (!_sdk->IsInitialized()) {
    engine::Log::Info("SocialAnalytics: the SDK is not initialised; " + name + " is lost while it starts");
    Init();
    return;
  }
  // Each event carries the value 1.0, so the summed value equals the number of events.
  _sdk->LogAppEvent(name, 1.0, parameters);
}

}  // namespace services
