#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Nine-way alignment, shared by text and layouts.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
// 0 left/top, 0.5 centre, 1 right/bottom.
inline float AnchorFractionX(TextAnchor a) { return (static_cast<int>(a) % 3) * 0.5f; }
inline float AnchorFractionY(TextAnchor a) { return (static_cast<int>(a) / 3) * 0.5f; }

// Axis 0 is horizontal, 1 vertical.
struct ILayoutElement {
  virtual ~ILayoutElement() = default;
  virtual float MinSize(int axis) { return 0; }
  virtual float PreferredSize(int axis) = 0;
  virtual float FlexibleSize(int axis) { return 0; }
  virtual int LayoutPriority() const { return 0; }
};

// Size hints set by hand; a negative value means "no opinion", so other elements decide.
class LayoutElement : public Cloneable<LayoutElement>, public ILayoutElement {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;

  float MinSize(int axis) override { return axis == 0 ? minWidth : minHeight; }
  float PreferredSize(int axis) override { return axis == 0 ? preferredWidth : preferredHeight; }
  float FlexibleSize(int axis) override { return axis == 0 ? flexibleWidth : flexibleHeight; }
  int LayoutPriority() const override { return 1; }
};

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
  float Horizontal() const { return left + right; }
  float Vertical() const { return top + bottom; }
};

// Something that sets sizes or positions during a rebuild. Axis passes: every
// controller's horizontal pass runs over the subtree before any vertical pass, so a
// wrapped text knows its width before its height is asked.
class LayoutController : public Component {
 public:
  virtual void SetLayout(int axis) = 0;
  // Request a rebuild of the layout root above this controller.
  void SetDirty();
  bool Dirty() const { return dirty_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  friend class LayoutRebuilder;
  bool dirty_ = true;
  Vec2 lastSize_{-1, -1};
  std::size_t lastSignature_ = 0;
  std::size_t ChildSignature() const;
};

class LayoutGroup : public LayoutController, public ILayoutElement {
 public:
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  float PreferredSize(int axis) override;
  float MinSize(int axis) override;
  float FlexibleSize(int axis) override;

  // Active children that take part in the layout, in sibling order.
  std::vector<GameObject*> LayoutChildren() const;

 protected:
  virtual Vec2 Totals(int axis) = 0;  // (min, preferred) including padding
  virtual float TotalFlexible(int axis) { return 0; }
  // Moves child along axis to pos (from the left or the top edge) with the given size.
  void SetChildAlongAxis(GameObject* child, int axis, float pos, float size);
  void SetChildPosAlongAxis(GameObject* child, int axis, float pos);
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false, childControlHeight = false;
  bool childForceExpandWidth = false, childForceExpandHeight = false;

  void SetLayout(int axis) override;

 protected:
  Vec2 Totals(int axis) override;
  float TotalFlexible(int axis) override;
  bool vertical_ = false;

 private:
  bool Controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
  bool Expands(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
  void ChildSizes(GameObject* child, int axis, float& min, float& pref, float& flex);
};

class HorizontalLayoutGroup : public Cloneable<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {};

class VerticalLayoutGroup : public Cloneable<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
 public:
  VerticalLayoutGroup() { vertical_ = true; }
};

class GridLayoutGroup : public Cloneable<GridLayoutGroup, LayoutGroup> {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  enum class Axis { Horizontal, Vertical };  // which way consecutive children go
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void SetLayout(int axis) override;
  // Columns and rows the children fill at the current size.
  void GridShape(int count, int& cols, int& rows) const;

 protected:
  Vec2 Totals(int axis) override;
};

// Sizes its own rectangle to what its layout element (layout group or text) prefers.
class ContentSizeFitter : public Cloneable<ContentSizeFitter, LayoutController> {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayout(int axis) override;
};

class LayoutRebuilder {
 public:
  // Recomputes the layout of obj's subtree now (both axes).
  static void ForceRebuild(GameObject* obj);
  // Marks the controllers from obj up to its layout root for a rebuild at the next
  // LateUpdate of that root.
  static void MarkLayoutForRebuild(GameObject* obj);

  // Layout hints of an object from its layout elements (highest priority wins per value).
  static float GetMinSize(GameObject* obj, int axis);
  static float GetPreferredSize(GameObject* obj, int axis);
  static float GetFlexibleSize(GameObject* obj, int axis);
  static bool IgnoresLayout(GameObject* obj);

 private:
  static void ClearDirty(GameObject* obj);
};

// Sets an axis's size of a rect to `size`, whatever its anchors add.
void SetRectSizeAlongAxis(GameObject* obj, int axis, float size);

}  // namespace engine
