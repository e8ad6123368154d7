/*
 * Lays out a subtree of UI objects one axis at a time, turning size hints into rect sizes and
 * positions. A controller's LateUpdate notices a dirty flag, a new size or changed children,
 * climbs to the top of its chain of controllers and rebuilds from there. For each axis, fitters
 * run first from the leaves up, then fitters and groups run from the root down, so a parent has
 * sized a child before that child arranges its own children. Groups and fitters ask
 * LayoutRebuilder for hints, which may recurse into nested groups; a cache shared through a global
 * pointer lasts for one axis pass. Afterwards the resulting sizes and signatures are stored, so
 * the rebuild's own writes do not trigger another one.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <array>
#include <functional>
#include <unordered_map>

#include "engine/scene/World.h"

namespace engine {

namespace {

// ILayoutElement does not derive from Component, so the dynamic_cast goes sideways from the
// component to the interface. Disabled components give no hints.
template <class F>
void ForEachLayoutElement(GameObject* obj, F&& f) {
  for (auto& c : obj->Components()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* e = dynamic_cast<ILayoutElement*>(c.get())) f(*e);
  }
}

// The highest priority with a non-negative value wins, and equal priorities take the larger value.
// A LayoutElement (priority 1) preferring 120 beats a group (priority 0) preferring 200; set to
// -1, it is skipped and the group's 200 stands. The result is 0 when no element has an opinion.
float Hint(GameObject* obj, const std::function<float(ILayoutElement&)>& get) {
  int best = -1;
  float value = 0;
  ForEachLayoutElement(obj, [&](ILayoutElement& e) {
    float v = get(e);
    if (v < 0) return;
    int prio = e.LayoutPriority();
    if (prio > best) {
      best = prio;
      value = v;
    } else if (prio == best) {
      value = std::max(value, v);
    }
  });
  return value;
}

// Only enabled controllers count, so the climb in LateUpdate stops below a parent whose
// controllers are all disabled.
bool HasController(const GameObject* obj) {
  for (auto& c : obj->Components())
    if (dynamic_cast<LayoutController*>(c.get()) && c->IsActiveAndEnabled()) return true;
  return false;
}

// Fitters size themselves from their content, which lies below them: fitting children
// first lets a group that leaves its children's sizes alone place them at their new sizes.
void RunFittersBottomUp(GameObject* obj, int axis) {
  if (!obj->ActiveInHierarchy()) return;
  for (auto& ch : obj->Children()) RunFittersBottomUp(ch.get(), axis);
  for (auto& c : obj->Components())
    if (auto* f = dynamic_cast<ContentSizeFitter*>(c.get()); f && c->IsActiveAndEnabled()) f->SetLayout(axis);
}

// Parents go before children: SetLayout reads the object's own size, which a group above may just
// have written. Recursing before the groups have run would arrange grandchildren within stale
// sizes.
void RunControllers(GameObject* obj, int axis) {
  if (!obj->ActiveInHierarchy()) return;
  // Fitters size the object first; then its groups arrange the children.
  for (auto& c : obj->Components())
    if (auto* f = dynamic_cast<ContentSizeFitter*>(c.get()); f && c->IsActiveAndEnabled()) f->SetLayout(axis);
  for (auto& c : obj->Components())
    if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && c->IsActiveAndEnabled()) g->SetLayout(axis);
  for (auto& ch : obj->Children()) RunControllers(ch.get(), axis);
}

}  // namespace

// An object's size is its anchor span times the parent's size, plus sizeDelta, so the anchors'
// share is subtracted here. With anchors 0 to 1 in a parent 400 wide, a size of 150 needs a
// sizeDelta of -250. Without a parent that share is zero.
void SetRectSizeAlongAxis(GameObject* obj, int axis, float size) {
  RectTransform& r = obj->rect();
  Vec2 parent = obj->Parent() ? obj->Parent()->Size() : Vec2{};
  if (axis == 0)
    r.sizeDelta.x = size - (r.anchorMax.x - r.anchorMin.x) * parent.x;
  else
    r.sizeDelta.y = size - (r.anchorMax.y - r.anchorMin.y) * parent.y;
}

// ---- LayoutRebuilder ----

namespace {
// During one axis pass of a rebuild, an object's hints do not change: nested groups ask
// for them many times, so they are kept until the pass ends.
struct HintCache {
  // Indexed by axis; each array holds one slot per HintKind.
  std::unordered_map<const GameObject*, std::array<float, 3>> values[2];
};
// Null outside a rebuild, in which case hints are computed afresh on each request. It points at a
// local of ForceRebuild, so it must be reset before that local goes out of scope.
HintCache* gHintCache = nullptr;

// The values index the three-slot arrays in HintCache, so they must stay 0 to 2.
enum HintKind { kMin, kPref, kFlex };

float CachedHint(GameObject* obj, int axis, HintKind kind, const std::function<float()>& compute) {
  if (!gHintCache) return compute();
  auto& map = gHintCache->values[axis];
  auto it = map.find(obj);
  // NaN marks a slot not computed yet; 0 cannot, because it is a valid hint.
  if (it == map.end()) it = map.emplace(obj, std::array<float, 3>{NAN, NAN, NAN}).first;
  float& v = it->second[kind];
  if (std::isnan(v)) {
    // compute may re-enter this function: a preferred size asks for the minimum of the same
    // object, and a group asks for the hints of its children.
    float computed = compute();
    // The map may have grown while computing: look the slot up again.
    gHintCache->values[axis][obj][kind] = computed;
    return computed;
  }
  return v;
}
}  // namespace

float LayoutRebuilder::GetMinSize(GameObject* obj, int axis) {
  return CachedHint(obj, axis, kMin, [&] { return Hint(obj, [axis](ILayoutElement& e) { return e.MinSize(axis); }); });
}
float LayoutRebuilder::GetPreferredSize(GameObject* obj, int axis) {
  return CachedHint(obj, axis, kPref, [&] {
    float pref = Hint(obj, [axis](ILayoutElement& e) { return e.PreferredSize(axis); });
    // The preferred size never falls below the minimum: min 80 with preferred 50 gives 80. Groups
    // rely on this when they interpolate between the two.
    return std::max(pref, GetMinSize(obj, axis));
  });
}
float LayoutRebuilder::GetFlexibleSize(GameObject* obj, int axis) {
  return CachedHint(obj, axis, kFlex,
                    [&] { return Hint(obj, [axis](ILayoutElement& e) { return e.FlexibleSize(axis); }); });
}
bool LayoutRebuilder::IgnoresLayout(GameObject* obj) {
  auto* le = obj->GetComponent<LayoutElement>();
  // A disabled LayoutElement does not take its object out of the layout.
  return le && le->IsActiveAndEnabled() && le->ignoreLayout;
}

// Must run after both axes. It records the size and signature the rebuild produced, which
// LateUpdate compares against; taken earlier, they would differ at the next check and start
// another rebuild.
void LayoutRebuilder::ClearDirty(GameObject* obj) {
  for (auto& c : obj->Components())
    if (auto* lc = dynamic_cast<LayoutController*>(c.get())) {
      lc->dirty_ = false;
      lc->lastSize_ = obj->Size();
      lc->lastSignature_ = lc->ChildSignature();
    }
  for (auto& ch : obj->Children()) ClearDirty(ch.get());
}

void LayoutRebuilder::ForceRebuild(GameObject* obj) {
  if (!obj || obj->IsDestroyed()) return;
  // A rebuild started from inside another (a handler reacting to a size) keeps the outer cache.
  HintCache* outer = gHintCache;
  for (int axis = 0; axis < 2; ++axis) {
    // Each axis gets a fresh cache, because heights can depend on the widths the horizontal pass
    // has just set, as with wrapped text.
    HintCache cache;
    gHintCache = &cache;
    RunFittersBottomUp(obj, axis);
    RunControllers(obj, axis);
    gHintCache = outer;
  }
  ClearDirty(obj);
  obj->world().MarkDirty();
}

void LayoutRebuilder::MarkLayoutForRebuild(GameObject* obj) {
  for (GameObject* o = obj; o; o = o->Parent()) {
    bool any = false;
    for (auto& c : o->Components())
      if (auto* lc = dynamic_cast<LayoutController*>(c.get())) {
        lc->dirty_ = true;
        any = true;
      }
    // The climb ends at the first ancestor without a controller. The starting object is exempt, so
    // a plain child can still mark the group above it.
    if (!any && o != obj) break;
  }
}

// ---- LayoutController ----

void LayoutController::SetDirty() { LayoutRebuilder::MarkLayoutForRebuild(&gameObject()); }

void LayoutController::OnEnable() { SetDirty(); }
// Marking starts at the parent, whose group may have to rearrange its children now that this
// controller no longer acts.
void LayoutController::OnDisable() {
  if (GameObject* p = gameObject().Parent()) LayoutRebuilder::MarkLayoutForRebuild(p);
}

// Hashes each child's address, active flag and sizeDelta in sibling order, so adding, removing,
// reordering, toggling or resizing a child changes the result. Spacing, padding and ignoreLayout
// are not included; changing those needs SetDirty.
std::size_t LayoutController::ChildSignature() const {
  // 64-bit FNV-1a whatever size_t is (32 bits in the browser).
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  for (auto& ch : gameObject().Children()) {
    mix(reinterpret_cast<std::size_t>(ch.get()));
    mix(ch->ActiveSelf());
    Vec2 s = ch->rect().sizeDelta;
    mix(std::hash<float>{}(s.x));
    mix(std::hash<float>{}(s.y));
  }
  return static_cast<std::size_t>(h);
}

void LayoutController::LateUpdate() {
  // The cheap tests come first, as the signature walks all the children. When a rebuild from the
  // root has already covered this controller in the same frame, ClearDirty has refreshed all three
  // values and this returns at once.
  if (!dirty_ && gameObject().Size() == lastSize_ && ChildSignature() == lastSignature_) return;
  // Rebuild from the top of the chain of controllers this one belongs to.
  GameObject* root = &gameObject();
  while (root->Parent() && HasController(root->Parent())) root = root->Parent();
  LayoutRebuilder::ForceRebuild(root);
}

// ---- LayoutGroup ----

std::vector<GameObject*> LayoutGroup::LayoutChildren() const {
  std::vector<GameObject*> out;
  for (auto& ch : gameObject().Children())
    if (ch->ActiveSelf() && !ch->IsDestroyed() && !LayoutRebuilder::IgnoresLayout(ch.get())) out.push_back(ch.get());
  return out;
}

// Totals computes minimum and preferred together and queries the children each time. Without the
// hint cache, that repeated work would multiply with every level of nested groups.
float LayoutGroup::MinSize(int axis) { return Totals(axis).x; }
float LayoutGroup::PreferredSize(int axis) { return Totals(axis).y; }
float LayoutGroup::FlexibleSize(int axis) { return TotalFlexible(axis); }

// Pins both anchors to the left or top edge, so the parent's size no longer adds to the child's.
// The anchored position refers to the pivot, and y points up: pos 10, size 40 and pivot 0.5 give x
// = 30 on axis 0 and y = -30 on axis 1.
void LayoutGroup::SetChildAlongAxis(GameObject* child, int axis, float pos, float size) {
  RectTransform& r = child->rect();
  if (axis == 0) {
    r.anchorMin.x = r.anchorMax.x = 0;
    r.sizeDelta.x = size;
    r.anchoredPosition.x = pos + size * r.pivot.x;
  } else {
    r.anchorMin.y = r.anchorMax.y = 1;
    r.sizeDelta.y = size;
    r.anchoredPosition.y = -(pos + size * (1 - r.pivot.y));
  }
}

void LayoutGroup::SetChildPosAlongAxis(GameObject* child, int axis, float pos) {
  // The size must be read before the anchors collapse, or a stretched child would lose the part
  // that came from its parent.
  Vec2 s = child->Size();
  SetChildAlongAxis(child, axis, pos, axis == 0 ? s.x : s.y);
}

// ---- Horizontal / vertical ----

void HorizontalOrVerticalLayoutGroup::ChildSizes(GameObject* child, int axis, float& min, float& pref,
                                                 float& flex) {
  // A child whose size is not controlled reports its current size as both minimum and preferred,
  // so it can't be squeezed. Force-expand still gives it a flexible share of at least 1, which
  // widens its slot but not the child.
  if (Controls(axis)) {
    min = LayoutRebuilder::GetMinSize(child, axis);
    pref = std::max(min, LayoutRebuilder::GetPreferredSize(child, axis));
    flex = LayoutRebuilder::GetFlexibleSize(child, axis);
  } else {
    Vec2 s = child->Size();
    min = pref = axis == 0 ? s.x : s.y;
    flex = 0;
  }
  if (Expands(axis)) flex = std::max(flex, 1.0f);
}

Vec2 HorizontalOrVerticalLayoutGroup::Totals(int axis) {
  // True along the direction in which the children line up: axis 0 for a horizontal group, axis 1
  // for a vertical one.
  bool main = (axis == 0) != vertical_;
  float pad = axis == 0 ? padding.Horizontal() : padding.Vertical();
  float tmin = 0, tpref = 0;
  auto kids = LayoutChildren();
  for (GameObject* ch : kids) {
    float mn, pr, fl;
    ChildSizes(ch, axis, mn, pr, fl);
    if (main) {
      tmin += mn;
      tpref += pr;
    } else {
      tmin = std::max(tmin, mn);
      tpref = std::max(tpref, pr);
    }
  }
  // Two children with min 50 and preferred 80, spacing 10 and padding 20 total 130 and 190. The
  // size check also keeps the unsigned size() - 1 from wrapping when there are no children.
  if (main && kids.size() > 1) {
    tmin += spacing * (kids.size() - 1);
    tpref += spacing * (kids.size() - 1);
  }
  return {tmin + pad, tpref + pad};
}

float HorizontalOrVerticalLayoutGroup::TotalFlexible(int axis) {
  bool main = (axis == 0) != vertical_;
  float total = 0;
  for (GameObject* ch : LayoutChildren()) {
    float mn, pr, fl;
    ChildSizes(ch, axis, mn, pr, fl);
    total = main ? total + fl : std::max(total, fl);
  }
  return total;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
  bool main = (axis == 0) != vertical_;
  Vec2 ownSize = gameObject().Size();
  float size = axis == 0 ? ownSize.x : ownSize.y;
  float padStart = axis == 0 ? padding.left : padding.top;
  float inner = size - (axis == 0 ? padding.Horizontal() : padding.Vertical());
  float fraction = axis == 0 ? AnchorFractionX(childAlignment) : AnchorFractionY(childAlignment);
  auto kids = LayoutChildren();

  if (!main) {
    for (GameObject* ch : kids) {
      float mn, pr, fl;
      ChildSizes(ch, axis, mn, pr, fl);
      // Across the main direction a flexible child fills the inner size, while others get their
      // preferred size capped to it; neither goes below the minimum. With inner 200 and preferred
      // 80, the child gets 80, and centring leaves 60 before it.
      float required = std::max(mn, fl > 0 ? inner : std::min(pr, inner));
      if (Controls(axis)) {
        SetChildAlongAxis(ch, axis, padStart + (inner - required) * fraction, required);
      } else {
        float actual = axis == 0 ? ch->Size().x : ch->Size().y;
        SetChildPosAlongAxis(ch, axis, padStart + (inner - actual) * fraction);
      }
    }
    return;
  }

  Vec2 totals = Totals(axis);
  float totalFlex = TotalFlexible(axis);
  float pos = padStart;
  float flexMul = 0;
  // Space beyond the preferred total is shared out by flexible weight, or, if no child is
  // flexible, shifts the whole row by the alignment. With totals of 130 and 190, size 300 and two
  // children of weight 1, each gets 80 + 55 = 135.
  float surplus = size - totals.y;
  if (surplus > 0) {
    if (totalFlex <= 0)
      pos = padStart + surplus * fraction;
    else
      flexMul = surplus / totalFlex;
  }
  float lerp = 0;
  // Between the two totals, every child shrinks by the same proportion: size 160 against 130 and
  // 190 gives 0.5, so children of 50 to 80 become 65. Equal totals would divide by zero; minimum
  // and preferred then agree, so 0 serves.
  if (totals.x != totals.y) lerp = Clamp01((size - totals.x) / (totals.y - totals.x));
  for (GameObject* ch : kids) {
    float mn, pr, fl;
    ChildSizes(ch, axis, mn, pr, fl);
    float childSize = Lerp(mn, pr, lerp) + fl * flexMul;
    if (Controls(axis)) {
      SetChildAlongAxis(ch, axis, pos, childSize);
    } else {
      float actual = axis == 0 ? ch->Size().x : ch->Size().y;
      SetChildPosAlongAxis(ch, axis, pos + (childSize - actual) * fraction);
    }
    // Advances by the slot, not by the child's actual size, so an uncontrolled child does not
    // shift its later siblings.
    pos += childSize + spacing;
  }
}

// ---- Grid ----

void GridLayoutGroup::GridShape(int count, int& cols, int& rows) const {
  // An empty grid still reports 1 by 1, keeping the divisors used by callers above zero.
  cols = rows = 1;
  if (count <= 0) return;
  Vec2 size = gameObject().Size();
  switch (constraint) {
    case Constraint::FixedColumnCount:
      cols = std::max(1, constraintCount);
      rows = (count + cols - 1) / cols;
      break;
    case Constraint::FixedRowCount:
      rows = std::max(1, constraintCount);
      cols = (count + rows - 1) / rows;
      break;
    case Constraint::Flexible:
      if (startAxis == Axis::Horizontal) {
        // k cells need k * cell + (k - 1) * gap, so adding one gap to the room lets a plain
        // division count them: 320 inside the padding, cells of 100 and gaps of 10 give 330 / 110
        // = 3 columns. The small extra keeps an exact fit from rounding down.
        float w = size.x - padding.Horizontal() + spacing.x + 0.001f;
        cols = std::max(1, static_cast<int>(std::floor(w / std::max(cellSize.x + spacing.x, 1e-3f))));
        cols = std::min(cols, count);
        rows = (count + cols - 1) / cols;
      } else {
        float h = size.y - padding.Vertical() + spacing.y + 0.001f;
        rows = std::max(1, static_cast<int>(std::floor(h / std::max(cellSize.y + spacing.y, 1e-3f))));
        rows = std::min(rows, count);
        cols = (count + rows - 1) / rows;
      }
      break;
  }
}

Vec2 GridLayoutGroup::Totals(int axis) {
  int n = static_cast<int>(LayoutChildren().size());
  float cell = axis == 0 ? cellSize.x : cellSize.y;
  float gap = axis == 0 ? spacing.x : spacing.y;
  float pad = axis == 0 ? padding.Horizontal() : padding.Vertical();
  auto span = [&](int k) { return k <= 0 ? 0.0f : k * cell + (k - 1) * gap + pad; };
  if (axis == 0) {
    if (constraint == Constraint::FixedColumnCount) return {span(constraintCount), span(constraintCount)};
    if (constraint == Constraint::FixedRowCount) {
      int cols = (n + std::max(1, constraintCount) - 1) / std::max(1, constraintCount);
      return {span(cols), span(cols)};
    }
    // The column count of a flexible grid depends on its current width, so that can't be used to
    // ask for a width. It requests one column at least and prefers a roughly square grid: 7
    // children prefer 3 columns.
    return {span(std::min(n, 1)), span(static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))))};
  }
  int cols, rows;
  // The vertical pass comes second, so the width that determines the row count is already set.
  GridShape(n, cols, rows);
  return {span(rows), span(rows)};
}

void GridLayoutGroup::SetLayout(int axis) {
  auto kids = LayoutChildren();
  int n = static_cast<int>(kids.size());
  int cols, rows;
  GridShape(n, cols, rows);
  Vec2 size = gameObject().Size();
  float required = axis == 0 ? cols * cellSize.x + (cols - 1) * spacing.x : rows * cellSize.y + (rows - 1) * spacing.y;
  float inner = axis == 0 ? size.x - padding.Horizontal() : size.y - padding.Vertical();
  float fraction = axis == 0 ? AnchorFractionX(childAlignment) : AnchorFractionY(childAlignment);
  float start = (axis == 0 ? padding.left : padding.top) + (inner - required) * fraction;
  for (int i = 0; i < n; ++i) {
    int col, row;
    // With 3 columns, child 5 lands in column 2, row 1; filling vertically with 3 rows, it lands
    // in row 2, column 1.
    if (startAxis == Axis::Horizontal) {
      col = i % cols;
      row = i / cols;
    } else {
      row = i % rows;
      col = i / rows;
    }
    if (axis == 0)
      SetChildAlongAxis(kids[i], 0, start + col * (cellSize.x + spacing.x), cellSize.x);
    else
      SetChildAlongAxis(kids[i], 1, start + row * (cellSize.y + spacing.y), cellSize.y);
  }
}

// ---- ContentSizeFitter ----

void ContentSizeFitter::SetLayout(int axis) {
  FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  if (mode == FitMode::Unconstrained) return;
  GameObject* obj = &gameObject();
  // The hints come from the layout elements on this same object, such as a group beside the
  // fitter, which in turn asks its children.
  float size = mode == FitMode::MinSize ? LayoutRebuilder::GetMinSize(obj, axis)
                                        : LayoutRebuilder::GetPreferredSize(obj, axis);
  SetRectSizeAlongAxis(obj, axis, size);
}

}  // namespace engine
