#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Sequence.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Image;
class TweenManager;
}  // namespace engine

namespace table {

// A ghost card of a hint: its picture and a frame around it, faded together.
class HintCard : public engine::Component {
 public:
  static constexpr float kFrameInset = -4.0f;  // canvas units; negative: the frame lies outside the card

  engine::Image* _display = nullptr;
  engine::Image* _frame = nullptr;

  // Builds the picture and frame children when the object has none.
  void Build(engine::Vec2 size);
  void SetPosition(engine::Vec2 point);
  void SetDisplay(std::shared_ptr<engine::Sprite> picture);
  void SetTransparent();
  void KillTweens();
  // Picture and frame to alpha over duration; onComplete once both arrive.
  void Fade(float alpha, float duration, std::function<void()> onComplete = nullptr);
  float Alpha() const;

 protected:
  void OnDestroy() override { KillTweens(); }

 private:
  engine::TweenManager& Tweens();
};

// What a ghost copies of a card to move: its face and its anchored position (in the
// handler's parent space, which the board's cards share).
struct HintCardInfo {
  std::shared_ptr<engine::Sprite> face;
  engine::Vec2 anchoredPosition;
};

// The hint presenter: ghost copies of the cards to move glide from their place to the
// target and fade out. Working stays true from the start of a hint until the ghosts
// have faded at the end of their glide, even when a board move faded them early.
class HintHandler : public engine::Component {
 public:
  static constexpr float kShowAlpha = 0.75f;
  // Seconds.
  static constexpr float kFadeInTime = 0.1f;
  static constexpr float kMoveTime = 1.0f;
  static constexpr float kFadeOutTime = 0.2f;
  static constexpr float kShuffleFadeInTime = 0.3f;

  bool Working = false;

  // Builds count ghost children of the card size (the screen design may author them).
  static HintHandler& Create(engine::GameObject& parent, int count, engine::Vec2 cardSize);

  void Show(const std::vector<HintCardInfo>& cards, engine::Vec2 startPosition, engine::Vec2 destPosition);
  void ShowExtra(std::shared_ptr<engine::Sprite> back, engine::Vec2 startPosition, engine::Vec2 destPosition);
  // The recycle hint: one back at position that shows and fades out where it is.
  void ShowExtraShuffle(std::shared_ptr<engine::Sprite> back, engine::Vec2 position);
  void FadeCards(std::function<void()> onComplete = nullptr);
  void DisableCards();

  const std::vector<HintCard*>& Cards() const { return _hintCards; }
  int ShownCount() const;

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Collect();
  void Move(engine::Vec2 dest);
  engine::TweenManager& Tweens();

  std::vector<HintCard*> _hintCards;
  bool collected_ = false;
  engine::TweenHandle motion_;
};

}  // namespace table
