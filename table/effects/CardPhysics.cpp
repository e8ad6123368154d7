/*
 * Runs a small Box2D world in which card boxes fall onto and bounce off one static floor. AddBox
 * ties a body to a game object, and Step advances the world and copies the positions of dynamic
 * bodies back to their objects. The scene owns the bodies and holds the objects weakly, so an
 * object may vanish at any time and Step then drops its body. CardPhysics uses this to launch one
 * card with a random push to alternating sides.
 */
#include "table/effects/CardPhysics.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/Log.h"

namespace table {
namespace {

// Box2D lets two fixtures touch only if each one's mask contains the other's category. Cards mask
// the floor alone, so they pass through each other.
constexpr std::uint16_t kFloorCategory = 0x0001;
constexpr std::uint16_t kCardCategory = 0x0002;  // the "Card" layer

b2Vec2 ToMeters(engine::Vec2 v) { return {v.x / PhysicsScene::kUnitsPerMeter, v.y / PhysicsScene::kUnitsPerMeter}; }
engine::Vec2 ToUnits(b2Vec2 v) { return {v.x * PhysicsScene::kUnitsPerMeter, v.y * PhysicsScene::kUnitsPerMeter}; }

}  // namespace

int CardPhysics::_dir = -1;

// Gravity is converted to metres: -9.81 / 100 = -0.0981. A card's gravity scale of 200 makes that
// -19.62 m/s², or -1962 canvas units/s².
PhysicsScene::PhysicsScene(float floorY)
    : world_(std::make_unique<b2World>(b2Vec2(0, kBaseGravity / kUnitsPerMeter))), floorY_(floorY) {
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position = ToMeters({0, floorY});
  b2Body* floor = world_->CreateBody(&def);
  b2PolygonShape box;
  // 2000 m wide, 1 m thick, its top at floorY.
  box.SetAsBox(1000.0f, 0.5f, b2Vec2(0, -0.5f), 0);
  b2FixtureDef fd;
  fd.shape = &box;
  fd.friction = 0;
  fd.filter.categoryBits = kFloorCategory;
  fd.filter.maskBits = kCardCategory;
  floor->CreateFixture(&fd);
}

PhysicsScene::~PhysicsScene() = default;

b2Body* PhysicsScene::AddBox(engine::GameObject& obj, const BodyDef& d) {
  b2BodyDef def;
  def.type = d.kinematic ? b2_kinematicBody : b2_dynamicBody;
  def.position = ToMeters(d.center);
  def.fixedRotation = true;
  def.bullet = true;  // continuous collision: a fast fall never tunnels through the floor
  def.gravityScale = d.gravityScale;
  b2Body* body = world_->CreateBody(&def);
  b2PolygonShape box;
  b2Vec2 half = ToMeters(d.size * 0.5f);
  // Half extents are kept at 0.01 m (1 canvas unit) or more, because an object of zero size would
  // give Box2D a degenerate polygon.
  box.SetAsBox(std::max(half.x, 0.01f), std::max(half.y, 0.01f));
  b2FixtureDef fd;
  fd.shape = &box;
  fd.density = 1;
  fd.friction = d.material.friction;
  fd.restitution = d.material.bounciness;
  fd.filter.categoryBits = kCardCategory;
  fd.filter.maskBits = kFloorCategory;
  body->CreateFixture(&fd);
  // A body of one kilogram whatever its size, so the pushes are the velocities they name.
  b2MassData mass{1.0f, b2Vec2(0, 0), 0.0f};
  body->SetMassData(&mass);
  // The weak reference lets Step notice a destroyed object without keeping it alive.
  links_.push_back({body, obj.WeakRef()});
  return body;
}

// The body is looked up by address and not dereferenced until found, so null or a body no longer
// in links_ is ignored.
void PhysicsScene::RemoveBody(b2Body* body) {
  if (!body) return;
  auto it = std::find_if(links_.begin(), links_.end(), [&](const Link& l) { return l.body == body; });
  if (it == links_.end()) return;
  links_.erase(it);
  world_->DestroyBody(body);
}

void PhysicsScene::SetKinematic(b2Body* body, bool kinematic) {
  if (!body) return;
  body->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
  if (!kinematic) {
    // SetType recomputes the mass from density and area, so the one kilogram must be set again. A
    // box of 150 x 200 units would otherwise weigh 1.5 x 2 = 3 kg and leave at a third of the
    // intended speed.
    b2MassData mass{1.0f, b2Vec2(0, 0), 0.0f};
    body->SetMassData(&mass);
  }
  // The body starts from rest in either mode, so an impulse has to follow this call, not precede
  // it.
  body->SetLinearVelocity(b2Vec2(0, 0));
  body->SetAwake(true);
}

void PhysicsScene::ApplyImpulse(b2Body* body, engine::Vec2 impulse) {
  if (body) body->ApplyLinearImpulseToCenter(ToMeters(impulse), true);
}

engine::Vec2 PhysicsScene::Position(const b2Body* body) const { return body ? ToUnits(body->GetPosition()) : engine::Vec2{}; }
engine::Vec2 PhysicsScene::Velocity(const b2Body* body) const {
  return body ? ToUnits(body->GetLinearVelocity()) : engine::Vec2{};
}

void PhysicsScene::Step(float seconds) {
  // Written as a negation so that NaN is rejected along with zero and negative times.
  if (!(seconds > 0)) return;
  world_->Step(seconds, 8, 3);
  // The index moves on only when nothing was erased; otherwise the link that slid into place i
  // would be skipped.
  for (std::size_t i = 0; i < links_.size();) {
    auto obj = links_[i].obj.lock();
    if (!obj || obj->IsDestroyed()) {
      world_->DestroyBody(links_[i].body);
      links_.erase(links_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Kinematic bodies don't write back, so a waiting trail copy keeps the position its layout
    // gave it.
    if (links_[i].body->GetType() == b2_dynamicBody) obj->SetWorldPosition(ToUnits(links_[i].body->GetPosition()));
    ++i;
  }
}

// Measures after scaling; the absolute values keep a mirrored object positive, so a width of 100
// at scale -0.5 gives 50.
engine::Vec2 WorldSizeOf(const engine::GameObject& obj) {
  engine::Affine2D m = obj.LocalToWorld();
  engine::Vec2 s = obj.Size();
  return {std::abs(m.ApplyVector({s.x, 0}).x), std::abs(m.ApplyVector({0, s.y}).y)};
}

// Uses the middle of the local rectangle, which differs from the pivot's position when the pivot
// is off centre.
engine::Vec2 WorldCenterOf(const engine::GameObject& obj) {
  engine::Rect r = obj.LocalRect();
  return obj.LocalToWorld().Apply({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
}

// On success force receives the push so that the caller can repeat it for the trails; if a body
// already exists, force is left untouched.
b2Body* CardPhysics::Init(PhysicsScene& scene, const BounceMaterial& material, engine::Vec2& force,
                          engine::IRandom& random) {
  if (body_) {
    engine::Log::Warn("CardPhysics: " + gameObject().Name() + " already has a body");
    return body_;
  }
  scene_ = &scene;
  PhysicsScene::BodyDef def;
  def.center = gameObject().WorldPosition();
  def.size = WorldSizeOf(gameObject());
  def.material = material;
  def.gravityScale = kGravityScale;
  body_ = scene.AddBox(gameObject(), def);
  // Flipped before use: from -1 the first launch gets +1. With v = 320 and u = 380 that card's
  // push is (320, 380), and the next card goes left.
  _dir = -_dir;
  float u = random.Range(kForceMin, kForceMax);
  float v = random.Range(kForceMin, kForceMax);
  force = {v * static_cast<float>(_dir), u};
  scene.ApplyImpulse(body_, force);
  return body_;
}

void CardPhysics::OnDestroy() {
  // The scene drops bodies of destroyed objects itself; nothing to free twice here.
  body_ = nullptr;
  scene_ = nullptr;
}

}  // namespace table
