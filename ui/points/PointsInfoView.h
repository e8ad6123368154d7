#pragma once
// The paged explanation of how points are scored: one picture and one text per page,
// arrows to page through, and a back button that appears on the last page. The first
// versus battle shows it as a popup of its own; the how-to-play screen on its points tab.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "ui/framework/ScreenBuilder.h"

namespace ui {

class PointsInfoView : public engine::Component {
 public:
  static constexpr float kFade = 0.3f;       // old picture and text out, back button in
  static constexpr float kTurnDegrees = -10;  // the old picture turns as it fades
  static constexpr const char* kHeaderKey = "ui_points";

  engine::Text* _headerText = nullptr;
  engine::Image* _image = nullptr;
  engine::Image* _prevImage = nullptr;  // the page being left, fading over the new one
  engine::Text* _text = nullptr;
  engine::CanvasGroup* _backButton = nullptr;  // none where the screen has its own way out
  engine::GameObject* _arrowR = nullptr;
  engine::GameObject* _arrowL = nullptr;
  // One picture path, picture and text key per page, of equal length. A page's picture is
  // loaded when it first shows, and those not on screen are let go once the view hides.
  std::vector<std::string> _pictures;
  std::vector<std::shared_ptr<engine::Sprite>> _sprites;
  std::vector<std::string> _texts;

  // Runs when there is no page to show: the owner closes the view at once.
  std::function<void()> OnNoPages;

  // Starts at the page (clamped); the back button shows at once when it is the last.
  void Init(int index);
  void ScrollRight();
  void ScrollLeft();

  int CurrentIndex() const { return _currentIndex; }
  int PageCount() const { return static_cast<int>(_texts.size()); }
  bool BackButtonVisible() const { return _backButtonVisible; }
  // Shown and pressable (the fade-in has ended).
  bool BackButtonReady() const;
  std::string HeaderText() const;

 protected:
  void OnDestroy() override { KillTweens(); }
  void OnDisable() override;

 private:
  void SetPage(int index);
  void Refresh();
  void Scroll(int step);
  void AnimateChange(int oldIndex);
  void ShowBackButton(bool fade);
  void KillTweens();
  std::shared_ptr<engine::Sprite> SpriteAt(int index);

  int _currentIndex = 0;
  bool _backButtonVisible = false;
  bool focusBackWhenReady_ = false;  // the right arrow went under the keys' focus
};

struct PointsInfoPage {
  std::string picture;  // resource path
  std::string textKey;
};

// The explanation's pages: the five scoring rules with their pictures.
std::vector<PointsInfoPage> DefaultPointsInfoPages();

// Builds the view into parent (size in canvas units). With onBack the view has its own
// back button captioned backKey; without it the screen around it gives the way out.
PointsInfoView& BuildPointsInfoView(ScreenBuilder& b, engine::GameObject& parent, engine::Vec2 size,
                                    const std::vector<PointsInfoPage>& pages, std::function<void()> onBack = nullptr,
                                    const std::string& backKey = "points.got_it");

}  // namespace ui
