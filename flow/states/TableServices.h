#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/World.h"

namespace flow {

// The table's events heard by the game's services: the card sounds and the hint
// analytics. Held by the state that plays a deal; the subscriptions end with it.
class TableServices {
 public:
  explicit TableServices(engine::World& world);

 private:
  std::vector<engine::Subscription> subscriptions_;
};

}  // namespace flow
