// The desktop's folder is the disk: nothing to carry, nothing to refuse.
#include "engine/store/DataKeeper.h"

namespace engine::keeper {

void Written(const std::filesystem::path&) {}
bool Refused() { return false; }
ListenerId AddRefusedListener(std::function<void()>) { return 0; }
void RemoveRefusedListener(ListenerId) {}

}  // namespace engine::keeper
