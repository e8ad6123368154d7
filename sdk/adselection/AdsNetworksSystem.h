/*
 * Declares the grouping of ad networks by type and the small id and name pairs handed to callers.
 * A caller asks for the next network of a type, tries it, and reports success or failure by name,
 * which the group's behaviour may use for its later choices. Results are returned as copies, so
 * callers do not depend on a behaviour's internal list.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "sdk/adselection/AdsShowBehaviours.h"
#include "sdk/configuration/Configuration.h"
#include "sdk/core/Metadata.h"

namespace velmor {

struct SupportedAdsType {
  std::int32_t TypeId = 0;
  std::string TypeName;
  bool operator==(const SupportedAdsType&) const = default;
};

// The default id of -1 marks "no network", which NextAdNetworkForType returns together with an
// empty name.
struct SupportedAdsNetwork {
  std::int32_t NetworkId = -1;
  std::string NetworkName;
  bool operator==(const SupportedAdsNetwork&) const = default;
};

// Fill Networks first, then call FinalizeInitialization, and only then ask for turns. The
// unique_ptr makes a group movable but not copyable.
class AdsNetworksGroup {
 public:
  AdsNetworksGroup(std::int32_t typeId, std::string typeName, std::unique_ptr<IAdsShowBehaviour> showBehaviour)
      : TypeId(typeId), TypeName(std::move(typeName)), _showBehaviour(std::move(showBehaviour)) {}

  void FinalizeInitialization();
  // Can advance the behaviour's state, so calling it just to look may change who comes next. The
  // result may be null, and otherwise points into the behaviour's own list.
  const AdsNetworkInfo* Next() { return _showBehaviour->Next(); }
  void ReportNetworkSuccess(std::string_view networkName);
  void ReportNetworkFail(std::string_view networkName);

  std::int32_t TypeId;
  std::string TypeName;
  // Entries added after FinalizeInitialization reach neither the behaviour nor CachedNetworks
  // until it is called again.
  std::vector<AdsNetworkInfo> Networks;
  std::vector<SupportedAdsNetwork> CachedNetworks;

 private:
  const AdsNetworkInfo* Find(std::string_view networkName) const;
  std::unique_ptr<IAdsShowBehaviour> _showBehaviour;
};

// The configured networks grouped per ad type, each group with its own show
// behaviour. `metadata` must outlive the system (show type 2 reads it on every turn).
class AdsNetworksSystem {
 public:
  AdsNetworksSystem(const std::vector<AdsNetworkInfo>& networks, const IMetadata& metadata, engine::IRandom& random);

  const std::vector<SupportedAdsType>& SupportedAdsTypes() const { return _supportedAdsTypes; }
  const std::vector<SupportedAdsNetwork>& SupportedAdsNetworks() const { return _supportedAdsNetworks; }
  // Keeps every configured entry in its given order, including a network repeated for several ad
  // types.
  const std::vector<AdsNetworkInfo>& AllNetworks() const { return _allNetworks; }
  SupportedAdsNetwork NextAdNetworkForType(std::int32_t adTypeId);
  SupportedAdsNetwork NextAdNetworkForType(std::string_view adTypeName);
  std::vector<SupportedAdsNetwork> GetSupportedAdsNetworksForType(std::string_view adTypeName) const;
  void ReportAdNetworkSuccess(std::string_view adTypeName, std::string_view networkName);
  void ReportAdNetworkFail(std::string_view adTypeName, std::string_view networkName);

 private:
  AdsNetworksGroup* GroupByName(std::string_view adTypeName);
  std::vector<AdsNetworksGroup> _groups;
  std::vector<AdsNetworkInfo> _allNetworks;
  std::vector<SupportedAdsType> _supportedAdsTypes;
  std::vector<SupportedAdsNetwork> _supportedAdsNetworks;
};

}  // namespace velmor
