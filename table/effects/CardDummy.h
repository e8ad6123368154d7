#pragma once
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"

class b2Body;

namespace engine {
class Image;
class ObjectPooler;
}  // namespace engine

namespace table {

class PhysicsScene;
struct BounceMaterial;

// A trailing copy of a celebrating card's face: it waits still behind the card, then gets
// the card's push and follows the same path a moment later. Copies live in the object
// pool and go back to it when their card is gone.
class CardDummy : public engine::Cloneable<CardDummy> {
 public:
  static constexpr const char* kLayer = "Card";

  // Puts the copy into parent, first in drawing order, with the card's anchors, anchored
  // position, size and picture; its body is kinematic and still until AddForce.
  void Init(engine::GameObject& parent, const engine::GameObject& card, std::shared_ptr<engine::Sprite> picture,
            PhysicsScene& scene, const BounceMaterial& material, float gravityScale);
  // Behind its siblings, physics on, the push applied as an impulse.
  void AddForce(engine::Vec2 force);
  // Back under the pool, hidden, without a body.
  void Release();

  b2Body* Body() const { return _rb; }
  engine::Image* Picture() const { return _image; }
  const char* Layer() const { return kLayer; }

  // The pool's template: an inactive object with a picture and this component.
  static engine::GameObject* MakeTemplate(engine::GameObject& parent);
  // Adds the template to the pool; returns its pool index.
  static int AddPool(engine::ObjectPooler& pooler, int amount, bool expand);

 protected:
  void OnDestroy() override;

 private:
  b2Body* _rb = nullptr;
  engine::Image* _image = nullptr;
  PhysicsScene* scene_ = nullptr;
};

}  // namespace table
