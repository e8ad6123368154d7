#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "table/effects/CardPhysics.h"

namespace table {

class CardDummy;

// One card of the celebration: its object and the face picture its trails copy.
struct WinCard {
  engine::GameObject* card = nullptr;
  std::shared_ptr<engine::Sprite> face;
};

// Marks the object a launched card was moved into; gives its trails back to the pool
// when it stops being shown (so they never die with the board).
class WinCardContainer : public engine::Component {
 public:
  std::vector<engine::Ref<CardDummy>> dummies;
  engine::Ref<engine::Component> card;
  void ReleaseDummies();

 protected:
  void OnDisable() override { ReleaseDummies(); }
  void OnDestroy() override { ReleaseDummies(); }
};

// Links a launched card to its container: when the card alone is destroyed, the trails
// go back to the pool and the container goes too.
class WinCardLink : public engine::Component {
 public:
  engine::GameObject* container = nullptr;

 protected:
  void OnDestroy() override;
};

// The win celebration: the cards leave one after the other, 0.075 s apart, bounce on the
// floor and run off the sides of the screen, each trailed by three copies of its face.
// The deal sorts the cards (King first) and calls StartAnimation once the win is shown;
// the deal's own OnWin has already been raised and is never raised from here.
class CardsWinAnimation : public engine::Component {
 public:
  static constexpr float kLaunchInterval = 0.075f;  // seconds between two launched cards
  static constexpr float kTrailInterval = 0.05f;  // seconds between two trail copies
  static constexpr int kTrailCount = 3;

  BounceMaterial _bounceMaterial;
  int _poolIndex = 0;  // the trail copies' pool

  // Cards in launch order. Stops a celebration already running and starts over.
  void StartAnimation(std::vector<WinCard> cards);
  // Gives one card its container, physics and trails (what the card does when launched).
  void MakeItDynamic(engine::GameObject& card, std::shared_ptr<engine::Sprite> face);
  void Stop();

  bool IsRunning() const { return routine_.IsRunning(); }
  // Below -w/2 or past the screen width + w/2, w the card's width.
  bool IsOffScreen(const engine::GameObject& card) const;

  void SetRandom(engine::IRandom* random) { random_ = random ? random : &ownRandom_; }
  // The floor's height in canvas units (the bottom of the screen by default).
  void SetFloorY(float y);
  PhysicsScene& Physics();
  int LaunchedCount() const { return launched_; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine Run();
  engine::Routine Trail(std::size_t set);
  bool AllOffScreen() const;

  struct TrailSet {
    std::vector<engine::Ref<CardDummy>> dummies;
    engine::Vec2 force;
  };

  std::unique_ptr<PhysicsScene> physics_;
  float floorY_ = 0;
  engine::RoutineHandle routine_;
  std::vector<engine::RoutineHandle> trails_;
  std::vector<TrailSet> trailSets_;
  std::vector<WinCard> cards_;
  std::vector<std::weak_ptr<engine::GameObject>> flying_;
  engine::SeededRandom ownRandom_{0xC0FFEEull};
  engine::IRandom* random_ = &ownRandom_;
  int launched_ = 0;
};

}  // namespace table
