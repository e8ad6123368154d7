#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/Transform.h"

namespace engine {

class GameObject;
class World;
class RenderContext;

// Behaviour attached to a GameObject. Lifecycle, as in the usual component engines:
// Awake once when the object is first active in the hierarchy; OnEnable/OnDisable
// whenever the component becomes enabled-and-active or stops being so; Start once
// before its first Update; OnDestroy when the object or component is destroyed.
class Component {
 public:
  virtual ~Component() = default;

  GameObject& gameObject() const { return *owner_; }
  RectTransform& rect() const;
  World& world() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Copy of this component for a cloned object; null means "not cloned".
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }
  // Called on the clone after every component of the cloned tree exists, with a map from
  // original objects to their copies, so references inside the tree can be re-pointed.
  virtual void OnCloned(const std::function<GameObject*(const GameObject*)>& remap) {}

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Drawing: called in sibling order for active objects.
  virtual void Render(RenderContext& ctx) {}
  // After the object's children have drawn (to pop what Render pushed).
  virtual void AfterChildrenRender(RenderContext& ctx) {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;
  bool destroyed_ = false;
};

// Clone support for components that are plain values: struct X : Cloneable<X> {...}.
template <class Derived, class Base = Component>
class Cloneable : public Base {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

// A named node of the scene tree. Children are drawn in sibling order, later in front.
class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  GameObject(World& world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  World& world() const { return *world_; }
  RectTransform& rect() { return rect_; }
  const RectTransform& rect() const { return rect_; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool IsDestroyed() const { return destroyed_; }

  // Tree.
  GameObject* Parent() const { return parent_; }
  GameObject* CreateChild(std::string name);
  void SetParent(GameObject* parent, int siblingIndex = -1);  // null: a root of the world
  const std::vector<std::shared_ptr<GameObject>>& Children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  GameObject* Child(int i) const;
  GameObject* FindChild(std::string_view name) const;          // direct children
  GameObject* FindDescendant(std::string_view path) const;     // "a/b/c" or a name anywhere below
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsDescendantOf(const GameObject* ancestor) const;

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (T* t = GetComponent<T>(); t && (includeInactive || activeInHierarchy_)) return t;
    for (auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    for (auto& ch : children_) ch->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  void RemoveComponent(Component* c);
  void AddComponentPtr(std::unique_ptr<Component> c);

  // Geometry. Local rectangle around the pivot, and the maps to and from world space.
  Vec2 Size() const;
  Rect LocalRect() const;
  Affine2D LocalToParent() const;
  Affine2D LocalToWorld() const;
  Vec2 WorldPosition() const { return LocalToWorld().Apply({0, 0}); }
  // Moves the object so that its pivot lies at a world point.
  void SetWorldPosition(Vec2 world);
  bool ContainsWorldPoint(Vec2 world) const;

  // Deep copy of this object, its children and its cloneable components.
  GameObject* Clone(GameObject* parent) const;

  std::weak_ptr<GameObject> WeakRef() { return weak_from_this(); }

 private:
  friend class World;
  friend class Component;
  void Attach(std::unique_ptr<Component> c);
  void RefreshActiveInHierarchy();
  void CallEnable(Component& c);
  void CallDisable(Component& c);
  void DestroyNow();
  void PurgeRemovedComponents();
  void UpdateTree(bool late);
  void KeepWalkList();
  void RenderTree(RenderContext& ctx);
  std::shared_ptr<GameObject> Detach();

  World* world_;
  std::string name_;
  RectTransform rect_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  GameObject* parent_ = nullptr;
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  // Children as they stood when the running update walk began, kept only once one changes.
  int walkDepth_ = 0;
  std::unique_ptr<std::vector<std::shared_ptr<GameObject>>> walkKids_;
};

// Safe reference to a component: null once its object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* c) : ptr_(c) {
    if (c) obj_ = c->gameObject().WeakRef();
  }
  T* get() const {
    auto o = obj_.lock();
    return o && !o->IsDestroyed() ? ptr_ : nullptr;
  }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  std::weak_ptr<GameObject> obj_;
  T* ptr_ = nullptr;
};

}  // namespace engine
