/*
 * Lays a pooled picture over a card with a still body of its own, and later launches it with the
 * card's push. Init stores the scene and the body, AddForce does nothing without them, and Release
 * clears both before the object goes back under the pool. The scene owns the body, so it is
 * removed there before the pointer is dropped.
 */
#include "table/effects/CardDummy.h"

#include "engine/core/Log.h"
#include "engine/game/ObjectPooler.h"
#include "engine/ui/Graphic.h"
#include "table/effects/CardPhysics.h"

namespace table {

void CardDummy::Init(engine::GameObject& parent, const engine::GameObject& card, std::shared_ptr<engine::Sprite> picture,
                     PhysicsScene& scene, const BounceMaterial& material, float gravityScale) {
  engine::GameObject& self = gameObject();
  self.SetParent(&parent, 0);
  const engine::RectTransform& src = card.rect();
  engine::RectTransform& r = self.rect();
  r.anchorMin = src.anchorMin;
  r.anchorMax = src.anchorMax;
  r.pivot = src.pivot;
  r.sizeDelta = src.sizeDelta;
  r.anchoredPosition = src.anchoredPosition;
  r.localRotation = src.localRotation;
  r.localScale = src.localScale;
  // A pooled clone copied the template's pointers; look the picture up on this object.
  _image = self.GetComponent<engine::Image>();
  if (!_image) _image = &self.AddComponent<engine::Image>();
  _image->SetSprite(std::move(picture));
  _image->raycastTarget = false;
  // A copy set up again without a Release still has its old body; two bodies would then move one
  // object.
  if (scene_ && _rb) scene_->RemoveBody(_rb);
  scene_ = &scene;
  PhysicsScene::BodyDef def;
  def.center = card.WorldPosition();
  def.size = WorldSizeOf(card);
  def.material = material;
  def.gravityScale = gravityScale;
  def.kinematic = true;
  _rb = scene.AddBox(self, def);
  self.SetActive(true);
}

void CardDummy::AddForce(engine::Vec2 force) {
  if (!scene_ || !_rb) return;
  // Each pushed copy goes behind the ones pushed before it, so the trail is drawn with the latest
  // copy at the very back.
  gameObject().SetAsFirstSibling();
  // The switch must come before the push: SetKinematic zeroes the velocity, and Box2D ignores
  // impulses on a body that is not dynamic.
  scene_->SetKinematic(_rb, false);
  scene_->ApplyImpulse(_rb, force);
}

void CardDummy::Release() {
  if (scene_ && _rb) scene_->RemoveBody(_rb);
  _rb = nullptr;
  scene_ = nullptr;
  engine::GameObject& self = gameObject();
  self.SetActive(false);
  // Without a live pool the copy just stays hidden under its present parent.
  if (engine::ObjectPooler* pool = engine::ObjectPooler::Existing(); pool && !pool->gameObject().IsDestroyed())
    self.SetParent(&pool->gameObject());
}

void CardDummy::OnDestroy() {
  if (scene_ && _rb) scene_->RemoveBody(_rb);
  _rb = nullptr;
  scene_ = nullptr;
}

engine::GameObject* CardDummy::MakeTemplate(engine::GameObject& parent) {
  engine::GameObject* tpl = parent.CreateChild("CardDummy");
  tpl->SetActive(false);
  auto& image = tpl->AddComponent<engine::Image>();
  image.raycastTarget = false;
  tpl->AddComponent<CardDummy>();
  return tpl;
}

int CardDummy::AddPool(engine::ObjectPooler& pooler, int amount, bool expand) {
  engine::GameObject* tpl = MakeTemplate(pooler.gameObject());
  return pooler.AddObject(tpl, amount, expand);
}

}  // namespace table
