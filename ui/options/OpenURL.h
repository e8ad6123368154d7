#pragma once
#include <string>

#include "engine/platform/Browser.h"
#include "engine/scene/GameObject.h"

namespace ui {

// A link control: opens its one address in the system browser.
class OpenURL : public engine::Component {
 public:
  static constexpr const char* kPlaceholderUrl = "https://example.com/privacy-policy";

  explicit OpenURL(std::string url = kPlaceholderUrl, engine::IBrowser* browser = nullptr)
      : _url(std::move(url)), _browser(browser) {}

  static constexpr float kNoticeSeconds = 3.0f;
  static constexpr const char* kOpenedKey = "common.link_opened";
  static constexpr const char* kFailedKey = "common.link_failed";

  std::string _url;
  engine::IBrowser* _browser;  // the world's registered browser when not set
  // A label (with a LocalizedText) that says for a few seconds whether the link went to
  // the browser; optional.
  engine::GameObject* _notice = nullptr;

  // False when nothing was opened (empty or refused address, no browser).
  bool OpenLink();

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  bool Open();
  void ShowNotice(bool opened);
  float noticeLeft_ = 0;
};

}  // namespace ui
