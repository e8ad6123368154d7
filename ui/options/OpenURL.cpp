/*
 * Passes the link to a browser, then reports the result on an optional label that Update hides
 * again after a countdown.
 */
#include "ui/options/OpenURL.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "ui/localization/Localization.h"

namespace ui {

bool OpenURL::OpenLink() {
  const bool opened = Open();
  ShowNotice(opened);
  return opened;
}

bool OpenURL::Open() {
  if (_url.empty()) {
    engine::Log::Error("URL link is empty!");
    return false;
  }
  // A browser set on the component wins over the world's.
  engine::IBrowser* browser = _browser ? _browser : world().Resolve<engine::IBrowser>();
  if (!browser) {
    engine::Log::Error("OpenURL: no browser to open " + _url);
    return false;
  }
  return browser->Open(_url);
}

void OpenURL::ShowNotice(bool opened) {
  if (!_notice) return;
  if (auto* text = _notice->GetComponent<LocalizedText>()) text->SetKey(opened ? kOpenedKey : kFailedKey);
  _notice->SetActive(true);
  // Another tap during the notice starts the full three seconds again.
  noticeLeft_ = kNoticeSeconds;
}

void OpenURL::Update() {
  // At zero no countdown runs, so the label is hidden once and not every frame.
  if (noticeLeft_ <= 0) return;
  noticeLeft_ -= world().Time().DeltaSeconds();
  if (noticeLeft_ <= 0 && _notice) _notice->SetActive(false);
}

// A notice left over from the last visit would be stale.
void OpenURL::OnDisable() {
  noticeLeft_ = 0;
  if (_notice) _notice->SetActive(false);
}

}  // namespace ui
