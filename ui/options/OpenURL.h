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

  std::string _url;
  engine::IBrowser* _browser;  // the world's registered browser when not set

  // False when nothing was opened (empty or refused address, no browser).
  bool OpenLink();
};

}  // namespace ui
