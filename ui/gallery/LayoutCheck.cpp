/*
 * Searches an object tree for controls that overlap and for text that is cut off or shrunk too
 * far. Everything is measured as upright world rectangles, with the root's own rectangle standing
 * for the screen, and objects that would not be seen are skipped. FindLayoutProblems compares the
 * controls in pairs, then tests each text, and reports each finding by its path below the root.
 */
#include "ui/gallery/LayoutCheck.h"

#include <algorithm>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace ui {

namespace {
// Touching edges and rounding are not an overlap; a corner a unit deep is not seen.
constexpr float kOverlapSlack = 2.0f;
// Tolerance for measured text: in a box 100 high, lines totalling 100.4 fit and 100.6 count as
// clipped.
constexpr float kFitSlack = 0.5f;

bool Drawn(const engine::GameObject& obj) {
  if (!obj.ActiveInHierarchy()) return false;
  if (engine::CanvasGroup::EffectiveAlpha(obj) <= 0.01f) return false;
  const engine::Rect r = WorldRect(obj);
  // A side of 1 unit or less counts as collapsed, just as an alpha up to 0.01 counts as invisible.
  return r.w > 1 && r.h > 1;
}

// Climbs from the object and puts each parent's name in front, leaving the root out: a Buy object
// in Panel gives "Panel/Buy". The root itself gives an empty path.
std::string PathBelow(const engine::GameObject& root, const engine::GameObject& obj) {
  std::string path;
  for (const engine::GameObject* o = &obj; o && o != &root; o = o->Parent())
    path = path.empty() ? o->Name() : o->Name() + "/" + path;
  return path;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  // The shared width is the nearer right edge minus the farther left edge, negative when the boxes
  // are apart. A box from 0 to 100 and one starting at 97 share 3 and overlap; starting at 98 they
  // share 2, which is within the slack. Both axes must exceed it.
  const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > kOverlapSlack && h > kOverlapSlack;
}

// The label's lines at the size it settled on, against its own box.
bool Clipped(engine::Text& text) {
  const engine::Text::Layout& l = text.GetLayout();
  // A word split across lines counts as clipped even if the lines fit the box.
  if (l.brokeWord) return true;
  const engine::Vec2 box = text.gameObject().Size();
  if (l.Height(text.lineSpacing) > box.y + kFitSlack) return true;
  return std::any_of(l.lines.begin(), l.lines.end(),
                     [&](const engine::Text::Line& line) { return line.width > box.x + kFitSlack; });
}
}  // namespace

engine::Rect WorldRect(const engine::GameObject& obj) {
  const engine::Rect local = obj.LocalRect();
  const engine::Affine2D m = obj.LocalToWorld();
  // All four corners are needed because a rotation can make any of them the outermost. The result
  // is the upright box around them: a 10 by 10 square turned by 45 degrees gives about 14.1 by
  // 14.1, so turned controls can overlap here while their shapes do not touch.
  const engine::Vec2 corners[] = {m.Apply(local.Min()), m.Apply({local.x + local.w, local.y}),
                                  m.Apply({local.x, local.y + local.h}), m.Apply(local.Max())};
  engine::Vec2 lo = corners[0], hi = corners[0];
  for (const engine::Vec2& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

std::string LayoutProblem::Describe() const {
  if (kind == Kind::Overlap) return "'" + what + "' overlaps '" + other + "'";
  if (kind == Kind::Shrunk) return "'" + what + "' shrinks \"" + text + "\" past reading";
  return "'" + what + "' clips \"" + text + "\"";
}

std::vector<LayoutProblem> FindLayoutProblems(const engine::GameObject& root) {
  std::vector<LayoutProblem> found;
  std::vector<engine::Selectable*> selectables;
  root.GetComponentsInChildren(selectables);
  // A full-screen catcher (the backdrop that closes a popup) lies under every control
  // by design.
  const engine::Rect screen = WorldRect(root);
  auto fullScreen = [&](const engine::GameObject& obj) {
    // Each edge may fall short by the slack: on a screen 1920 wide starting at 0, a control from 1
    // to 1918 still spans the width.
    const engine::Rect r = WorldRect(obj);
    return r.x <= screen.x + kOverlapSlack && r.y <= screen.y + kOverlapSlack &&
           r.x + r.w >= screen.x + screen.w - kOverlapSlack && r.y + r.h >= screen.y + screen.h - kOverlapSlack;
  };
  std::vector<const engine::GameObject*> controls;
  for (engine::Selectable* s : selectables)
    if (s->Enabled() && Drawn(s->gameObject()) && !fullScreen(s->gameObject())) controls.push_back(&s->gameObject());
  for (std::size_t i = 0; i < controls.size(); ++i)
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const engine::GameObject& a = *controls[i];
      const engine::GameObject& b = *controls[j];
      // A control nested in another shares its area on purpose. The identity test covers one
      // object that carries two selectables.
      if (&a == &b || a.IsDescendantOf(&b) || b.IsDescendantOf(&a)) continue;
      if (Overlap(WorldRect(a), WorldRect(b)))
        found.push_back({LayoutProblem::Kind::Overlap, PathBelow(root, a), PathBelow(root, b), {}});
    }

  std::vector<engine::Text*> texts;
  root.GetComponentsInChildren(texts);
  for (engine::Text* t : texts) {
    if (!t->Enabled() || t->GetText().empty() || !Drawn(t->gameObject())) continue;
    // Clipping is tested first, so a text is reported once at most. Shrinking matters only for
    // best-fit text on or inside a control, where the size may fall to kSmallestCaptionShare of
    // maxSize, less half a unit of tolerance.
    if (Clipped(*t)) {
      found.push_back({LayoutProblem::Kind::Clipped, PathBelow(root, t->gameObject()), {}, t->GetText()});
    } else if (t->bestFit && t->gameObject().GetComponentInParent<engine::Selectable>() &&
               t->ResolvedFontSize() < kSmallestCaptionShare * t->maxSize - 0.5f) {
      found.push_back({LayoutProblem::Kind::Shrunk, PathBelow(root, t->gameObject()), {}, t->GetText()});
    }
  }
  return found;
}

}  // namespace ui
