/*
 * Pays a summary's gold, hints and undos once and then moves the flow on. Both buttons end in
 * Claim, which takes the single right to pay, and then in RunNext, which shows an interstitial and
 * runs the next action. The working data sits in a shared State, and ad callbacks hold it only
 * weakly, so destroying the payout cancels those still waiting. Ads, gold and analytics are
 * reached through replaceable functions.
 */
#include "flow/results/SummaryPayout.h"

#include "economy/gold/Gold.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "flow/results/PendingSummary.h"
#include "flow/statistics/SaturatingMath.h"
#include "services/ads/AdsManager.h"
#include "services/analytics/AnalyticsManager.h"

namespace flow {

// Each function looks up its service when called, not here. Without an ads manager the two ad
// calls differ: a rewarded ad drops its action, so nothing is earned, while an interstitial runs
// it, so the flow is not held up.
SummaryServices SummaryServices::FromInstances() {
  SummaryServices s;
  s.AddGold = [](int amount) {
    if (engine::World::Current()) economy::Gold::Instance().Add(amount, false, 0);
  };
  s.ShowRewarded = [](std::function<void()> onSuccess) {
    if (auto* ads = services::AdsManager::Instance()) {
      ads->ShowRewarded(std::move(onSuccess));
    } else {
      engine::Log::Warn("Ads Manager is not initialized!");
    }
  };
  s.ShowInterstitial = [](std::function<void()> action) {
    if (auto* ads = services::AdsManager::Instance()) {
      ads->ShowInterstitial(std::move(action));
    } else if (action) {
      action();
    }
  };
  s.LogWatchedAd = [](settings::AdType type, const std::string& place) {
    services::AnalyticsManager::LogWatchedAd(type, place);
  };
  return s;
}

int CreditCounter(int counter, int found) {
  // An unlimited counter such as -1 stays -1 after finding 2 cards; a counter of 3 becomes 5.
  if (counter < 0 || found <= 0) return counter;
  return SaturatingAdd(counter, found);
}

SummaryPayout::SummaryPayout(const GameSummaryData& summary, settings::GameSettings& settings, SummaryServices services,
                             std::function<void()> nextViewAction)
    : _state(std::make_shared<State>()) {
  // Only the settings are kept by pointer and must outlive the payout. The amounts are copied, so
  // the summary itself may go away.
  _state->settings = &settings;
  _state->services = std::move(services);
  _state->next = std::move(nextViewAction);
  _state->totalGold = summary.GetTotalGold();
  _state->hints = summary.Hints();
  _state->undo = summary.Undo();
}

bool SummaryPayout::Claim(State& s, int multiplier) {
  if (s.claimed) {
    engine::Log::Info("Game summary already paid; ignoring");
    return false;
  }
  // Marked before any payment, so a call that comes back in from a service or setter below is
  // turned away.
  s.claimed = true;
  // The gold, the counters and the end of the kept summary reach the file together: a
  // game killed in the middle of the payment neither loses it nor pays it again.
  engine::StoreBatch batch(s.settings->Store());
  // The multiplier applies to gold alone: a total of 120 at 2 pays 240, while hints and undos are
  // credited as found.
  s.paidGold = SaturatingMul(s.totalGold, multiplier);
  if (s.services.AddGold) {
    s.services.AddGold(s.paidGold);
  } else {
    engine::Log::Error("No gold wallet: " + std::to_string(s.paidGold) + " gold of the game summary not paid");
  }
  if (s.hints > 0) s.settings->SetHintsLeft(CreditCounter(s.settings->HintsLeft(), s.hints));
  if (s.undo > 0) s.settings->SetUndoLeft(CreditCounter(s.settings->UndoLeft(), s.undo));
  // Paid: the summary kept for a restart goes with the payment, so no start pays it again.
  PendingSummary::Clear(s.settings->Store());
  return true;
}

void SummaryPayout::RunNext(const std::shared_ptr<State>& s) {
  std::weak_ptr<State> weak = s;
  auto action = [weak] {
    // The lock holds the State for the whole action, since next may replace or destroy the payout
    // that owns it.
    auto st = weak.lock();
    if (!st) return;
    if (st->next) st->next();
    if (st->services.LogWatchedAd) st->services.LogWatchedAd(settings::AdType::Interstitial, kInterstitialPlace);
  };
  if (s->services.ShowInterstitial)
    s->services.ShowInterstitial(action);
  else
    action();
}

bool SummaryPayout::HandleNoThanksButton() {
  // The local copy keeps the State alive if the next action destroys this object during the call.
  auto s = _state;
  if (!Claim(*s, 1)) return false;
  RunNext(s);
  return true;
}

// Nothing is claimed while the ad is running. If the plain button pays in the meantime, the ad
// callback fails in Claim and pays nothing.
void SummaryPayout::HandleExtraButton() {
  if (_state->claimed) return;
  if (!_state->services.ShowRewarded) {
    engine::Log::Warn("Ads Manager is not initialized!");
    return;
  }
  std::weak_ptr<State> weak = _state;
  _state->services.ShowRewarded([weak] {
    auto s = weak.lock();
    if (!s) {
      engine::Log::Info("Game summary gone before the ad ended; nothing paid");
      return;
    }
    if (!Claim(*s, 2)) return;
    RunNext(s);
    if (s->services.LogWatchedAd) s->services.LogWatchedAd(settings::AdType::Rewarded, kRewardedPlace);
  });
}

}  // namespace flow
