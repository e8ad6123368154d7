#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/anim/TweenManager.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace engine {

class RenderContext;

// The scene: one tree under a root that spans the canvas (canvas units, origin at the
// bottom-left, y up), the frame time, the per-world services, and the deferred destroys.
// The most recently constructed live world is the current one; singletons resolve in it.
class World {
 public:
  // Canvas height is fixed by the reference resolution; width follows the aspect.
  static constexpr float kReferenceHeight = 1080.0f;
  static constexpr float kReferenceWidth = 1920.0f;

  explicit World(Vec2 canvasSize = {kReferenceWidth, kReferenceHeight});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();
  void MakeCurrent();

  GameObject& Root() { return *root_; }
  Vec2 CanvasSize() const { return canvasSize_; }
  void SetCanvasSize(Vec2 size);
  Event<Vec2> OnCanvasResized;

  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Deactivates now, destroys at the end of the frame (pointers stay valid until then).
  void Destroy(GameObject* obj);
  void DestroyImmediate(GameObject* obj);

  // One frame: time advances, Start/Update run over the active tree in sibling order,
  // the world's clocks advance (tweens first, so a routine that waited as long as a tween
  // sees it ended), the per-frame hooks run (network polls), LateUpdate runs, then the
  // deferred destroys. `ticks` > 1: one step spans that many ticks at once, where the loop
  // knows nothing was due in between.
  void Step(int ticks = 1);
  void Render(RenderContext& ctx);
  const FrameTime& Time() const { return time_; }
  FrameTime& MutableTime() { return time_; }

  // The world's frame clocks: the tweens and routines of everything that lives in this
  // world and has no clock of its own (screens, elements, effects). Advanced once a frame
  // by Step; both outlive every component, so OnDestroy may still kill its tweens.
  TweenManager& Tweens() { return tweens_; }
  RoutineRunner& Routines() { return routines_; }
  // True from the start of the destructor: routines stopped then must not touch services.
  bool IsShuttingDown() const { return shuttingDown_; }

  // Per-frame hooks run after the clocks, in registration order.
  using Hook = std::function<void(const FrameTime&)>;
  Event<const FrameTime&>::Id AddFrameHook(Hook hook) { return frameHooks_.Add(std::move(hook)); }
  void RemoveFrameHook(Event<const FrameTime&>::Id id) { frameHooks_.Remove(id); }

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) {
    return root_->GetComponentInChildren<T>(includeInactive);
  }
  GameObject* Find(std::string_view path) { return root_->FindDescendant(path); }

  // Shared services of this world, by type (the dependency-injection container).
  template <class T>
  void Register(std::shared_ptr<T> service) {
    services_[std::type_index(typeid(T))] = std::move(service);
  }
  template <class T>
  T* Resolve() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Singleton slots (see MonoSingleton).
  Component*& SingletonSlot(std::type_index type) { return singletons_[type]; }

  // Frames rendered only when something changed: anything that alters what is on screen
  // marks the world dirty (tweens, moves, activations); the loop may skip a clean frame.
  void MarkDirty() { dirty_ = wholeDirty_ = true; }
  // Only this canvas area changed (a picture swapped in place): a loop that keeps the
  // last frame may redraw the area alone.
  void MarkDirty(Rect canvasArea);
  struct DirtyRegion {
    bool any = false;
    bool whole = false;  // else only `area` (canvas units) changed
    Rect area;
  };
  DirtyRegion ConsumeDirtyRegion();
  bool ConsumeDirty() { return ConsumeDirtyRegion().any; }

 private:
  friend class GameObject;
  void FlushDestroys();

  Vec2 canvasSize_;
  // Declared before the tree so they are destroyed after it.
  TweenManager tweens_;
  RoutineRunner routines_;
  std::shared_ptr<GameObject> root_;
  FrameTime time_;
  Event<const FrameTime&> frameHooks_;
  std::vector<std::shared_ptr<GameObject>> pendingDestroy_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::unordered_map<std::type_index, Component*> singletons_;
  World* previousCurrent_ = nullptr;
  bool dirty_ = true;
  bool wholeDirty_ = true;
  Rect dirtyArea_;
  bool componentsRemoved_ = false;
  bool shuttingDown_ = false;
};

// One instance per world: found in the scene, else created as "Instance of <T>".
template <class T>
class MonoSingleton : public Component {
 public:
  static T& Instance() {
    World* w = World::Current();
    Component*& slot = w->SingletonSlot(std::type_index(typeid(T)));
    if (slot && !slot->gameObject().IsDestroyed()) return *static_cast<T*>(slot);
    T* found = w->FindObjectOfType<T>(true);
    if (!found) {
      GameObject* obj = w->CreateObject(std::string("Instance of ") + TypeName());
      found = &obj->AddComponent<T>();
    }
    slot = found;
    return *found;
  }
  // The instance if one exists, without creating it.
  static T* Existing() {
    World* w = World::Current();
    if (!w) return nullptr;
    Component*& slot = w->SingletonSlot(std::type_index(typeid(T)));
    if (slot && !slot->gameObject().IsDestroyed()) return static_cast<T*>(slot);
    T* found = w->FindObjectOfType<T>(true);
    if (found) slot = found;
    return found;
  }
  static const char* TypeName() { return T::kTypeName; }
};

}  // namespace engine
