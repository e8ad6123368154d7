#pragma once
// The timed free gift: FreeGiftValue gold for a watched rewarded ad, once every
// FreeGiftTimeout seconds. Shows the gift and its claim button while it can be claimed,
// otherwise a countdown, refreshed about once a second.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "settings/GameHelper.h"
#include "settings/GameSettings.h"
#include "settings/SettingsEnums.h"

namespace economy {

// The countdown on wall-clock (local calendar) time.
struct FreeGiftStatus {
  bool available = false;
  std::int64_t remainingSeconds = 0;  // 0 when available
  std::string timeText;               // "mm:ss", or "h:mm:ss" from one hour up; empty when available
};

class FreeGiftView : public engine::Component {
 public:
  static constexpr float kRefreshSeconds = 1.0f;
  // A clock set back lengthens the wait by as much, but by at most this: a claim date far
  // in the future (a clock once set years ahead, a corrupt value) must not lock the gift.
  static constexpr std::int64_t kMaxClockBackSeconds = 24 * 60 * 60;
  static constexpr float kGoldAnimDelay = 0.5f;
  static constexpr const char* kAdPlace = "Claim Free Gift";

  engine::GameObject* _valueContainer = nullptr;
  engine::Text* _valueText = nullptr;
  engine::Text* _timeText = nullptr;
  engine::GameObject* _claimButton = nullptr;
  // Optional: the group around the countdown (its caption), shown and hidden with it.
  engine::GameObject* _countdownGroup = nullptr;

  // Collaborators; unset ones are taken from the world's services.
  settings::GameSettings* _gameSettings = nullptr;
  const settings::GameHelper* _gameHelper = nullptr;
  const engine::ILocalClock* _clock = nullptr;
  // Rewarded ad: onSuccess runs (on a later frame) only when the ad was watched. Default:
  // the game's ad component.
  std::function<void(std::function<void()>)> showRewarded;
  // The "watched_ad" event (default: the analytics component).
  std::function<void(settings::AdType, const std::string&)> logWatchedAd;

  static FreeGiftStatus Evaluate(const engine::DateTime& lastClaim, const engine::DateTime& now, int timeoutSeconds);
  static std::string FormatRemaining(std::int64_t seconds);

  // Redraws from _lastClaimDate and the clock.
  void UpdateState();
  // The claim button: asks for the ad; a successful ad pays the gift once, if it is still
  // due when the ad ends (a second press or a late second success pays nothing).
  void OnClaimButtonClick();

  const FreeGiftStatus& Status() const { return _status; }
  const engine::DateTime& LastClaimDate() const { return _lastClaimDate; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  bool Resolve();
  engine::DateTime Now() const;
  int Timeout() const;
  engine::DateTime ReadStoredClaimDate();
  void Grant();

  engine::DateTime _lastClaimDate;
  float _updateTimer = kRefreshSeconds;
  FreeGiftStatus _status;
  engine::SystemLocalClock _systemClock;
};

}  // namespace economy
