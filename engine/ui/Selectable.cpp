/*
 * Keeps enabled widgets in one registry shared by every world, turns pointer, selection and group
 * state into a tint, and moves focus between widgets. Event handlers set flags and call
 * ApplyState, which lets CurrentState pick the winning state and writes its colour to the target
 * graphic. A move event goes through OnMove to one of four directional finders, which follow an
 * explicit link or search the registry by geometry. OnEnable has to run before that search can
 * find a widget, so overrides must call the base. Button and Toggle add click and submit behaviour
 * behind the same active and interactable checks.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

namespace {
// Built on first use, so it does not depend on the order of static initialisation. The pointers
// are not owned: an entry must be erased before its object dies.
std::vector<Selectable*>& Registry() {
  static std::vector<Selectable*> all;
  return all;
}

// Turns a component pointer copied from the source tree into its counterpart in the clone. The
// counterpart is looked up by type alone; null comes back when remap gives no object.
template <class T>
T* Remapped(T* c, const std::function<GameObject*(const GameObject*)>& remap) {
  if (!c) return nullptr;
  GameObject* obj = remap(&c->gameObject());
  if (obj == &c->gameObject()) return c;  // outside the cloned tree
  return obj ? obj->GetComponent<T>() : nullptr;
}
}  // namespace

// The pointer and selection flags keep their defaults, so a copy starts neither hovered, pressed
// nor selected. The copied pointers still refer to the source tree until OnCloned remaps them.
Selectable::Selectable(const Selectable& o)
    : Component(),
      navigation(o.navigation),
      colors(o.colors),
      targetGraphic(o.targetGraphic),
      interactable_(o.interactable_) {}

// Erasing an absent entry does nothing, so this may follow OnDisable and OnDestroy without harm.
Selectable::~Selectable() { std::erase(Registry(), this); }

std::vector<Selectable*> Selectable::AllSelectables(const World& w) {
  // Callers get their own list, so the registry may change while they walk it.
  std::vector<Selectable*> out;
  for (Selectable* s : Registry())
    if (&s->world() == &w && s->IsActiveAndEnabled()) out.push_back(s);
  return out;
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  // The search keeps a second OnEnable from entering the widget twice.
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
  EventSystem* es = OwnEventSystem();
  // The object may have been selected while this component was off, so the flag is read afresh
  // instead of kept.
  hasSelection_ = es && es->CurrentSelectedGameObject() == &gameObject();
  // Seeds the value Update compares with, so the first frame does not count as a change.
  lastGroupAllows_ = CanvasGroup::AllowsInteraction(gameObject());
  ApplyState();
}

void Selectable::OnDisable() {
  std::erase(Registry(), this);
  // Without this a widget disabled under the pointer would come back highlighted or pressed.
  // hasSelection_ can stay, because OnEnable reads it again.
  pointerInside_ = pointerDown_ = false;
  ApplyState();
}

void Selectable::OnDestroy() { std::erase(Registry(), this); }

void Selectable::OnCloned(const std::function<GameObject*(const GameObject*)>& remap) {
  targetGraphic = Remapped(targetGraphic, remap);
  navigation.selectOnUp = Remapped(navigation.selectOnUp, remap);
  navigation.selectOnDown = Remapped(navigation.selectOnDown, remap);
  navigation.selectOnLeft = Remapped(navigation.selectOnLeft, remap);
  navigation.selectOnRight = Remapped(navigation.selectOnRight, remap);
}

void Selectable::Update() {
  // Opacity groups change without telling anyone: follow them.
  bool allows = CanvasGroup::AllowsInteraction(gameObject());
  // ApplyState marks the world dirty, so it runs only on a change and not every frame.
  if (allows != lastGroupAllows_) {
    lastGroupAllows_ = allows;
    ApplyState();
  }
}

EventSystem* Selectable::OwnEventSystem(BaseEventData* e) const {
  if (e && e->eventSystem) return e->eventSystem;
  return EventSystem::ForWorld(world());
}

void Selectable::SetInteractable(bool v) {
  if (interactable_ == v) return;
  interactable_ = v;
  // No selection change is started from inside another one, hence the AlreadySelecting test.
  if (!v) {
    // A disabled selectable cannot keep the selection.
    if (EventSystem* es = OwnEventSystem(); es && es->CurrentSelectedGameObject() == &gameObject() &&
                                            !es->AlreadySelecting())
      es->SetSelectedGameObject(nullptr);
    // A press does not survive being disabled. pointerInside_ does, so a widget enabled again
    // under the pointer goes straight to Highlighted.
    pointerDown_ = false;
  }
  ApplyState();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(gameObject()); }

// The order of the tests is the priority. A widget that is hovered, selected and pressed shows
// Pressed, then Selected on release; Highlighted shows only without the selection.
Selectable::SelectionState Selectable::CurrentState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::ApplyState() {
  if (!targetGraphic) return;
  Color c = colors.normalColor;
  switch (CurrentState()) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
  }
  // Values are capped at 1 after scaling: 0.78 with a multiplier of 1.5 gives 1.17, stored as 1.
  // Alpha is scaled too, so a disabled alpha of 0.5 becomes opaque at 2.
  float k = colors.colorMultiplier;
  targetGraphic->transitionTint = Color{std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k),
                                        std::min(1.0f, c.a * k)};
  world().MarkDirty();
}

void Selectable::Select() {
  EventSystem* es = OwnEventSystem();
  if (!es || es->AlreadySelecting()) return;
  es->SetSelectedGameObject(&gameObject());
}

// Hover is recorded even while not interactable, so the highlight appears as soon as interaction
// is allowed.
void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  ApplyState();
}
void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  ApplyState();
}
void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pointerDown_ = true;
  ApplyState();
}
// Unlike OnPointerDown this has no interactable test, so a press is cleared even when a group
// blocked the widget in the meantime.
void Selectable::OnPointerUp(PointerEventData&) {
  pointerDown_ = false;
  ApplyState();
}
void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  ApplyState();
}
void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  ApplyState();
}

namespace {
// The search begins at the object itself. Null means no scope, and widgets without a scope count
// as sharing one.
const GameObject* NavigationScopeOf(const GameObject* o) {
  for (; o; o = o->Parent())
    for (const auto& c : o->Components())
      if (dynamic_cast<const INavigationScope*>(c.get())) return o;
  return nullptr;
}
}  // namespace

namespace {

// The rectangle's bounds on the canvas, whatever its rotation or scale.
Rect WorldBounds(const GameObject& o) {
  Affine2D m = o.LocalToWorld();
  Rect r = o.LocalRect();
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  // Rotation can make any corner the extreme one, so all four are tested. A 2 by 1 rectangle at
  // the origin turned 90 degrees counter-clockwise spans x -1 to 0 and y 0 to 2.
  for (Vec2 c : {r.Min(), r.Max(), Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y}}) {
    Vec2 p = m.Apply(c);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Rows (or columns) whose near edges lie this close count as one.
constexpr float kSameLine = 8;

// One candidate measured from the moving rectangle along a straight direction: how far
// its near edge lies beyond ours (gap), how far apart the two are across the move
// (crossGap, 0 when they overlap) and how far apart their centres are across it.
struct LineMeasure {
  bool beyond = false;
  bool clear = false;  // wholly ahead: it does not reach back past our edge
  float gap = 0, crossGap = 0, crossCentres = 0, crossPosition = 0;
};

// Expects dir to be a unit vector on one axis; any other length would scale the gaps. Moving right
// from x 0..100 to x 130..230 leaves by 100 and arrives at 130, a gap of 30. Moving left or down
// negates the coordinates, so larger always means further ahead.
LineMeasure Measure(const Rect& from, const Rect& to, Vec2 dir) {
  const bool vertical = dir.y != 0;
  const float sign = vertical ? dir.y : dir.x;
  // Along the move, positive ahead.
  auto along = [&](float v) { return v * sign; };
  const float fromLo = vertical ? from.y : from.x, fromHi = vertical ? from.y + from.h : from.x + from.w;
  const float toLo = vertical ? to.y : to.x, toHi = vertical ? to.y + to.h : to.x + to.w;
  const float fromEdge = sign > 0 ? fromHi : fromLo;  // the edge we leave by
  const float toNear = sign > 0 ? toLo : toHi;         // the edge we arrive at
  const float toCentre = (toLo + toHi) * 0.5f;
  LineMeasure m;
  // The centre decides, so a candidate that partly overlaps us along the move still counts, with
  // its gap clamped to 0.
  m.beyond = along(toCentre) > along(fromEdge);
  m.gap = std::max(0.0f, along(toNear) - along(fromEdge));
  // Half a unit of slack lets touching edges pass despite rounding.
  m.clear = along(toNear) >= along(fromEdge) - 0.5f;
  const float a0 = vertical ? from.x : from.y, a1 = vertical ? from.x + from.w : from.y + from.h;
  const float b0 = vertical ? to.x : to.y, b1 = vertical ? to.x + to.w : to.y + to.h;
  // At most one difference is positive, on the side where the two are apart. Ours 0..50 and theirs
  // 70..120 give 20 and -120, so 20; overlapping spans give 0.
  m.crossGap = std::max(0.0f, std::max(b0 - a1, a0 - b1));
  m.crossCentres = std::fabs((b0 + b1) * 0.5f - (a0 + a1) * 0.5f);
  // Ties go to the left-most (moving up or down) or the top-most (moving sideways).
  m.crossPosition = vertical ? (b0 + b1) * 0.5f : -(b0 + b1) * 0.5f;
  return m;
}

// Whether a should be taken over b within one kind of candidate: the nearer line, then
// the one more in line with us, then the left-most or top-most.
bool Nearer(const LineMeasure& a, const LineMeasure& b) {
  // Gaps of 10 and 16 differ by less than kSameLine, so they are one row and the sideways distance
  // decides.
  if (std::fabs(a.gap - b.gap) > kSameLine) return a.gap < b.gap;
  if (std::fabs(a.crossCentres - b.crossCentres) > 0.5f) return a.crossCentres < b.crossCentres;
  return a.crossPosition < b.crossPosition;
}

// A backdrop that closes a popup when tapped lies under all of it: never a neighbour.
bool Encloses(const Rect& outer, const Rect& inner) {
  // The comparison is inclusive, so a rectangle with exactly our bounds counts as enclosing.
  return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
         outer.y + outer.h >= inner.y + inner.h;
}

}  // namespace

// Mode None takes a widget out as a target too, not only as a starting point. Activity is not
// tested here because AllSelectables has already filtered on it.
bool Selectable::Reachable(const Selectable& s, const GameObject* scope) const {
  return &s != this && s.IsInteractable() && s.navigation.mode != Navigation::Mode::None &&
         NavigationScopeOf(&s.gameObject()) == scope;
}

Selectable* Selectable::FindInLine(Vec2 dir) const {
  const GameObject* scope = NavigationScopeOf(&gameObject());
  const Rect from = WorldBounds(gameObject());
  // The nearest row ahead that overlaps ours across the move. A row nearer still that
  // only lies diagonally ahead goes first, so a column of the table is never jumped
  // over because its cards sit at other heights.
  Selectable* overlapping = nullptr;
  Selectable* diagonal = nullptr;
  LineMeasure bestOverlap, bestDiagonal;
  for (Selectable* s : AllSelectables(world())) {
    if (!Reachable(*s, scope)) continue;
    const Rect to = WorldBounds(s->gameObject());
    if (Encloses(to, from)) continue;
    LineMeasure m = Measure(from, to, dir);
    if (!m.beyond) continue;
    if (m.crossGap <= 0) {
      if (!overlapping || Nearer(m, bestOverlap)) overlapping = s, bestOverlap = m;
    } else if (m.clear) {
      if (!diagonal || Nearer(m, bestDiagonal)) diagonal = s, bestDiagonal = m;
    }
  }
  // With a diagonal gap of 20, an overlapping candidate wins up to a gap of 28; at 60 the diagonal
  // one is taken.
  if (overlapping && (!diagonal || bestOverlap.gap <= bestDiagonal.gap + kSameLine)) return overlapping;
  return diagonal;
}

Selectable* Selectable::FindSelectable(Vec2 dir) const {
  float len = dir.Length();
  if (len <= 0) return nullptr;
  // Unit length gives Measure a sign of exactly 1 or -1.
  dir = dir / len;
  // A straight move that finds nothing in line falls through to the scored search, which looks
  // only at centres.
  if (dir.x == 0 || dir.y == 0)
    if (Selectable* s = FindInLine(dir)) return s;
  const GameObject* scope = NavigationScopeOf(&gameObject());
  // Otherwise, from the edge of this rectangle in that direction, the best candidate is
  // the one most in line and nearest: the score dot/distance² favours both.
  Affine2D m = gameObject().LocalToWorld();
  Rect r = gameObject().LocalRect();
  Affine2D inv = m.Inverse();
  // The direction is taken into local space so the edge point can be found on the unrotated
  // rectangle.
  Vec2 localDir = inv.ApplyVector(dir);
  float ll = localDir.Length();
  if (ll > 0) localDir = localDir / ll;
  float ax = std::fabs(localDir.x), ay = std::fabs(localDir.y);
  float k = std::max(ax, ay);
  Vec2 edge = r.Center();
  // Dividing by the larger component pushes the point out to the border. For a 100 by 40 rectangle
  // and direction (0.6, 0.8) the offset from the centre is (37.5, 20), on the top edge.
  if (k > 0) edge = edge + Vec2{localDir.x / k * r.w * 0.5f, localDir.y / k * r.h * 0.5f};
  Vec2 from = m.Apply(edge);

  const Rect bounds = WorldBounds(gameObject());
  Selectable* best = nullptr;
  float bestScore = 0;
  for (Selectable* s : AllSelectables(world())) {
    if (!Reachable(*s, scope) || Encloses(WorldBounds(s->gameObject()), bounds)) continue;
    Vec2 center = s->gameObject().LocalToWorld().Apply(s->gameObject().LocalRect().Center());
    Vec2 v = center - from;
    float dot = v.x * dir.x + v.y * dir.y;
    // Drops what lies behind or exactly sideways, and also keeps d2 above zero for the division.
    if (dot <= 0) continue;
    float d2 = v.x * v.x + v.y * v.y;
    // Straight ahead at 10 scores 10/100 = 0.1. At 20 ahead, or 10 ahead and 10 aside, it scores
    // 0.05.
    float score = dot / d2;
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

namespace {
// Explicit links bypass the registry, so activity is tested here. Scope is not, so a link may lead
// out of a popup. An unusable target gives null, with no fallback to the geometric search.
Selectable* Usable(Selectable* s) { return s && s->IsActiveAndEnabled() && s->IsInteractable() ? s : nullptr; }
}  // namespace

Selectable* Selectable::FindSelectableOnLeft() const {
  if (navigation.mode == Navigation::Mode::Explicit) return Usable(navigation.selectOnLeft);
  if (navigation.mode == Navigation::Mode::Automatic || navigation.mode == Navigation::Mode::Horizontal)
    return FindSelectable({-1, 0});
  return nullptr;
}
Selectable* Selectable::FindSelectableOnRight() const {
  if (navigation.mode == Navigation::Mode::Explicit) return Usable(navigation.selectOnRight);
  if (navigation.mode == Navigation::Mode::Automatic || navigation.mode == Navigation::Mode::Horizontal)
    return FindSelectable({1, 0});
  return nullptr;
}
Selectable* Selectable::FindSelectableOnUp() const {
  if (navigation.mode == Navigation::Mode::Explicit) return Usable(navigation.selectOnUp);
  if (navigation.mode == Navigation::Mode::Automatic || navigation.mode == Navigation::Mode::Vertical)
    return FindSelectable({0, 1});
  return nullptr;
}
Selectable* Selectable::FindSelectableOnDown() const {
  if (navigation.mode == Navigation::Mode::Explicit) return Usable(navigation.selectOnDown);
  if (navigation.mode == Navigation::Mode::Automatic || navigation.mode == Navigation::Mode::Vertical)
    return FindSelectable({0, -1});
  return nullptr;
}

void Selectable::OnMove(AxisEventData& e) {
  Selectable* next = nullptr;
  switch (e.moveDir) {
    case MoveDirection::Left: next = FindSelectableOnLeft(); break;
    case MoveDirection::Right: next = FindSelectableOnRight(); break;
    case MoveDirection::Up: next = FindSelectableOnUp(); break;
    case MoveDirection::Down: next = FindSelectableOnDown(); break;
    default: break;
  }
  // Without a target the event stays unused and the selection does not move.
  if (!next) return;
  EventSystem* es = OwnEventSystem(&e);
  if (es && !es->AlreadySelecting()) es->SetSelectedGameObject(&next->gameObject());
  e.Use();
}

// ---- Button ----

void Button::Press() {
  // Click and submit both pass through here, so the checks hold for either path.
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  OnClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }
void Button::OnSubmit(BaseEventData&) { Press(); }

// ---- Toggle ----

void Toggle::SetIsOn(bool on) {
  // An unchanged value raises no event, so listeners that write the same value back do not loop.
  // Otherwise state and graphic are updated first, and a listener already reads the new value from
  // IsOn.
  if (on == isOn_) return;
  isOn_ = on;
  ShowGraphic();
  OnValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  // Switches the graphic's whole object, not just the component.
  if (graphic) graphic->gameObject().SetActive(isOn_);
}

void Toggle::OnEnable() {
  // The base call registers the widget for navigation; the graphic is then brought in line with
  // isOn_.
  Selectable::OnEnable();
  ShowGraphic();
}

void Toggle::OnCloned(const std::function<GameObject*(const GameObject*)>& remap) {
  // The base remaps only its own pointers, so graphic needs its own step.
  Selectable::OnCloned(remap);
  graphic = Remapped(graphic, remap);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}
void Toggle::OnSubmit(BaseEventData&) {
  if (IsActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace engine
