#pragma once
#include <chrono>
#include <memory>

#include "engine/net/HttpClient.h"
#include "sdk/ads/DesktopAds.h"
#include "sdk/core/Velmor.h"

namespace velmor {

// The SDK as the desktop build runs it: real HTTP (libcurl), the simulated vendor
// SDKs on the given presenter, and one Tick per frame for all of it.
class DesktopVelmor {
 public:
  DesktopVelmor(engine::ISettingsStore& store, engine::IRandom& random, VelmorSettings settings,
                vendor::IAdPresenter& presenter, vendor::SimulatedAdOptions options = vendor::SimulatedAdOptions::FromEnvironment(),
                std::chrono::milliseconds httpTimeout = std::chrono::seconds(30),
                std::filesystem::path dataFolder = {}, BrowserService browser = nullptr)
      : _http(httpTimeout), _ads(presenter, options) {
    auto adapters = _ads.Adapters(settings);
    VelmorServices services{store, random, _http, std::move(settings), std::move(adapters)};
    services.Browser = std::move(browser);
    services.DataFolder = std::move(dataFolder);
    _sdk = std::make_unique<Velmor>(std::move(services));
  }

  void Tick(const engine::FrameTime& time) {
    _sdk->Tick(time);
    _ads.Update(time.DeltaSeconds());
  }

  Velmor& Sdk() { return *_sdk; }
  ads::DesktopAds& Ads() { return _ads; }
  engine::CurlHttpClient& Http() { return _http; }

 private:
  engine::CurlHttpClient _http;
  ads::DesktopAds _ads;
  std::unique_ptr<Velmor> _sdk;
};

}  // namespace velmor
