#pragma once
// The "Cards" screen: three tabs (faces, backs, table backgrounds) behind a mask that
// shrinks away from the old tab and grows over the new one.
#include <memory>
#include <string>
#include <vector>

#include "economy/cards/ShopViews.h"
#include "economy/packs/PacksManager.h"
#include "engine/anim/Tween.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "settings/GameSettings.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"
#include "ui/gallery/ScreenGallery.h"

namespace economy {

class CardsViewController : public ui::UIViewControllerBase, public ui::IGalleryPages {
 public:
  static constexpr const char* kCanvasName = "Cards";
  static constexpr float kMaskSeconds = 0.5f;
  static constexpr float kMaskOpenScale = 50.0f;

  struct Setup {
    ui::UIController* uiController = nullptr;
    PacksManager* packsManager = nullptr;          // the world's when null
    settings::GameSettings* gameSettings = nullptr;  // the world's when null
    engine::IRandom* random = nullptr;               // picks the mask shape
  };
  void Init(const Setup& setup);

  engine::GameObject* _maskToAnim = nullptr;
  engine::Image* _maskImage = nullptr;
  std::vector<std::shared_ptr<engine::Sprite>> _maskSprites;
  std::vector<ShopViewBase*> _views;
  // The tab buttons, in the order of _views (focus and the selected look).
  std::vector<engine::GameObject*> _tabButtons;

  void HandleCardFaceButton() { ShowView("CardFaceView"); }
  void HandleCardBackButton() { ShowView("CardBackView"); }
  void HandleCardBackgroundButton() { ShowView("CardBackgroundView"); }
  void HandleBackButton();
  void OnBack() override { HandleBackButton(); }

  // Starts the switch to the named tab; false when ignored (a switch is running, the tab
  // is already current, or no tab has the name).
  bool ShowView(const std::string& name);
  // Initialises the open tab's tiles again (a pack unlocked while the screen is open).
  void Refresh();

  ShopViewBase* CurrentView() const { return _currentView; }
  bool WhileAnim() const { return _whileAnim; }
  PacksManager* Packs();
  settings::GameSettings* Settings();
  ui::UIController* UIController() const { return uiController_; }

  engine::GameObject* FirstSelected() const override;

  // The backs and the backgrounds, for screenshots of every tab.
  std::vector<std::string> GalleryPages() const override { return {"Backs", "Backgrounds"}; }
  void ShowGalleryPage(const std::string& page) override;
  bool GalleryPageShown() const override { return !_whileAnim; }
  // Gives every tab this screen as its manager and hides it (once, after _views is set).
  void PrepareViews();

 protected:
  void OnEnable() override;

 private:
  ShopViewBase* Find(const std::string& name) const;
  void MarkTab(const ShopViewBase* view);

  ShopViewBase* _currentView = nullptr;
  bool _whileAnim = false;
  engine::TweenHandle sequence_;
  ui::UIController* uiController_ = nullptr;
  PacksManager* packs_ = nullptr;
  settings::GameSettings* settings_ = nullptr;
  engine::IRandom* random_ = nullptr;
  engine::SeededRandom fallbackRandom_;
  bool prepared_ = false;
};

}  // namespace economy
