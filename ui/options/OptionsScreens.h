#pragma once
// The options, how-to-play and privacy consent popups, built in code over the screen
// framework. Texts are translation keys; the controllers hold the behaviour.
#include <functional>
#include <string>

#include "engine/platform/Browser.h"
#include "ui/framework/UIController.h"
#include "ui/options/HowToPlayViewController.h"
#include "ui/options/OpenURL.h"
#include "ui/options/OptionsViewController.h"
#include "ui/options/PrivacyPolicyViewController.h"

namespace ui {

struct OptionsScreensSetup {
  std::string PrivacyPolicyUrl = OpenURL::kPlaceholderUrl;  // a build setting
  engine::IBrowser* Browser = nullptr;                      // the world's when null
  std::function<void(UICanvas*)> InitIdPopup;                // Init(fromSettings = true)
  std::function<void(int)> InitPointsInfo;                   // the points explanation's Init
};

OptionsViewController& BuildOptionsScreen(UIController& ui, const OptionsScreensSetup& setup = {});
HowToPlayViewController& BuildHowToPlayScreen(UIController& ui, const OptionsScreensSetup& setup = {});
PrivacyPolicyViewController& BuildPrivacyPolicyScreen(UIController& ui, const OptionsScreensSetup& setup = {});

// All three.
void BuildOptionsScreens(UIController& ui, const OptionsScreensSetup& setup = {});

}  // namespace ui
