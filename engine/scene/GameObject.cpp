/*
 * Keeps the object tree, fires the components' lifecycle callbacks and walks the tree to update
 * and draw it. Parents own their children through shared_ptr, while the link back up is a plain
 * pointer. Changes of parent or of the active flag end in RefreshActiveInHierarchy, which caches
 * whether an object is really active and fires Awake, OnEnable or OnDisable when that switches.
 * Callbacks may change the tree while it is being walked, so a removed component is only flagged
 * until PurgeRemovedComponents frees it. Sizes and transforms are not cached: they are worked out
 * up the parent chain on each call.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {

RectTransform& Component::rect() const { return owner_->rect(); }
World& Component::world() const { return owner_->world(); }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an inactive object only the flag changes; RefreshActiveInHierarchy reads it when the object
  // becomes active.
  if (!owner_ || !owner_->ActiveInHierarchy()) return;
  if (enabled)
    owner_->CallEnable(*this);
  else
    owner_->CallDisable(*this);
  owner_->world().MarkDirty();
}

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() {
  for (auto& c : components_) c->owner_ = this;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  // A clone arrives with its source's lifecycle flags copied: it starts afresh.
  c->owner_ = this;
  c->awoken_ = c->started_ = c->enabledCalled_ = c->destroyed_ = false;
  components_.push_back(std::move(c));
  // The reference survives Awake attaching further components: the vector may move its
  // unique_ptrs, but the component stays where it is.
  Component& ref = *components_.back();
  if (activeInHierarchy_) {
    ref.awoken_ = true;
    ref.Awake();
    // Awake may have disabled or removed this component or deactivated the object, so all three
    // are checked again.
    if (ref.enabled_ && !ref.destroyed_ && activeInHierarchy_) CallEnable(ref);
  }
  world_->MarkDirty();
}

void GameObject::RemoveComponent(Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == c; });
  if (it == components_.end()) return;
  // OnDisable runs before the destroyed flag is set and OnDestroy after it, the latter only for a
  // component that was awoken.
  if ((*it)->enabledCalled_) CallDisable(**it);
  (*it)->destroyed_ = true;
  if ((*it)->awoken_) (*it)->OnDestroy();
  // The component may be running right now (removing itself): it is freed at the end
  // of the frame; the destroyed flag hides it meanwhile.
  world_->componentsRemoved_ = true;
}

// Must not run during an update or render walk: erasing shifts the list under the walk's index and
// could free a component whose method is still running.
void GameObject::PurgeRemovedComponents() {
  std::erase_if(components_, [](auto& c) { return c->destroyed_; });
  for (auto& ch : children_) ch->PurgeRemovedComponents();
}

void GameObject::CallEnable(Component& c) {
  if (c.enabledCalled_ || c.destroyed_) return;
  // The flag is set before the callback, so an OnEnable that leads back here does not run twice.
  // CallDisable clears it first for the same reason, which keeps the two calls paired.
  c.enabledCalled_ = true;
  c.OnEnable();
}

void GameObject::CallDisable(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.OnDisable();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
  world_->MarkDirty();
}

void GameObject::RefreshActiveInHierarchy() {
  // Without a parent, only the world's root can count as active.
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (this == &world_->Root());
  bool now = activeSelf_ && parentActive && !destroyed_;
  // If this object's state did not change, its children's cannot have either, so the whole subtree
  // is skipped.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) {
    // Awake every component first, then enable: as components expect their siblings ready.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      // Fetched by index on each turn, because Awake may attach components and make the vector
      // reallocate.
      Component& c = *components_[i];
      if (!c.awoken_ && !c.destroyed_) {
        c.awoken_ = true;
        c.Awake();
      }
    }
    for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i)
      if (components_[i]->enabled_) CallEnable(*components_[i]);
  } else {
    for (std::size_t i = 0; i < components_.size(); ++i) CallDisable(*components_[i]);
  }
  // The copy keeps the children alive and the loop steady while their callbacks move or detach
  // objects.
  auto kids = children_;
  for (auto& ch : kids) ch->RefreshActiveInHierarchy();
}

GameObject* GameObject::CreateChild(std::string name) { return world_->CreateObject(std::move(name), this); }

// The returned pointer may be the last owner, so dropping it frees the object. The cached active
// state is left as it was; whoever links the object again must refresh it, as SetParent does.
std::shared_ptr<GameObject> GameObject::Detach() {
  std::shared_ptr<GameObject> self;
  if (parent_) {
    parent_->KeepWalkList();
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
    if (it != sib.end()) {
      self = *it;
      sib.erase(it);
    }
  }
  parent_ = nullptr;
  return self;
}

void GameObject::SetParent(GameObject* parent, int siblingIndex) {
  if (parent == nullptr) parent = &world_->Root();
  // A cycle would make the walks up parent_, such as LocalToWorld, run forever.
  if (parent == this || parent->IsDescendantOf(this)) {
    Log::Error("SetParent would make " + name_ + " its own ancestor; ignored");
    return;
  }
  std::shared_ptr<GameObject> self = parent_ ? Detach() : shared_from_this();
  if (!self) self = shared_from_this();
  parent->KeepWalkList();
  auto& sib = parent->children_;
  // The index counts positions after the object has left its old place. Moving A to index 2 within
  // A, B, C leaves B, C and then gives B, C, A. A negative or too large index appends.
  if (siblingIndex < 0 || siblingIndex > static_cast<int>(sib.size()))
    sib.push_back(self);
  else
    sib.insert(sib.begin() + siblingIndex, self);
  parent_ = parent;
  // The state is compared only after the new link is made, so a move between two active parents
  // fires no callbacks.
  RefreshActiveInHierarchy();
  world_->MarkDirty();
}

GameObject* GameObject::Child(int i) const {
  if (i < 0 || i >= static_cast<int>(children_.size())) return nullptr;
  return children_[i].get();
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (auto& ch : children_)
    if (ch->name_ == name && !ch->destroyed_) return ch.get();
  return nullptr;
}

// A slash separates names that may lie at any depth below one another: "panel/icon" finds an icon
// anywhere under the panel. Only the first match for "panel" is searched; there is no return to a
// second one.
GameObject* GameObject::FindDescendant(std::string_view path) const {
  if (auto slash = path.find('/'); slash != std::string_view::npos) {
    GameObject* first = FindDescendant(path.substr(0, slash));
    return first ? first->FindDescendant(path.substr(slash + 1)) : nullptr;
  }
  // Direct children win over deeper ones; after that each child's subtree is searched in sibling
  // order.
  if (auto* direct = FindChild(path)) return direct;
  for (auto& ch : children_)
    if (auto* found = ch->FindDescendant(path)) return found;
  return nullptr;
}

int GameObject::SiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  for (std::size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  int cur = SiblingIndex();
  if (cur < 0) return;
  parent_->KeepWalkList();
  auto self = sib[cur];
  sib.erase(sib.begin() + cur);
  // Clamped after the erase, when the list is one shorter. With four children SetAsLastSibling
  // passes 4, three remain, and 3 is the end.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, self);
  world_->MarkDirty();
}

void GameObject::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

bool GameObject::IsDescendantOf(const GameObject* ancestor) const {
  for (const GameObject* o = parent_; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

Vec2 GameObject::Size() const {
  // The root ends the recursion: its sizeDelta is its size outright, while below it the size
  // depends on the parent's.
  if (!parent_) return rect_.sizeDelta;
  return rect_.Size(parent_->Size());
}

Rect GameObject::LocalRect() const {
  Vec2 s = Size();
  // The local origin is the pivot: a 100 by 40 object with pivot (0.5, 0.5) spans x from -50 to 50
  // and y from -20 to 20.
  return Rect{-rect_.pivot.x * s.x, -rect_.pivot.y * s.y, s.x, s.y};
}

Affine2D GameObject::LocalToParent() const {
  Vec2 origin = parent_ ? rect_.LocalOrigin(parent_->Size(), parent_->rect_.pivot) : rect_.anchoredPosition;
  // The rightmost map applies first: scale, then rotation, both about the pivot, then the move
  // into the parent's space.
  return Affine2D::Translation(origin) * Affine2D::Rotation(rect_.localRotation) *
         Affine2D::Scaling(rect_.localScale);
}

Affine2D GameObject::LocalToWorld() const {
  Affine2D m = LocalToParent();
  for (const GameObject* o = parent_; o; o = o->parent_) m = o->LocalToParent() * m;
  return m;
}

void GameObject::SetWorldPosition(Vec2 worldPoint) {
  Vec2 current = WorldPosition();
  Affine2D parentMap = parent_ ? parent_->LocalToWorld() : Affine2D{};
  // Converting the remaining distance instead of the point leaves anchors and pivot out of it.
  // Under a parent scaled by 2, a gap of 10 world units adds 5 to anchoredPosition.
  Vec2 deltaLocal = parentMap.Inverse().ApplyVector(worldPoint - current);
  rect_.anchoredPosition += deltaLocal;
  world_->MarkDirty();
}

bool GameObject::ContainsWorldPoint(Vec2 worldPoint) const {
  Affine2D m = LocalToWorld();
  // Scaled to nothing (a hidden pose): it covers no point.
  if (std::fabs(m.a * m.d - m.b * m.c) < 1e-9f) return false;
  // Testing in local space lets a plain rectangle check serve rotated and scaled objects too.
  Vec2 local = m.Inverse().Apply(worldPoint);
  return LocalRect().Contains(local);
}

namespace {
GameObject* CloneTree(const GameObject& src, GameObject* parent,
                      std::unordered_map<const GameObject*, GameObject*>& map,
                      std::vector<std::pair<Component*, GameObject*>>& cloned) {
  GameObject* copy = src.world().CreateObject(src.Name(), parent);
  // Built inactive so components wake with their whole subtree in place.
  copy->SetActive(false);
  copy->rect() = src.rect();
  map[&src] = copy;
  for (auto& c : src.Components()) {
    if (auto cc = c->Clone()) {
      cc->SetEnabled(c->Enabled());
      Component* raw = cc.get();
      copy->AddComponentPtr(std::move(cc));
      cloned.push_back({raw, copy});
    }
  }
  for (auto& ch : src.Children()) CloneTree(*ch, copy, map, cloned);
  return copy;
}
}  // namespace

void GameObject::AddComponentPtr(std::unique_ptr<Component> c) { Attach(std::move(c)); }

GameObject* GameObject::Clone(GameObject* parent) const {
  std::unordered_map<const GameObject*, GameObject*> map;
  std::vector<std::pair<Component*, GameObject*>> cloned;
  GameObject* root = CloneTree(*this, parent, map, cloned);
  auto remap = [&](const GameObject* o) -> GameObject* {
    auto it = map.find(o);
    // References into the cloned subtree move to the copies; those to objects outside it keep
    // pointing at the originals.
    return it == map.end() ? const_cast<GameObject*>(o) : it->second;
  };
  // Runs once the whole tree is mapped, so a reference to an object cloned later also resolves.
  for (auto& [c, obj] : cloned) c->OnCloned(remap);
  // Children keep the source's active flags; the root takes the source's own.
  for (auto& [src, copy] : map)
    if (copy != root) copy->SetActive(src->ActiveSelf());
  // Comes last: while the root is inactive, the flags set above wake nothing, so the map's
  // arbitrary order does not matter. This call then wakes the subtree from the top down.
  root->SetActive(activeSelf_);
  return root;
}

void GameObject::DestroyNow() {
  auto kids = children_;
  for (auto& ch : kids) ch->DestroyNow();
  for (auto& c : components_) {
    if (c->destroyed_) continue;
    // Flagged before OnDestroy, so the component already counts as gone to the code its callback
    // reaches.
    c->destroyed_ = true;
    if (c->awoken_) c->OnDestroy();
  }
  destroyed_ = true;
}

void GameObject::UpdateTree(bool late) {
  if (!activeInHierarchy_) return;
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // Checked on each turn, because an earlier component's update may have deactivated the object
    // or removed a later component.
    if (!c->enabled_ || c->destroyed_ || !activeInHierarchy_) continue;
    if (!late) {
      if (!c->started_) {
        c->started_ = true;
        c->Start();
        // Start may have disabled or removed the component, in which case its first Update is
        // skipped.
        if (!c->IsActiveAndEnabled()) continue;
      }
      c->Update();
    } else if (c->started_) {
      // A component that has not started yet, such as one attached after this frame's update,
      // waits for its first Update.
      c->LateUpdate();
    }
  }
  // Walks the live list; a change to it mid-walk first keeps a copy (KeepWalkList), and the walk
  // goes on over that copy, so it still visits the children as they stood when it began.
  ++walkDepth_;
  for (std::size_t i = 0;; ++i) {
    // Chosen anew on each turn, since the copy may appear between two children. It also holds the
    // shared_ptrs that keep a detached child alive until the walk ends.
    const auto& kids = walkKids_ ? *walkKids_ : children_;
    if (i >= kids.size()) break;
    GameObject* ch = kids[i].get();
    if (!ch->destroyed_) ch->UpdateTree(late);
  }
  if (--walkDepth_ == 0) walkKids_.reset();
}

void GameObject::KeepWalkList() {
  // Only the first change in a walk copies. If A detaches B from A, B, C, the copy still has all
  // three and the walk reaches B next.
  if (walkDepth_ > 0 && !walkKids_) walkKids_ = std::make_unique<std::vector<std::shared_ptr<GameObject>>>(children_);
}

void GameObject::RenderTree(RenderContext& ctx) {
  if (!activeInHierarchy_) return;
  for (auto& c : components_)
    if (c->enabled_ && !c->destroyed_) c->Render(ctx);
  for (auto& ch : children_) ch->RenderTree(ctx);
  // The reverse order lets components nest like brackets: with two, Render runs 1, 2 and this runs
  // 2, 1, so opacity pushed in Render is popped in matching order.
  for (auto it = components_.rbegin(); it != components_.rend(); ++it)
    if ((*it)->enabled_ && !(*it)->destroyed_) (*it)->AfterChildrenRender(ctx);
}

}  // namespace engine
