#pragma once
#include <functional>
#include <memory>
#include <string>

#include "flow/results/GameSummaryData.h"
#include "settings/GameSettings.h"
#include "settings/SettingsEnums.h"

namespace flow {

// What paying a summary reaches outside the flow.
struct SummaryServices {
  // Gold.Add(amount, no animation, 0).
  std::function<void(int amount)> AddGold;
  // AdsManager.ShowRewarded: runs its action on a later frame, only after a watched ad.
  std::function<void(std::function<void()> onSuccess)> ShowRewarded;
  // AdsManager.ShowInterstitial; when unset the action runs at once.
  std::function<void(std::function<void()> action)> ShowInterstitial;
  // AnalyticsManager.LogWatchedAd by default.
  std::function<void(settings::AdType type, const std::string& place)> LogWatchedAd;

  // The world's Gold, the installed ad component and analytics.
  static SummaryServices FromInstances();
};

// Pays one game summary exactly once: the first "no thanks" pays the total, a watched
// "extra" ad pays it twice; whichever comes first claims the summary, and every later
// press or ad callback (also one arriving after this object is gone) pays nothing.
// The found hint and undo cards are credited with the payment.
class SummaryPayout {
 public:
  static constexpr const char* kRewardedPlace = "Multiple Game Summary Gold";
  static constexpr const char* kInterstitialPlace = "After game summary";

  SummaryPayout(const GameSummaryData& summary, settings::GameSettings& settings, SummaryServices services,
                std::function<void()> nextViewAction);

  // True when this press paid.
  bool HandleNoThanksButton();
  void HandleExtraButton();

  bool IsClaimed() const { return _state->claimed; }
  int TotalGold() const { return _state->totalGold; }
  // What was paid (0 before the claim).
  int PaidGold() const { return _state->paidGold; }

 private:
  struct State {
    settings::GameSettings* settings = nullptr;
    SummaryServices services;
    std::function<void()> next;
    int totalGold = 0, hints = 0, undo = 0;
    bool claimed = false;
    int paidGold = 0;
  };
  static bool Claim(State& s, int multiplier);
  static void RunNext(const std::shared_ptr<State>& s);

  std::shared_ptr<State> _state;
};

// Adds found cards to a counter; a negative counter is unlimited and stays.
int CreditCounter(int counter, int found);

}  // namespace flow
