/*
 * Offers a gift of gold that can be claimed once per timeout by watching a rewarded ad. OnEnable
 * reads the last claim date, and Update refreshes the countdown at intervals from that copy. A
 * press checks the stored date, then hands the ad a callback. When the ad succeeds, Payer checks
 * the stored date again, saves the new one and pays, and the view, if it still exists, refreshes
 * itself.
 */
#include "economy/screens/FreeGiftView.h"

#include <algorithm>
#include <cstdio>

#include "economy/gold/Gold.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "services/ads/AdsManager.h"
#include "services/analytics/AnalyticsManager.h"

namespace economy {
namespace {

constexpr const char* kClaimDateKey = "LastFreeGiftClaimDateKey";

// Holds copies of the pointers and the log function rather than the view, so payment works after
// the view is gone. The settings, helper and clock must still exist when the callback runs.
struct Payer {
  settings::GameSettings* settings;
  const settings::GameHelper* helper;
  const engine::ILocalClock* clock;
  std::function<void(settings::AdType, const std::string&)> log;

  // True when it paid. Judged on the stored date, so two successes pay once.
  bool PayIfDue() const {
    engine::SystemLocalClock system;
    const engine::DateTime now = clock ? clock->Now() : system.Now();
    const FreeGiftStatus s = FreeGiftView::Evaluate(settings->LastFreeGiftClaimDate(), now, helper->FreeGiftTimeout);
    if (!s.available) {
      engine::Log::Info("FreeGiftView: the gift was already claimed; this ad pays nothing");
      return false;
    }
    // Saved before the gold is added: a second success then finds almost no time elapsed and, with
    // a timeout above 0, pays nothing.
    settings->SetLastFreeGiftClaimDate(now);
    Gold::Instance().Add(helper->FreeGiftValue, true, FreeGiftView::kGoldAnimDelay);
    if (log) {
      log(settings::AdType::Rewarded, FreeGiftView::kAdPlace);
    } else {
      services::AnalyticsManager::LogWatchedAd(settings::AdType::Rewarded, FreeGiftView::kAdPlace);
    }
    return true;
  }
};

}  // namespace

// 3725 gives "1:02:05" and 125 gives "02:05"; a negative value gives "00:00".
std::string FreeGiftView::FormatRemaining(std::int64_t seconds) {
  seconds = std::max<std::int64_t>(0, seconds);
  const std::int64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  char buf[48];
  if (h > 0) {
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(h), static_cast<long long>(m),
                  static_cast<long long>(s));
  } else {
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(m), static_cast<long long>(s));
  }
  return buf;
}

// The gift is due at the exact end of the timeout. With 3600 s and 3000 s elapsed, 600 s remain
// and the text is "10:00".
FreeGiftStatus FreeGiftView::Evaluate(const engine::DateTime& lastClaim, const engine::DateTime& now,
                                      int timeoutSeconds) {
  const std::int64_t timeout = std::max(0, timeoutSeconds);
  // Wall-clock difference of two local calendar times, in 64 bits: from the minimum date
  // it is about 6e10 s.
  std::int64_t elapsed = engine::DateTime::SecondsBetween(lastClaim, now);
  // A clock set back makes elapsed negative. The limit keeps the wait from growing past the
  // timeout plus kMaxClockBackSeconds.
  elapsed = std::max(elapsed, -kMaxClockBackSeconds);
  FreeGiftStatus s;
  s.available = elapsed >= timeout;
  if (!s.available) {
    s.remainingSeconds = timeout - elapsed;
    s.timeText = FormatRemaining(s.remainingSeconds);
  }
  return s;
}

// Looks up only what is still null, so a later call can succeed where an earlier one failed. The
// clock is optional; Now falls back to the system's.
bool FreeGiftView::Resolve() {
  if (!_gameSettings) _gameSettings = world().Resolve<settings::GameSettings>();
  if (!_gameHelper) _gameHelper = world().Resolve<settings::GameHelper>();
  if (!_clock) _clock = world().Resolve<engine::ILocalClock>();
  return _gameSettings && _gameHelper;
}

