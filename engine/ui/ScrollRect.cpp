/*
 * Moves a content object inside a view in response to drags, and keeps it moving or springs it
 * back after release. Drag handlers set the position directly from where the drag began;
 * LateUpdate then either measures velocity during a drag or applies spring and inertia when there
 * is none. Both rely on CalculateOffset, which compares view and content bounds in the view's
 * local space and gives the correction needed to bring the content back. LateUpdate also reports
 * changes of the normalized position, whatever caused them.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/scene/World.h"

namespace engine {

namespace {
// Critically damped spring toward target (the usual game-gems smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The velocity is carried between calls through the reference, so the caller must keep it from
  // frame to frame. The lower bound avoids dividing by zero, and dt must be above zero, which
  // LateUpdate ensures.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // A polynomial approximation of e^-x, which keeps the motion stable for large time steps.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float out = target + (change + temp) * exp;
  // Do not overshoot.
  if ((target - current > 0) == (out > target)) {
    out = target;
    // out equals target by now, so this leaves the velocity at zero.
    velocity = (out - target) / dt;
  }
  return out;
}

// How far content pulled past an edge by `over` actually moves: less and less.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  // Grows with the pull but never reaches the view's size: 100 past the edge of a 200 view moves
  // the content about 43.
  return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}
}  // namespace

// Velocity, drag state and OnValueChanged are left at their defaults, so a copy starts at rest.
// Its two object pointers still refer to the source's objects until OnCloned remaps them.
ScrollRect::ScrollRect(const ScrollRect& o)
    : Component(),
      content(o.content),
      viewport(o.viewport),
      horizontal(o.horizontal),
      vertical(o.vertical),
      movementType(o.movementType),
      elasticity(o.elasticity),
      inertia(o.inertia),
      decelerationRate(o.decelerationRate) {}

void ScrollRect::OnCloned(const std::function<GameObject*(const GameObject*)>& remap) {
  if (content) content = remap(content);
  if (viewport) viewport = remap(viewport);
}

// Uses the view's space rather than the content's, because the content moves during the drag and
// would shift its own reference.
Vec2 ScrollRect::ToViewLocal(Vec2 p) const { return View()->LocalToWorld().Inverse().Apply(p); }

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  Rect r = View()->LocalRect();
  return {r.Min(), r.Max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  // Without content the bounds coincide with the view's, so the scroll range is zero.
  if (!content) return ViewBounds();
  Affine2D m = View()->LocalToWorld().Inverse() * content->LocalToWorld();
  Rect r = content->LocalRect();
  // All four corners are needed, since under rotation any of them may be the extreme one.
  Vec2 c[4] = {m.Apply(r.Min()), m.Apply(r.Max()), m.Apply({r.x, r.y + r.h}), m.Apply({r.x + r.w, r.y})};
  Bounds b{c[0], c[0]};
  for (Vec2 p : c) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  return b;
}

// How far the content, moved by delta, would have to move back to sit inside the view.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset;
  if (movementType == MovementType::Unrestricted || !content) return offset;
  Bounds view = ViewBounds();
  Bounds cb = ContentBounds();
  cb.min += delta;
  cb.max += delta;
  Vec2 pivot = content->rect().pivot;
  for (int axis = 0; axis < 2; ++axis) {
    bool enabled = axis == 0 ? horizontal : vertical;
    if (!enabled) continue;
    float vmin = axis == 0 ? view.min.x : view.min.y, vmax = axis == 0 ? view.max.x : view.max.y;
    float cmin = axis == 0 ? cb.min.x : cb.min.y, cmax = axis == 0 ? cb.max.x : cb.max.y;
    float csize = cmax - cmin, vsize = vmax - vmin;
    if (csize < vsize) {
      // Smaller content than the view: it rests where its pivot puts it.
      float p = axis == 0 ? pivot.x : pivot.y;
      // Widens the content's range to the view's size, split by the pivot. For a view of 0 to 100
      // and content at 20 to 60 with pivot 0, the range becomes 20 to 120 and the offset -20, so
      // the content rests at the left edge.
      float diff = vsize - csize;
      cmin -= diff * p;
      cmax += diff * (1 - p);
    }
    float o = 0;
    if (cmin > vmin)
      o = vmin - cmin;
    else if (cmax < vmax)
      o = vmax - cmax;
    (axis == 0 ? offset.x : offset.y) = o;
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vec2 pos) {
  if (!content) return;
  Vec2& ap = content->rect().anchoredPosition;
  // A disabled axis keeps its present position, whatever the caller computed.
  if (!horizontal) pos.x = ap.x;
  if (!vertical) pos.y = ap.y;
  if (pos == ap) return;
  ap = pos;
  world().MarkDirty();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!IsActiveAndEnabled() || !content) return;
  // OnDrag works from these two starting values instead of adding up steps, so edge resistance
  // does not compound from event to event.
  pointerStart_ = ToViewLocal(e.position);
  contentStart_ = content->rect().anchoredPosition;
  velocity_ = {};
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !IsActiveAndEnabled() || !content) return;
  Vec2 local = ToViewLocal(e.position);
  // Content anchored positions are in the view's units when the view is its parent.
  Vec2 pos = contentStart_ + (local - pointerStart_);
  Vec2 offset = CalculateOffset(pos - content->rect().anchoredPosition);
  // This puts the content exactly at the edge; the elastic case then lets it back out by the
  // damped distance.
  pos += offset;
  if (movementType == MovementType::Elastic) {
    Bounds view = ViewBounds();
    if (offset.x != 0) pos.x -= RubberDelta(offset.x, view.max.x - view.min.x);
    if (offset.y != 0) pos.y -= RubberDelta(offset.y, view.max.y - view.min.y);
  }
  SetContentPosition(pos);
}

// The velocity measured while dragging is kept, and inertia takes over from it.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
  // Prevents the first frame after re-enabling from measuring a velocity against an old position.
  hasPrev_ = false;
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  float dt = world().Time().DeltaSeconds();
  if (dt <= 0) return;
  Vec2 offset = CalculateOffset({});
  Vec2 pos = content->rect().anchoredPosition;
  if (!dragging_ && (offset != Vec2{} || velocity_ != Vec2{})) {
    for (int axis = 0; axis < 2; ++axis) {
      float& v = axis == 0 ? velocity_.x : velocity_.y;
      float& p = axis == 0 ? pos.x : pos.y;
      float o = axis == 0 ? offset.x : offset.y;
      if (movementType == MovementType::Elastic && o != 0) {
        float speed = v;
        p = SmoothDamp(p, p + o, speed, elasticity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        v = speed;
      } else if (inertia) {
        // Raising to the power dt makes the slowdown independent of frame rate: at 0.135, a speed
        // of 1000 falls to about 367 after half a second, however that time is divided.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        p += v * dt;
      } else {
        v = 0;
      }
    }
    // Inertia may have carried pos past an edge, so the offset is taken again for the new
    // position.
    if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - content->rect().anchoredPosition);
    SetContentPosition(pos);
  }
  if (dragging_ && inertia && hasPrev_) {
    Vec2 now = content->rect().anchoredPosition;
    Vec2 newVelocity = (now - prevPosition_) / dt;
    // Blends in part of the latest speed, 20% at a dt of 0.02, so one uneven frame does not decide
    // the release speed.
    velocity_ = Lerp(velocity_, newVelocity, std::min(1.0f, dt * 10));
  }
  // Recorded after any movement above, so the next frame measures only what happens from here on.
  prevPosition_ = content->rect().anchoredPosition;
  hasPrev_ = true;
  Vec2 n = NormalizedPosition();
  if (n != lastNormalized_) {
    lastNormalized_ = n;
    OnValueChanged.Invoke(n);
  }
}

Vec2 ScrollRect::NormalizedPosition() {
  Bounds view = ViewBounds();
  Bounds cb = ContentBounds();
  Vec2 out;
  for (int axis = 0; axis < 2; ++axis) {
    float vmin = axis == 0 ? view.min.x : view.min.y, vmax = axis == 0 ? view.max.x : view.max.y;
    float cmin = axis == 0 ? cb.min.x : cb.min.y, cmax = axis == 0 ? cb.max.x : cb.max.y;
    float range = (cmax - cmin) - (vmax - vmin);
    float v;
    if (std::fabs(range) < 1e-4f)
      v = vmin > cmin ? 1.0f : 0.0f;
    else
      v = (vmin - cmin) / range;
    (axis == 0 ? out.x : out.y) = v;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  SetHorizontalNormalizedPosition(p.x);
  SetVerticalNormalizedPosition(p.y);
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
  if (!content) return;
  Bounds view = ViewBounds(), cb = ContentBounds();
  float range = (cb.max.x - cb.min.x) - (view.max.x - view.min.x);
  // The inverse of NormalizedPosition: 0.25 of a range of 200 puts the content's left edge 50
  // before the view's. OnValueChanged is not raised here but by the next LateUpdate that sees the
  // difference.
  float wantMin = view.min.x - Clamp01(v) * range;
  content->rect().anchoredPosition.x += wantMin - cb.min.x;
  world().MarkDirty();
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
  if (!content) return;
  Bounds view = ViewBounds(), cb = ContentBounds();
  float range = (cb.max.y - cb.min.y) - (view.max.y - view.min.y);
  float wantMin = view.min.y - Clamp01(v) * range;
  content->rect().anchoredPosition.y += wantMin - cb.min.y;
  world().MarkDirty();
}

}  // namespace engine
