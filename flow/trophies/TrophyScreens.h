#pragma once
// The trophy screen ("Trophy"): every trophy, nine to a page, with a header counting the
// completed ones; a locked trophy names itself in a banner, a completed one opens its
// details ("TrophyDetails") with sparkles around the picture.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "flow/trophies/Achievement.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"

namespace flow {

class AchievementManager;
class TrophyViewController;

// Glints rising around a trophy: small four-pointed stars that twinkle and fade over
// the object's rectangle. The same seed gives the same glints frame for frame.
class TrophySparkles : public engine::Component {
 public:
  struct Glint {
    engine::Vec2 position;  // local units, from the rectangle's centre
    engine::Vec2 velocity;
    float size = 0, age = 0, life = 0, phase = 0;
  };
  float perSecond = 14;
  int maxGlints = 48;
  engine::Color color{1.0f, 0.93f, 0.62f, 1};

  void SetSeed(std::uint64_t seed) { random_.Seed(seed); }
  void Play() { emitting_ = true; }
  // Stops new glints; the live ones fade out.
  void Stop() { emitting_ = false; }
  bool IsEmitting() const { return emitting_; }
  const std::vector<Glint>& Glints() const { return glints_; }
  void Step(float dt);

 protected:
  void Update() override;
  void Render(engine::RenderContext& ctx) override;

 private:
  engine::SeededRandom random_;
  std::vector<Glint> glints_;
  bool emitting_ = false;
  float debt_ = 0;
};

// One trophy on the screen.
class TrophyDisplay : public engine::Component {
 public:
  bool Completed() const { return _completed; }
  const Achievement* _achievement = nullptr;
  TrophyViewController* _manager = nullptr;
  engine::GameObject* _button = nullptr;
  engine::Image* _image = nullptr;
  engine::GameObject* _lock = nullptr;
  TrophySparkles* _particles = nullptr;
  ui::UIController* _uiController = nullptr;

  void Init(TrophyViewController& manager);
  void HandleButton();
  // Lock only when not completed; the picture dimmed (×0.5, alpha 0.75) while locked;
  // glints only when completed.
  void SetCompleted(bool value);

 private:
  bool _completed = false;
};

class TrophyViewController : public ui::UIViewControllerBase {
 public:
  static constexpr float kScrollSeconds = 0.3f;
  static constexpr engine::Vec2 kBannerShown{400, 0};
  static constexpr engine::Vec2 kHeaderAside{-550, 0};

  engine::GameObject* _content = nullptr;
  engine::Vec2 _contentStart{};
  engine::GameObject* _rightArrow = nullptr;
  engine::GameObject* _leftArrow = nullptr;
  engine::GameObject* _headerRect = nullptr;
  engine::Text* _headerText = nullptr;
  engine::GameObject* _achievRect = nullptr;
  engine::CanvasGroup* _achievGroup = nullptr;
  engine::Text* _achievText = nullptr;
  std::vector<TrophyDisplay*> _trophies;
  std::vector<engine::CanvasGroup*> pages_;  // side by side; only the one in view is opaque
  ui::UIController* _uiController = nullptr;

  // One page to the right or left; nothing past the first or last page.
  void ScrollScreen(bool right);
  void SetAchievHeaderActive(bool value, const std::string& throphyText);
  void HandleBackButton();
  bool AchievHeaderActive() const { return _achievHeaderActive; }
  int CurrentPage() const { return page_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  // Where _content stands with that page in view: the last page at (0, 0).
  engine::Vec2 ContentPositionFor(int page) const;

  void OnBack() override { HandleBackButton(); }
  engine::GameObject* FirstSelected() const override;

 protected:
  void OnEnable() override;

 private:
  void ShowPage(int page, float seconds);
  void ShowArrows();
  bool _achievHeaderActive = false;
  int page_ = 0;
  std::string bannerText_;
};

class TrophyDetailsViewController : public ui::UIViewControllerBase {
 public:
  engine::Image* _trophyImage = nullptr;
  engine::Text* _trophyName = nullptr;
  engine::Text* _trophyText = nullptr;
  TrophySparkles* _particles = nullptr;
  ui::UIController* _uiController = nullptr;

  // Null shows nothing new (logged).
  void Init(const Achievement* trophy);
  const Achievement* Trophy() const { return trophy_; }
  void HandleBackButton();

  void OnBack() override { HandleBackButton(); }
  void OnInAnimationStart() override;
  void OnOutAnimationStart() override;

 private:
  const Achievement* trophy_ = nullptr;
};

struct TrophyScreens {
  TrophyViewController* trophy = nullptr;
  TrophyDetailsViewController* details = nullptr;
};

// Both screens over the world's trophy manager, in its screen order (9 to a page).
TrophyScreens BuildTrophyScreens(ui::UIController& ui, engine::World& world, const AchievementManager& trophies);

}  // namespace flow
