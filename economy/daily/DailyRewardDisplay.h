#pragma once
// The pieces of the "DailyRewards" popup: a day tile, the deck tile of the cycle's last
// day, and the panel that announces a claimed reward and closes the popup after a while.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace economy {

class DailyRewardDisplay : public engine::Component {
 public:
  enum class State { Completed = 0, Current = 1, Coming = 2 };
  static constexpr float kCompletedAlpha = 0.5f;

  std::vector<engine::Text*> _dayTexts;  // every label showing the day caption
  engine::GameObject* _incompleteHeaderContent = nullptr;
  engine::GameObject* _completeHeaderContent = nullptr;
  engine::Image* _giftIcon = nullptr;
  engine::Text* _valueText = nullptr;
  engine::CanvasGroup* _contentGroup = nullptr;
  engine::GameObject* _currentFrame = nullptr;

  // "{ui_day} {n}" into every day label.
  void SetDay(int dayNumber);
  // The icon at its native size and the amount.
  void SetReward(const std::shared_ptr<engine::Sprite>& icon, int value);
  void SetState(State state);
  State GetState() const { return state_; }
  int DayNumber() const { return dayNumber_; }

 private:
  State state_ = State::Coming;
  int dayNumber_ = 0;
};

// The deck tile: a card front of the pack over its back.
class DailyRewardDeckDisplay : public DailyRewardDisplay {
 public:
  engine::Image* _back = nullptr;
  void SetDeck(const std::shared_ptr<engine::Sprite>& front, const std::shared_ptr<engine::Sprite>& back);
};

class DailyRewardDetails : public engine::Component {
 public:
  static constexpr float kShowSeconds = 3.0f;
  static constexpr float kFadeSeconds = 0.3f;
  static constexpr float kIconScale = 3.0f;

  std::function<void()> OnHide;
  engine::CanvasGroup* _content = nullptr;
  engine::Image* _singleRewardImage = nullptr;
  engine::Image* _doubleRewardImageFace = nullptr;
  engine::Image* _doubleRewardImageBack = nullptr;
  engine::Text* _text = nullptr;
  float _timer = kShowSeconds;
  bool _firedHide = false;

  // A gold, hint or undo reward: its icon at three times its size and "{label} +{amount}".
  void ShowSingle(const std::shared_ptr<engine::Sprite>& icon, const std::string& text);
  // A pack: the card front over its back, and the text.
  void ShowDeck(const std::shared_ptr<engine::Sprite>& face, const std::shared_ptr<engine::Sprite>& back,
                const std::string& text);
  bool ContentVisible() const { return _content && _content->gameObject().ActiveSelf(); }

 protected:
  // With the popup: the timer restarts and the content waits hidden, so every claim of
  // a run closes the popup again.
  void OnEnable() override;
  void Update() override;

 private:
  void Show();
};

}  // namespace economy
