/*
 * Owns the scene tree and runs its frames: Step moves the clocks and walks the tree, then frees
 * what was destroyed on the way. Destroy detaches an object and parks it in pendingDestroy_, which
 * FlushDestroys empties. Changes to the picture gather in one rectangle or a whole-canvas flag
 * until ConsumeDirtyRegion takes them.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/RenderContext.h"

namespace engine {
namespace {
World* gCurrent = nullptr;
}

World::World(Vec2 canvasSize) : canvasSize_(canvasSize) {
  previousCurrent_ = gCurrent;
  gCurrent = this;
  root_ = std::make_shared<GameObject>(*this, "Root");
  root_->rect().pivot = {0, 0};
  root_->rect().anchoredPosition = {0, 0};
  root_->rect().sizeDelta = canvasSize;
  // The root does not pass through CreateObject, and activeInHierarchy_ starts false, so it is
  // refreshed here.
  root_->RefreshActiveInHierarchy();
}

World::~World() {
  shuttingDown_ = true;
  root_->DestroyNow();
  FlushDestroys();
  // Routines end while the services they hold still exist; tweens end without completing.
  routines_.StopAll();
  tweens_.KillAll();
  singletons_.clear();
  services_.clear();
  if (gCurrent == this) gCurrent = previousCurrent_;
}

World* World::Current() { return gCurrent; }
void World::MakeCurrent() { gCurrent = this; }

void World::SetCanvasSize(Vec2 size) {
  if (size == canvasSize_) return;
  canvasSize_ = size;
  root_->rect().sizeDelta = size;
  MarkDirty();
  OnCanvasResized.Invoke(size);
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::make_shared<GameObject>(*this, std::move(name));
  GameObject* target = parent ? parent : root_.get();
  obj->parent_ = target;
  // Must precede the push_back: an update walk already running needs the children as they stood
  // before the change.
  target->KeepWalkList();
  target->children_.push_back(obj);
  obj->RefreshActiveInHierarchy();
  MarkDirty();
  return obj.get();
}

void World::Destroy(GameObject* obj) {
  if (!obj || obj->destroyed_ || obj == root_.get()) return;
  obj->SetActive(false);
  // Takes over the parent's ownership, so the object outlives DestroyNow and its pointers hold
  // until the flush.
  auto self = obj->Detach();
  obj->DestroyNow();
  if (self) pendingDestroy_.push_back(std::move(self));
  MarkDirty();
}

void World::DestroyImmediate(GameObject* obj) {
  if (!obj || obj->destroyed_ || obj == root_.get()) return;
  obj->SetActive(false);
  auto self = obj->Detach();
  obj->DestroyNow();
  MarkDirty();
}

void World::Step(int ticks) {
  time_.Advance(ticks);
  root_->UpdateTree(false);
  tweens_.Update(time_);
  routines_.Tick(time_);
  frameHooks_.Invoke(time_);
  root_->UpdateTree(true);
  FlushDestroys();
}

void World::FlushDestroys() {
  // Objects destroyed while others are being destroyed land in the list again.
  while (!pendingDestroy_.empty()) {
    // Emptied through a local, so a destructor that calls Destroy appends to the member and not to
    // the vector being cleared.
    auto batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    batch.clear();
  }
  if (componentsRemoved_) {
    componentsRemoved_ = false;
    root_->PurgeRemovedComponents();
  }
}

void World::Render(RenderContext& ctx) { root_->RenderTree(ctx); }

void World::MarkDirty(Rect a) {
  // An area that cannot be told stands for the whole canvas.
  if (!std::isfinite(a.x + a.y + a.w + a.h) || a.w < 0 || a.h < 0) {
    MarkDirty();
    return;
  }
  if (wholeDirty_ || a.w == 0 || a.h == 0) return;
  if (!dirty_) {
    dirtyArea_ = a;
  } else {
    // Grows to the box around both areas, gaps included: (0,0,10,10) and (20,5,10,10) give
    // (0,0,30,15).
    const float x0 = std::min(dirtyArea_.x, a.x), y0 = std::min(dirtyArea_.y, a.y);
    const float x1 = std::max(dirtyArea_.x + dirtyArea_.w, a.x + a.w), y1 = std::max(dirtyArea_.y + dirtyArea_.h, a.y + a.h);
    dirtyArea_ = Rect{x0, y0, x1 - x0, y1 - y0};
  }
  dirty_ = true;
}

World::DirtyRegion World::ConsumeDirtyRegion() {
  DirtyRegion r{dirty_, wholeDirty_, dirtyArea_};
  dirty_ = wholeDirty_ = false;
  dirtyArea_ = Rect{};
  return r;
}

}  // namespace engine
