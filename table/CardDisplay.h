#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "rules/CardData.h"
#include "rules/model/MoveData.h"

namespace engine {
class Image;
class Text;
class TweenManager;
}  // namespace engine

namespace table {

class Deal;
class Pot;
class AcePot;
class ExtraCards;

// The still and animated looks of a card back. The animated back plays through
// VectorBack when frames are given; without them the still picture shows.
struct CardBackArt {
  std::shared_ptr<engine::Sprite> still;
  std::shared_ptr<const std::vector<std::shared_ptr<engine::Sprite>>> frames;  // 10 fps loop
};

// One card on the board: its data, its place, the face or the animated back, the flags
// that guard player actions, its motions, and the pointer gestures it turns into deal
// actions. The rules live in the deal's board model; the card only shows them.
class CardDisplay : public engine::Component,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler,
                    public engine::IPointerClickHandler {
 public:
  static constexpr engine::Color _defaultHighlighColor{1, 0.8f, 0, 1};
  static constexpr engine::Color _aimHighlighColor{1, 0.5f, 0, 1};
  static constexpr float kWidth = 126;
  static constexpr float kHeight = 180;
  // The height of the band above a special card's symbol where its value is written.
  static constexpr float kValueBand = 36;

  // Connected by the deal: follow the pointer, resolve the drop, a card back in place.
  engine::Event<CardDisplay&, engine::Vec2> OnDragEvent;
  engine::Event<CardDisplay&, engine::Vec2> OnEndDragEvent;
  engine::Event<CardDisplay&> OnBackToPosition;

  // Builds the face, back, highlight and value label children.
  void Build();
  void Init(std::shared_ptr<engine::Sprite> front, CardBackArt back, const rules::CardData& data);
  // Deal wiring: the deck position and the clock the motions run on.
  void Bind(Deal* deal, rules::model::CardId id, engine::TweenManager* tweens);

  const rules::CardData& Data() const { return data_; }
  rules::model::CardId Id() const { return id_; }
  bool Hidden() const { return _hidden; }
  void SetHidden(bool hidden);
  bool Interactive() const { return _interactive; }
  void SetInteractive(bool interactive);
  bool Shaking() const { return _shaking; }
  void SetShaking(bool shaking) { _shaking = shaking; }
  bool Moving() const { return _moving; }

  Pot* GetPot() const { return pot_; }
  ExtraCards* GetExtraCards() const { return extra_; }
  AcePot* GetAcePot() const { return acePot_; }
  void SetPot(Pot* pot);
  void SetExtraCard(ExtraCards* extra);
  void SetAcePot(AcePot* acePot);
  void ClearPlace();

  engine::Image* Front() const { return front_; }
  engine::Image* Back() const { return back_; }
  engine::Image* HighLight() const { return _highLight; }
  engine::Text* Text() const { return _text; }
  // The back's loop: playing and its time scale (0 while still).
  bool BackPlaying() const { return backPlaying_; }
  float BackTimeScale() const { return backTimeScale_; }

  engine::Vec2 Position() const;  // anchored position now
  engine::Vec2 Target() const { return target_; }  // where the last motion ends
  void SetPosition(engine::Vec2 point);
  void Normalize();

  // Motions; each replaces whatever motion runs.
  // With endOnKill, onComplete also runs when another motion cuts the flight short.
  void MoveTo(engine::Vec2 point, std::function<void()> onComplete, bool scaleToDefault, bool endOnKill = false);
  // Delayed flight (stock recycles): position after delay, rotation back to 0 at once.
  void MoveTo(engine::Vec2 point, float delay, std::function<void()> onComplete);
  // onEnd runs once: when the shake ends, or when another motion cuts it short.
  void Shake(std::function<void()> onEnd);
  void RotateToZero();
  // onEnd runs once on arrival, also when the flight is cut short.
  void BackToBeforeDragPosition(std::function<void()> onEnd);
  void SetHighlightActive(bool on, bool defaultColor = true);
  void StopMotions();

  void SaveBeforeDragData();
  void SaveBeforeMoveSibling();
  void LoadBeforeMoveSibling();
  engine::Vec2 BeforeDragScreenPosition() const { return _onBeginDragPosition; }

  std::vector<CardDisplay*> GetLowerCards(bool setNoShaking) const;

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;
  // The automatic move of a tap; false when the card had none.
  bool FindMove();

  std::string ToString() const;

 protected:
  void Update() override;

 private:
  // The position tween of a flight to point, over the flight time.
  engine::TweenHandle Glide(engine::Vec2 point);
  bool RefusesGesture() const;
  bool GuardDragEvent() const;
  void SetBackLoop(bool playing, float timeScale);
  void ShowFace();

  Deal* deal_ = nullptr;
  engine::TweenManager* tweens_ = nullptr;
  rules::model::CardId id_ = rules::model::NoCard;
  rules::CardData data_;
  bool hasData_ = false;
  Pot* pot_ = nullptr;
  ExtraCards* extra_ = nullptr;
  AcePot* acePot_ = nullptr;

  engine::Image* front_ = nullptr;
  engine::Image* back_ = nullptr;
  engine::Image* _highLight = nullptr;
  engine::Text* _text = nullptr;
  CardBackArt backArt_;
  bool backPlaying_ = false;
  float backTimeScale_ = 0;
  double backClock_ = 0;

  bool _interactive = true;
  bool _hidden = false;
  bool _shaking = false;
  bool _moving = false;
  engine::Vec2 target_{};
  int _onBeginDragSiblingIndex = 0;
  engine::Vec2 _onBeginDragPosition{};
  engine::Vec2 beforeDragAnchored_{};
  int _beforeMoveSiblingIndex = 0;
};

}  // namespace table
