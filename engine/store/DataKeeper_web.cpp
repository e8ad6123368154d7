// The browser build's keeper is the page's (web/pre.js): the game tells it of each
// finished write, and it tells the game when the browser refuses the storage.
#include <emscripten.h>

#include <map>
#include <utility>

#include "engine/store/DataKeeper.h"

namespace engine::keeper {

namespace {
std::map<ListenerId, std::function<void()>>& Listeners() {
  static std::map<ListenerId, std::function<void()>> listeners;
  return listeners;
}
ListenerId gNextId = 1;
}  // namespace

void Written(const std::filesystem::path& file) {
  const std::string path = file.string();
  EM_ASM({ if (Module['klondikeKeeper']) Module['klondikeKeeper'].written(UTF8ToString($0)); }, path.c_str());
}

bool Refused() {
  return EM_ASM_INT({ return Module['klondikeKeeper'] && Module['klondikeKeeper'].refused() ? 1 : 0; }) != 0;
}

ListenerId AddRefusedListener(std::function<void()> refused) {
  Listeners().emplace(gNextId, std::move(refused));
  return gNextId++;
}

void RemoveRefusedListener(ListenerId id) { Listeners().erase(id); }

}  // namespace engine::keeper

// Called by the page when the browser refuses a copy of the folder.
extern "C" EMSCRIPTEN_KEEPALIVE void KlondikeStorageRefused() {
  auto listeners = engine::keeper::Listeners();  // a listener may remove itself
  for (auto& [id, refused] : listeners) refused();
}
