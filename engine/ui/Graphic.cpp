/*
 * Draws images as a plain rectangle, a stretched texture or a 9-slice, and works out the opacity,
 * interaction and clipping that groups and masks impose on them. Setters that change a look mark
 * the world dirty, which is how a change reaches the screen. Group queries walk from an object up
 * its parent chain until a group cuts the walk short. A mask opens its clip in Render and closes
 * it in AfterChildrenRender, so the children drawn between the two are clipped.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void Graphic::SetColor(Color c) {
  if (c == color) return;
  color = c;
  world().MarkDirty();
}

// Gives 1 once the group has pushed its alpha, since multiplying it in again would fade the
// graphic twice.
float Graphic::OwnGroupAlpha() const {
  auto* g = gameObject().GetComponent<CanvasGroup>();
  return g && g->IsActiveAndEnabled() && !g->Pushed() ? g->alpha : 1.0f;
}

void CanvasGroup::SetAlpha(float a) {
  // Clamping comes before the comparison, so asking for 1.5 on a group already at 1 causes no
  // redraw.
  a = Clamp01(a);
  if (a == alpha) return;
  alpha = a;
  world().MarkDirty();
}

bool CanvasGroup::AllowsInteraction(const GameObject& obj) {
  for (const GameObject* o = &obj; o; o = o->Parent()) {
    auto* g = o->GetComponent<CanvasGroup>();
    if (!g || !g->IsActiveAndEnabled()) continue;
    // Tested before ignoreParentGroups: a group that sets both still blocks, and the flag just
    // shields from groups further up.
    if (!g->interactable) return false;
    if (g->ignoreParentGroups) return true;
  }
  return true;
}

float CanvasGroup::EffectiveAlpha(const GameObject& obj) {
  float a = 1;
  for (const GameObject* o = &obj; o; o = o->Parent()) {
    auto* g = o->GetComponent<CanvasGroup>();
    if (!g || !g->IsActiveAndEnabled()) continue;
    // Nested groups multiply, so 0.5 inside 0.5 gives 0.25. A group that ignores its parents still
    // contributes its own alpha before the walk stops.
    a *= g->alpha;
    if (g->ignoreParentGroups) break;
  }
  return a;
}

namespace {
// Axis-aligned pixel bounds of an object's rectangle.
Rect PixelBounds(RenderContext& ctx, const GameObject& obj) {
  // All four corners are compared because a rotated rectangle has no fixed lowest or highest one.
  // A 10 by 10 square turned 45 degrees gives bounds about 14.1 wide.
  Vec2 c[4];
  ctx.Corners(obj.LocalToWorld(), obj.LocalRect(), c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

bool Mask::IsRaycastLocationValid(Vec2 canvasPoint) const { return gameObject().ContainsWorldPoint(canvasPoint); }

void Mask::Render(RenderContext& ctx) {
  ctx.Renderer().PushClip(PixelBounds(ctx, gameObject()));
  pushed_ = true;
}

void Mask::AfterChildrenRender(RenderContext& ctx) {
  // Pops just what Render pushed, which keeps the renderer's clip stack balanced.
  if (!pushed_) return;
  ctx.Renderer().PopClip();
  pushed_ = false;
}

void Image::SetSprite(std::shared_ptr<Sprite> s) {
  sprite = std::move(s);
  // A picture swapped in place changes nothing outside its own rectangle.
  if (!gameObject().ActiveInHierarchy()) {
    world().MarkDirty();
    return;
  }
  const Affine2D m = gameObject().LocalToWorld();
  const Rect r = gameObject().LocalRect();
  const Vec2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x + r.w, r.y + r.h}), m.Apply({r.x, r.y + r.h})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec2& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  world().MarkDirty(Rect{x0, y0, x1 - x0, y1 - y0});
}

void Image::SetNativeSize() {
  if (!sprite || !sprite->Valid()) return;
  Vec2 native = sprite->NativeSize();
  RectTransform& r = rect();
  // Native size means the final size, whatever the anchors add.
  Vec2 parent = gameObject().Parent() ? gameObject().Parent()->Size() : Vec2{};
  // The anchor span already contributes its share of the parent's size, so it is subtracted. With
  // a native width of 100, a parent 400 wide and anchors at 0.25 and 0.75, sizeDelta.x is 100 -
  // 200 = -100.
  r.sizeDelta = {native.x - (r.anchorMax.x - r.anchorMin.x) * parent.x,
                 native.y - (r.anchorMax.y - r.anchorMin.y) * parent.y};
  world().MarkDirty();
}

std::vector<Image::Slice> Image::ComputeSlices(const Sprite& s, Rect local, bool fillCenter) {
  const float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 1.0f;
  float l = s.border.left / ppu, r = s.border.right / ppu;
  float b = s.border.bottom / ppu, t = s.border.top / ppu;
  // Borders of 20 and 20 in a width of 30 are scaled by 0.75 to 15 each, leaving no centre column.
  // The texture borders below stay unscaled, so the whole border picture is squeezed in rather
  // than cropped.
  if (l + r > local.w && l + r > 0) {
    float k = local.w / (l + r);
    l *= k;
    r *= k;
  }
  if (b + t > local.h && b + t > 0) {
    float k = local.h / (b + t);
    b *= k;
    t *= k;
  }
  // Columns and rows in local space (y up) and in texture pixels (y down).
  const float xs[4] = {local.x, local.x + l, local.x + local.w - r, local.x + local.w};
  const float ys[4] = {local.y, local.y + b, local.y + local.h - t, local.y + local.h};
  const float us[4] = {s.uv.x, s.uv.x + s.border.left, s.uv.x + s.uv.w - s.border.right, s.uv.x + s.uv.w};
  // Row 0 is the bottom: its texture band is the last one from the top.
  const float vs[4] = {s.uv.y + s.uv.h, s.uv.y + s.uv.h - s.border.bottom, s.uv.y + s.border.top, s.uv.y};
  std::vector<Slice> out;
  out.reserve(9);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (!fillCenter && row == 1 && col == 1) continue;
      Rect q{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      // With uv.y 0, height 64 and a bottom border of 16, row 0 samples from 48 to 64.
      Rect uv{us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]};
      // Drops empty cells, such as the column of a zero border or a centre squeezed out by the
      // scaling above.
      if (q.w <= 1e-4f || q.h <= 1e-4f || uv.w <= 0 || uv.h <= 0) continue;
      out.push_back({q, uv});
    }
  }
  return out;
}

void Image::Render(RenderContext& ctx) {
  if (auto* m = gameObject().GetComponent<Mask>(); m && !m->showMaskGraphic) return;
  Color c = DrawColor();
  c.a *= OwnGroupAlpha();
  Affine2D m = gameObject().LocalToWorld();
  Rect local = gameObject().LocalRect();
  if (!sprite || !sprite->Valid()) {
    ctx.FillRect(m, local, c);
    return;
  }
  // A sliced image whose sprite has no border falls through to the stretched path, where
  // preserveAspect applies; real slices ignore it.
  if (type == Type::Sliced && sprite->border.Any()) {
    for (const Slice& s : ComputeSlices(*sprite, local, fillCenter)) ctx.DrawTexture(*sprite->texture, s.uv, m, s.local, c);
    return;
  }
  if (preserveAspect && sprite->uv.w > 0 && sprite->uv.h > 0) {
    float aspect = sprite->uv.w / sprite->uv.h;
    float w = local.w, h = local.h;
    if (w / std::max(h, 1e-6f) > aspect)
      w = h * aspect;
    else
      h = w / aspect;
    // Keep the pivot where it is inside the shrunk rectangle.
    Vec2 pivot = rect().pivot;
    // A square sprite in a 200 by 100 rectangle becomes 100 by 100; with pivot.x 0.5 it moves
    // right by 50, and with 0 it stays at the left edge.
    local = {local.x + (local.w - w) * pivot.x, local.y + (local.h - h) * pivot.y, w, h};
  }
  ctx.DrawTexture(*sprite->texture, sprite->uv, m, local, c);
}

}  // namespace engine
