/*
 * Builds the adapters over this object's own Video and Mediation SDKs, so it must outlive both the
 * factory and the adapters it makes.
 */
#include "sdk/ads/DesktopAds.h"

#include "sdk/ads/AdsNetworkAdapters.h"

namespace velmor::ads {

AdapterFactory DesktopAds::Adapters(const VelmorSettings& settings) {
  return [this, gameId = settings.VideoSdkGameId, sdkKey = settings.MediationSdkKey] {
    std::vector<std::unique_ptr<IAdsNetwork>> list;
    list.push_back(std::make_unique<AdsNetworkVideoSdk>(Video, gameId));
    list.push_back(std::make_unique<AdsNetworkMediationSdk>(Mediation, sdkKey));
    return list;
  };
}

}  // namespace velmor::ads
