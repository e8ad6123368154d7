#pragma once
#include <memory>

#include "sdk/ads/AdsManager.h"
#include "sdk/ads/vendor/AdPresenter.h"
#include "sdk/ads/vendor/SimulatedAdSdks.h"
#include "sdk/core/VelmorSettings.h"

namespace velmor::ads {

// The two stand-in vendor SDKs on one presenter, for the desktop build and tests.
// Update once a frame, after the SDK's own Tick.
class DesktopAds {
 public:
  DesktopAds(vendor::IAdPresenter& presenter, vendor::SimulatedAdOptions options)
      : Mediation(presenter, options), Video(presenter, options), _presenter(presenter) {}

  // The adapter set of the real game: the video SDK's adapter, then the mediation one.
  AdapterFactory Adapters(const VelmorSettings& settings);
  void Update(double deltaSeconds) {
    _presenter.Update(deltaSeconds);
    Mediation.Update(deltaSeconds);
    Video.Update(deltaSeconds);
  }

  vendor::SimulatedMediationSdk Mediation;
  vendor::SimulatedVideoAdSdk Video;

 private:
  vendor::IAdPresenter& _presenter;
};

}  // namespace velmor::ads
