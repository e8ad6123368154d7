#pragma once
#include <array>
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"

namespace settings {
class GameSettings;
}

namespace ui {

// The "PrivacyPolicy" popup: four pages of consent, two switches (analytics, ads).
// The switches store their flag at once; the player's answer is recorded on "Yes" from
// page 0, 2 or 3 and is then passed to the analytics and ad components in one go.
class PrivacyPolicyViewController : public UIViewControllerBase {
 public:
  static constexpr int kPageCount = 4;

  UIController* _uiController = nullptr;
  settings::GameSettings* _gameSettings = nullptr;  // resolved from the world when not set
  engine::GameObject* _background = nullptr;
  std::array<engine::GameObject*, kPageCount> _views{};
  std::shared_ptr<engine::Sprite> _switchOnSprite, _switchOffSprite;
  engine::Image* _analyticsAgreeCheck = nullptr;
  engine::Text* _analyticsAgreeText = nullptr;
  engine::Image* _adsAgreeCheck = nullptr;
  engine::Text* _adsAgreeText = nullptr;
  std::array<engine::GameObject*, kPageCount> _pageFirstSelected{};  // keyboard focus per page

  void HandleNoButton();
  void HandleYesButton();
  void HandleAnalyticsSwitch();
  void HandleAdsSwitch();
  void HandleBackground() {}
  void OnInAnimationEnd() override;
  // Escape or pad B closes the popup once the player has answered it; the first
  // question at start-up waits for an answer.
  void OnBack() override;

  int CurrentPage() const { return _page; }
  void ShowPage(int page);

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void AgreeToAll();
  void Answer();
  void Close();
  void DrawSwitch(engine::Image* check, engine::Text* caption, bool on);
  void DrawSwitches();

  int _page = -1;
};

}  // namespace ui
