#pragma once
#include <vector>

#include "engine/scene/World.h"

namespace engine {

// Pools of inactive copies of template objects, handed out round-robin.
class ObjectPooler : public MonoSingleton<ObjectPooler> {
 public:
  static constexpr const char* kTypeName = "ObjectPooler";

  struct ObjectPoolItem {
    GameObject* objectToPool = nullptr;
    int amountToPool = 2;
    bool shouldExpand = false;
    ObjectPoolItem(GameObject* tpl, int amount, bool expand)
        : objectToPool(tpl), amountToPool(amount < 2 ? 2 : amount), shouldExpand(expand) {}
  };

  std::vector<ObjectPoolItem> itemsToPool;

  // An inactive object of item `index`, or null (every object busy and no expansion, or
  // an index out of range).
  GameObject* GetPooledObject(int index);
  const std::vector<GameObject*>* GetAllPooledObjects(int index) const;
  int AddObject(GameObject* objectTemplate, int amount, bool expand);

 protected:
  void Awake() override;

 private:
  void Fill(std::size_t item);
  GameObject* MakeCopy(std::size_t item);
  std::vector<std::vector<GameObject*>> pooledObjectsList;
  std::vector<int> positions;
};

}  // namespace engine
