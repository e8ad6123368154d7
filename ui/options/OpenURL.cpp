#include "ui/options/OpenURL.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace ui {

bool OpenURL::OpenLink() {
  if (_url.empty()) {
    engine::Log::Error("URL link is empty!");
    return false;
  }
  engine::IBrowser* browser = _browser ? _browser : world().Resolve<engine::IBrowser>();
  if (!browser) {
    engine::Log::Error("OpenURL: no browser to open " + _url);
    return false;
  }
  return browser->Open(_url);
}

}  // namespace ui
