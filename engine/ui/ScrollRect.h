#pragma once
#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"

namespace engine {

// A scrolling view: drag the content inside the viewport; on release it keeps moving and
// slows down (inertia), and springs back when pulled past an edge (elastic).
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  GameObject* content = nullptr;
  GameObject* viewport = nullptr;  // the object itself when empty
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;          // seconds the spring takes, roughly
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  Event<Vec2> OnValueChanged;       // normalized position

  Vec2 Velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool Dragging() const { return dragging_; }

  // 0 at the left/bottom, 1 at the right/top.
  Vec2 NormalizedPosition();
  void SetNormalizedPosition(Vec2 p);
  float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
  float VerticalNormalizedPosition() { return NormalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float v);
  void SetVerticalNormalizedPosition(float v);

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

  ScrollRect() = default;
  ScrollRect(const ScrollRect& o);
  std::unique_ptr<Component> Clone() const override { return std::make_unique<ScrollRect>(*this); }
  void OnCloned(const std::function<GameObject*(const GameObject*)>& remap) override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  GameObject* View() const { return viewport ? viewport : &gameObject(); }
  struct Bounds {
    Vec2 min, max;
  };
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;  // in the viewport's local space
  Vec2 CalculateOffset(Vec2 delta) const;
  Vec2 ToViewLocal(Vec2 canvasPoint) const;
  void SetContentPosition(Vec2 pos);

  Vec2 velocity_;
  bool dragging_ = false;
  Vec2 pointerStart_;
  Vec2 contentStart_;
  Vec2 prevPosition_;
  bool hasPrev_ = false;
  Vec2 lastNormalized_{-1, -1};
};

}  // namespace engine
