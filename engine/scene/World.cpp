#include "engine/scene/World.h"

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
  target->children_.push_back(obj);
  obj->RefreshActiveInHierarchy();
  MarkDirty();
  return obj.get();
}

void World::Destroy(GameObject* obj) {
  if (!obj || obj->destroyed_ || obj == root_.get()) return;
  obj->SetActive(false);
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

void World::Step() {
  time_.Advance();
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

}  // namespace engine
