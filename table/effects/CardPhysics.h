#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"

class b2World;
class b2Body;

namespace table {

// The bounce of the celebration's cards on the floor.
struct BounceMaterial {
  float friction = 0.0f;
  float bounciness = 0.78f;
};

// The physics of the win celebration, in canvas units (y up). Box2D works in metres, so
// positions and impulses are divided by kUnitsPerMeter on the way in; the base gravity
// is the usual 9.81 units/s², which the cards scale up as a canvas of pixels needs.
// A static floor spans the canvas bottom and far past both sides; the cards collide with
// it only, never with each other, and leave the screen sideways.
class PhysicsScene {
 public:
  static constexpr float kUnitsPerMeter = 100.0f;
  static constexpr float kBaseGravity = -9.81f;

  explicit PhysicsScene(float floorY = 0.0f);
  ~PhysicsScene();
  PhysicsScene(const PhysicsScene&) = delete;
  PhysicsScene& operator=(const PhysicsScene&) = delete;

  struct BodyDef {
    engine::Vec2 center;  // canvas units
    engine::Vec2 size;
    BounceMaterial material;
    float gravityScale = 1;
    bool kinematic = false;
  };
  // A box body following obj: after every Step obj's pivot is put at the body's centre.
  b2Body* AddBox(engine::GameObject& obj, const BodyDef& def);
  void RemoveBody(b2Body* body);
  void SetKinematic(b2Body* body, bool kinematic);
  void ApplyImpulse(b2Body* body, engine::Vec2 impulse);  // canvas units x kg / s
  engine::Vec2 Position(const b2Body* body) const;         // canvas units
  engine::Vec2 Velocity(const b2Body* body) const;         // canvas units / s

  void Step(float seconds);
  int BodyCount() const { return static_cast<int>(links_.size()); }
  float FloorY() const { return floorY_; }

 private:
  struct Link {
    b2Body* body;
    std::weak_ptr<engine::GameObject> obj;
  };
  std::unique_ptr<b2World> world_;
  std::vector<Link> links_;
  float floorY_;
};

// Physics of one celebrating card: a box of the card's size, rotation frozen, continuous
// collision, gravity scale 200, and an upward push to the side. The side alternates for
// as long as the program runs, the first card launched going right.
class CardPhysics : public engine::Component {
 public:
  static constexpr float kGravityScale = 200.0f;
  static constexpr float kForceMin = 300.0f;
  static constexpr float kForceMax = 400.0f;

  // force = (v x dir, u) with u, v uniform in [300, 400]; applied as an impulse.
  b2Body* Init(PhysicsScene& scene, const BounceMaterial& material, engine::Vec2& force, engine::IRandom& random);
  b2Body* Body() const { return body_; }

  static int Direction() { return _dir; }
  // Tests start each case from the program's first launch.
  static void ResetDirection() { _dir = -1; }

 protected:
  void OnDestroy() override;

 private:
  static int _dir;
  PhysicsScene* scene_ = nullptr;
  b2Body* body_ = nullptr;
};

// Size and centre of an object in canvas units.
engine::Vec2 WorldSizeOf(const engine::GameObject& obj);
engine::Vec2 WorldCenterOf(const engine::GameObject& obj);

}  // namespace table
