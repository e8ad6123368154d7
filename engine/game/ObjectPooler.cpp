/*
 * Keeps a pool of inactive copies for each template and hands out those not in use. itemsToPool,
 * pooledObjectsList and positions run in parallel, so one index selects the item, its copies and
 * the slot handed out last. A copy counts as free while it is inactive, and handing it out does
 * not activate it: until the caller does, a later call may return it again.
 */
#include "engine/game/ObjectPooler.h"

#include "engine/core/Log.h"

namespace engine {

void ObjectPooler::Awake() {
  // Starts after the pools that already exist, so a repeated call adds nothing.
  for (std::size_t i = pooledObjectsList.size(); i < itemsToPool.size(); ++i) Fill(i);
}

GameObject* ObjectPooler::MakeCopy(std::size_t item) {
  GameObject* tpl = itemsToPool[item].objectToPool;
  if (!tpl) return nullptr;
  GameObject* copy = tpl->Clone(&gameObject());
  copy->SetActive(false);
  return copy;
}

void ObjectPooler::Fill(std::size_t item) {
  std::vector<GameObject*> pool;
  for (int i = 0; i < itemsToPool[item].amountToPool; ++i)
    if (GameObject* o = MakeCopy(item)) pool.push_back(o);
  // Pushed even when a null template left it empty, to keep the lists parallel.
  pooledObjectsList.push_back(std::move(pool));
  positions.push_back(0);
}

GameObject* ObjectPooler::GetPooledObject(int index) {
  if (index < 0 || index >= static_cast<int>(pooledObjectsList.size())) {
    Log::Error("ObjectPooler: no pool at index " + std::to_string(index));
    return nullptr;
  }
  auto& pool = pooledObjectsList[index];
  const int n = static_cast<int>(pool.size());
  const int p = positions[index];
  // All n objects, in cyclic order starting after the one handed out last, so the last
  // one is examined too (it may have been returned already).
  for (int k = p + 1; k <= p + n; ++k) {
    // With n = 3 and p = 1, k runs 2, 3, 4 and visits slots 2, 0, 1. An empty pool never gets
    // here, so n is not 0.
    int at = k % n;
    GameObject* o = pool[at];
    if (o && !o->IsDestroyed() && !o->ActiveSelf()) {
      positions[index] = at;
      return o;
    }
  }
  if (itemsToPool[index].shouldExpand) {
    if (GameObject* o = MakeCopy(index)) {
      pool.push_back(o);
      return o;
    }
  }
  return nullptr;
}

const std::vector<GameObject*>* ObjectPooler::GetAllPooledObjects(int index) const {
  if (index < 0 || index >= static_cast<int>(pooledObjectsList.size())) {
    Log::Error("ObjectPooler: no pool at index " + std::to_string(index));
    return nullptr;
  }
  return &pooledObjectsList[index];
}

int ObjectPooler::AddObject(GameObject* objectTemplate, int amount, bool expand) {
  itemsToPool.emplace_back(objectTemplate, amount, expand);
  Fill(itemsToPool.size() - 1);
  return static_cast<int>(itemsToPool.size()) - 1;
}

}  // namespace engine