engine::DateTime FreeGiftView::Now() const { return _clock ? _clock->Now() : _systemClock.Now(); }

int FreeGiftView::Timeout() const { return _gameHelper ? _gameHelper->FreeGiftTimeout : 0; }

// Needs _gameSettings. The raw text is read just for the warning; the date returned is the one the
// settings give.
engine::DateTime FreeGiftView::ReadStoredClaimDate() {
  const std::string raw = _gameSettings->Store().GetString(kClaimDateKey, "");
  if (!raw.empty() && !engine::DateTime::Parse(raw))
    engine::Log::Warn("FreeGiftView: unreadable last claim date \"" + raw + "\"; the gift counts as never claimed");
  return _gameSettings->LastFreeGiftClaimDate();
}

void FreeGiftView::OnEnable() {
  if (!Resolve()) {
    engine::Log::Warn("FreeGiftView: no GameSettings or GameHelper; the gift is not offered");
    _status = {};
    if (_valueContainer) _valueContainer->SetActive(false);
    if (_claimButton) _claimButton->SetActive(false);
    if (_timeText) _timeText->gameObject().SetActive(false);
    if (_countdownGroup) _countdownGroup->SetActive(false);
    return;
  }
  // Must come before UpdateState, which judges by this copy and not by the store.
  _lastClaimDate = ReadStoredClaimDate();
  UpdateState();
  _updateTimer = kRefreshSeconds;
}

void FreeGiftView::Update() {
  _updateTimer -= world().Time().DeltaSeconds();
  if (_updateTimer >= 0) return;
  _updateTimer = kRefreshSeconds;
  UpdateState();
}

// The value and button show exactly when the time text and countdown are hidden. Widgets that are
// not set are skipped.
void FreeGiftView::UpdateState() {
  if (!_gameHelper) return;
  _status = Evaluate(_lastClaimDate, Now(), Timeout());
  if (_valueContainer) _valueContainer->SetActive(_status.available);
  if (_valueText && _status.available) _valueText->SetText(std::to_string(_gameHelper->FreeGiftValue));
  if (_claimButton) _claimButton->SetActive(_status.available);
  if (_timeText) {
    _timeText->gameObject().SetActive(!_status.available);
    if (!_status.available) _timeText->SetText(_status.timeText);
  }
  if (_countdownGroup) _countdownGroup->SetActive(!_status.available);
}

void FreeGiftView::OnClaimButtonClick() {
  if (!Resolve()) {
    engine::Log::Error("FreeGiftView: no GameSettings or GameHelper; nothing is claimed");
    return;
  }
  // Judged on the stored date, since the view's copy may be behind it.
  if (!Evaluate(_gameSettings->LastFreeGiftClaimDate(), Now(), Timeout()).available) {
    engine::Log::Info("FreeGiftView: the gift is not due yet; the press is ignored");
    UpdateState();
    return;
  }
  Payer payer{_gameSettings, _gameHelper, _clock, logWatchedAd};
  engine::Ref<FreeGiftView> self(this);
  auto onSuccess = [payer, self] {
    if (!payer.PayIfDue()) return;
    // The ad can finish after the view is gone, so the reference is tested before use.
    if (FreeGiftView* view = self.get()) {
      // Without the new date the refresh would still show the gift as available.
      view->_lastClaimDate = view->_gameSettings->LastFreeGiftClaimDate();
      view->UpdateState();
    }
  };
  // A showRewarded function that is set takes the place of the ad component. With neither, nothing
  // is paid.
  if (showRewarded) {
    showRewarded(std::move(onSuccess));
  } else if (auto* ads = services::AdsManager::Instance()) {
    ads->ShowRewarded(std::move(onSuccess));
  } else {
    engine::Log::Warn("FreeGiftView: no ad component; the gift cannot be claimed");
  }
}

}  // namespace economy
