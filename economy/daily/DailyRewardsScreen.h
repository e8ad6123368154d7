#pragma once
// The "DailyRewards" popup: the current block of ten days, the deck tile of the cycle,
// and the claim (or claim x2 with a rewarded ad) of today's row.
//
//   economy::DailyRewardsViewController& popup = economy::BuildDailyRewardsScreen(ui, world, {&daily});
//   popup.onDeckUnlocked = [&] { cards.controller->Refresh(); };
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "economy/daily/DailyRewardDisplay.h"
#include "economy/daily/DailyRewardManager.h"
#include "economy/packs/PacksManager.h"
#include "engine/scene/World.h"
#include "settings/GameSettings.h"
#include "settings/SettingsEnums.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"
#include "ui/gallery/ScreenGallery.h"

namespace economy {

class DailyRewardsViewController : public ui::UIViewControllerBase, public ui::IGalleryPages {
 public:
  static constexpr const char* kCanvasName = "DailyRewards";
  static constexpr float kGoldAnimDelay = 0.3f;
  static constexpr const char* kAdPlace = "Claim 2x Daily Reward";
  static constexpr int kDeckFrontRank = 12;  // the King

  struct Setup {
    DailyRewardManager* manager = nullptr;          // the world's instance when null
    ui::UIController* uiController = nullptr;       // closes the popup layer
    PacksManager* packs = nullptr;                  // the world's when null
    settings::GameSettings* gameSettings = nullptr;  // the world's when null
    // Rewarded ad: onSuccess runs only when the ad was watched (default: the ad component).
    std::function<void(std::function<void()> onSuccess)> showRewarded;
    std::function<void(settings::AdType, const std::string&)> logWatchedAd;  // analytics by default
  };
  void Init(const Setup& setup);

  std::vector<DailyRewardDisplay*> _rewardDisplays;
  DailyRewardDeckDisplay* _rewardDeckDisplay = nullptr;
  engine::GameObject* _claimButton = nullptr;
  engine::GameObject* _claimx2Button = nullptr;
  DailyRewardDetails* _dailyRewardDetails = nullptr;
  engine::GameObject* _buttonsContainer = nullptr;
  engine::GameObject* _closeButton = nullptr;
  engine::GameObject* _comeBackText = nullptr;  // shown with the close button
  std::optional<DailyRewardManager::DailyRewardData> _currentData;

  // After a claim has unlocked a pack (the open "Cards" tab reads its tiles again).
  std::function<void()> onDeckUnlocked;

  void HandleClaimButton();
  void HandleClaim2xButton();
  void HandleBackButton();
  void OnBack() override;
  engine::GameObject* FirstSelected() const override;

  // Lays the popup out for a calendar at that day, a reward waiting or not. Showing the
  // popup calls it with the manager's state.
  void Fill(int dailyRewardDay, bool canClaim);
  int FirstDayShown() const { return firstShown_; }

  // Stand-in states for screenshots, over the stored calendar: today's reward waiting,
  // and the deck day.
  std::vector<std::string> GalleryPages() const override { return {"Waiting", "DeckDay"}; }
  void ShowGalleryPage(const std::string& page) override;
  bool GalleryPageShown() const override { return true; }

 protected:
  void OnEnable() override;

 private:
  DailyRewardManager* Manager();
  PacksManager* Packs();
  settings::GameSettings* Settings();
  void ClaimGift(int multiplier);
  void ShowButtons(bool canClaim, bool canDouble);

  ui::UIController* uiController_ = nullptr;
  DailyRewardManager* manager_ = nullptr;
  PacksManager* packs_ = nullptr;
  settings::GameSettings* settings_ = nullptr;
  std::function<void(std::function<void()>)> showRewarded_;
  std::function<void(settings::AdType, const std::string&)> logWatchedAd_;
  int firstShown_ = 0;
};

struct DailyRewardsScreenOptions {
  DailyRewardsViewController::Setup setup;  // its uiController is the one building
};

// Declares "DailyRewards" on the popups layer (hidden).
DailyRewardsViewController& BuildDailyRewardsScreen(ui::UIController& ui, engine::World& world,
                                                    const DailyRewardsScreenOptions& options = {});

}  // namespace economy
