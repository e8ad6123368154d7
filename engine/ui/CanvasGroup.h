#pragma once
#include "engine/render/RenderContext.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace engine {

// Opacity group over an object and everything below it: alpha multiplies down the tree;
// interactable false makes every selectable below non-interactable; blocksRaycasts false
// lets the pointer pass through the whole subtree.
class CanvasGroup : public Cloneable<CanvasGroup>, public IRaycastFilter {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void SetAlpha(float a);
  bool IsRaycastLocationValid(Vec2) const override { return blocksRaycasts; }
  bool Pushed() const { return pushed_; }

  // Interactable as groups on obj and its ancestors allow.
  static bool AllowsInteraction(const GameObject& obj);
  // Product of the group alphas on obj and its ancestors.
  static float EffectiveAlpha(const GameObject& obj);

 protected:
  void Render(RenderContext& ctx) override {
    ctx.PushAlpha(alpha);
    pushed_ = true;
  }
  void AfterChildrenRender(RenderContext& ctx) override {
    if (!pushed_) return;
    ctx.PopAlpha();
    pushed_ = false;
  }

 private:
  bool pushed_ = false;
};

// Rectangular clip of the object's children (render and hit tests). The object's own
// graphic, if any, is drawn as usual unless showMaskGraphic is false.
class Mask : public Cloneable<Mask>, public IRaycastFilter {
 public:
  bool showMaskGraphic = true;

  bool IsRaycastLocationValid(Vec2 canvasPoint) const override;

 protected:
  void Render(RenderContext& ctx) override;
  void AfterChildrenRender(RenderContext& ctx) override;

 private:
  bool pushed_ = false;
};

}  // namespace engine
