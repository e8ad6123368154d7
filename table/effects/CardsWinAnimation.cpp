/*
 * Launches the winning cards one by one and keeps the physics running while bodies exist.
 * StartAnimation starts Run, which hands each card to MakeItDynamic; that wraps the card in a
 * container, pushes it and starts a Trail routine that sends the pooled copies after it with the
 * same force. Update steps the scene independently of those routines. Run ends once the launched
 * cards are past the sides or gone, while the copies return to the pool through the container and
 * link components.
 */
#include "table/effects/CardsWinAnimation.h"

#include "engine/core/Log.h"
#include "engine/game/ObjectPooler.h"
#include "engine/scene/World.h"
#include "table/effects/CardDummy.h"

namespace table {

void WinCardContainer::ReleaseDummies() {
  // The list is emptied before the copies are released, so the second call, from OnDestroy after
  // OnDisable, finds nothing to do.
  auto list = std::move(dummies);
  dummies.clear();
  for (auto& d : list)
    if (CardDummy* dummy = d.get()) dummy->Release();
}

void WinCardLink::OnDestroy() {
  engine::GameObject* c = container;
  container = nullptr;
  // Still inside the container: the container itself is going, it releases the trails.
  if (!c || c->IsDestroyed() || gameObject().Parent() == c) return;
  // The copies go back to the pool before the container is destroyed, or they would be destroyed
  // as its children.
  if (auto* holder = c->GetComponent<WinCardContainer>()) holder->ReleaseDummies();
  world().Destroy(c);
}

PhysicsScene& CardsWinAnimation::Physics() {
  if (!physics_) physics_ = std::make_unique<PhysicsScene>(floorY_);
  return *physics_;
}

// The floor is fixed when the scene is built, so a new height needs a new scene. While bodies
// exist the current scene and its floor stay, and the height is only stored.
void CardsWinAnimation::SetFloorY(float y) {
  floorY_ = y;
  if (physics_ && physics_->BodyCount() == 0) physics_.reset();
}

// Depends on the body count alone, so cards already in flight keep moving after Stop or after Run
// has ended.
void CardsWinAnimation::Update() {
  if (physics_ && physics_->BodyCount() > 0) {
    physics_->Step(world().Time().DeltaSeconds());
    world().MarkDirty();
  }
}

// Cancels pending launches and pushes but leaves launched cards, their bodies and containers as
// they are. The routines stop before trailSets_ is cleared because Trail indexes into it.
void CardsWinAnimation::Stop() {
  routine_.Stop();
  for (auto& t : trails_) t.Stop();
  trails_.clear();
  trailSets_.clear();
}

void CardsWinAnimation::OnDestroy() { Stop(); }

// Only the sides count, not the height. For a 140 unit card on a 1920 canvas, x must be below -70
// or above 1990.
bool CardsWinAnimation::IsOffScreen(const engine::GameObject& card) const {
  float w = WorldSizeOf(card).x;
  float x = card.WorldPosition().x;
  return x < -w / 2 || x > world().CanvasSize().x + w / 2;
}

void CardsWinAnimation::StartAnimation(std::vector<WinCard> cards) {
  // Run reads cards_ in place, so the old routine must be stopped before the list is replaced.
  Stop();
  launched_ = 0;
  cards_ = std::move(cards);
  flying_.clear();
  routine_ = world().Routines().Start(Run());
}

// Destroyed cards count as gone, and an empty list gives true, so a run without live cards can
// end.
bool CardsWinAnimation::AllOffScreen() const {
  for (auto& w : flying_) {
    auto c = w.lock();
    if (c && !c->IsDestroyed() && !IsOffScreen(*c)) return false;
  }
  return true;
}

// The cards live in members rather than in the coroutine frame: g++ 12 mishandles the
// destruction of non-trivial frame locals when a suspended routine is stopped.
engine::Routine CardsWinAnimation::Run() {
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    // The wait comes before the null check, so a missing card still uses up its interval. The last
    // of 52 cards leaves after about 51 x 0.075 = 3.8 s.
    if (i > 0) co_await engine::WaitSeconds(kLaunchInterval);
    engine::GameObject* card = cards_[i].card;
    if (!card || card->IsDestroyed()) continue;
    MakeItDynamic(*card, cards_[i].face);
    flying_.push_back(card->WeakRef());
  }
  co_await engine::WaitUntil([this] { return AllOffScreen(); });
  engine::Log::Info("cards win animation ended");
}

void CardsWinAnimation::MakeItDynamic(engine::GameObject& card, std::shared_ptr<engine::Sprite> face) {
  if (card.GetComponent<CardPhysics>()) {
    engine::Log::Warn("CardsWinAnimation: " + card.Name() + " is already launched");
    return;
  }
  engine::GameObject* parent = card.Parent();
  // Read while the card is still in its old parent, so the container takes the same place in the
  // drawing order.
  int index = card.SiblingIndex();
  engine::GameObject* container = world().CreateObject(card.Name() + "_container", parent);
  container->SetSiblingIndex(index);
  // Spans the parent with its pivot, so the card keeps its anchors and position inside.
  container->rect().Stretch();
  if (parent) container->rect().pivot = parent->rect().pivot;
  auto& holder = container->AddComponent<WinCardContainer>();
  card.SetParent(container);

  auto& physics = card.AddComponent<CardPhysics>();
  card.AddComponent<WinCardLink>().container = container;
  holder.card = &physics;
  engine::Vec2 force;
  physics.Init(Physics(), _bounceMaterial, force, *random_);
  ++launched_;

  std::vector<engine::Ref<CardDummy>> dummies;
  engine::ObjectPooler& pool = engine::ObjectPooler::Instance();
  for (int i = 0; i < kTrailCount; ++i) {
    engine::GameObject* obj = pool.GetPooledObject(_poolIndex);
    CardDummy* dummy = obj ? obj->GetComponent<CardDummy>() : nullptr;
    if (!dummy) {
      engine::Log::Warn("CardsWinAnimation: no free trail copy for " + card.Name());
      break;
    }
    // The copies take the card's place at launch, before the next physics step, so the same force
    // sends them along the same path.
    dummy->Init(*container, card, face, Physics(), _bounceMaterial, CardPhysics::kGravityScale);
    dummies.push_back(dummy);
  }
  // The holder needs its own copy of the list, because the original is moved into trailSets_
  // below.
  holder.dummies = dummies;
  if (!dummies.empty()) {
    trailSets_.push_back({std::move(dummies), force});
    // Trail gets an index, not a reference: later launches grow trailSets_ and may move its
    // elements.
    trails_.push_back(world().Routines().Start(Trail(trailSets_.size() - 1)));
  }
}

// Copies start about 0.05, 0.10 and 0.15 s after the card. The bounds are checked again after each
// wait, and a copy released meanwhile has no body and is skipped.
engine::Routine CardsWinAnimation::Trail(std::size_t set) {
  for (std::size_t k = 0; k < kTrailCount; ++k) {
    co_await engine::WaitSeconds(kTrailInterval);
    if (set >= trailSets_.size() || k >= trailSets_[set].dummies.size()) co_return;
    if (CardDummy* dummy = trailSets_[set].dummies[k].get(); dummy && dummy->Body())
      dummy->AddForce(trailSets_[set].force);
  }
}

}  // namespace table
