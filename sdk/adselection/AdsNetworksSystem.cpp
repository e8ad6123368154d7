/*
 * Sorts the configured networks into one group per ad type and passes turn requests and outcome
 * reports to the right group. The constructor does all the grouping; afterwards each call looks up
 * a group by type id or name and leaves the choice of network to that group's show behaviour.
 * Lookups that find nothing log an error and return an empty result or the -1 network.
 */
#include "sdk/adselection/AdsNetworksSystem.h"

#include "sdk/core/Logger.h"

namespace velmor {

void AdsNetworksGroup::FinalizeInitialization() {
  // The behaviours work on their own copy of the list, so this must come after the last network
  // has been added.
  _showBehaviour->Initialize(Networks);
  CachedNetworks.clear();
  for (const auto& n : Networks) CachedNetworks.push_back({n.Id, n.NetworkName});
}

const AdsNetworkInfo* AdsNetworksGroup::Find(std::string_view networkName) const {
  for (const auto& n : Networks)
    if (n.NetworkName == networkName) return &n;
  return nullptr;
}

void AdsNetworksGroup::ReportNetworkSuccess(std::string_view networkName) {
  // A name that is not in this group is ignored without a log entry, and the behaviour's state
  // stays as it was.
  if (const auto* n = Find(networkName)) _showBehaviour->ReportNetworkSuccess(*n);
}

void AdsNetworksGroup::ReportNetworkFail(std::string_view networkName) {
  if (const auto* n = Find(networkName)) _showBehaviour->ReportNetworkFail(*n);
}

AdsNetworksSystem::AdsNetworksSystem(const std::vector<AdsNetworkInfo>& networks, const IMetadata& metadata,
                                     engine::IRandom& random)
    : _allNetworks(networks) {
  for (const auto& n : networks) {
    // Searched anew for every network because emplace_back may move the groups and leave an older
    // pointer dangling. Type ids 1, 2, 1 give two groups, the first with two networks.
    AdsNetworksGroup* group = nullptr;
    for (auto& g : _groups)
      if (g.TypeId == n.TypeId) group = &g;
    if (!group) group = &_groups.emplace_back(n.TypeId, n.TypeName, AdsShowBehaviourFactory::Create(metadata, random));
    group->Networks.push_back(n);
  }
  for (auto& g : _groups) {
    g.FinalizeInitialization();
    _supportedAdsTypes.push_back({g.TypeId, g.TypeName});
  }
  for (const auto& n : networks) {
    bool seen = false;
    // A network configured for several ad types is listed once, under the name of its first entry.
    for (const auto& s : _supportedAdsNetworks) seen = seen || s.NetworkId == n.Id;
    if (!seen) _supportedAdsNetworks.push_back({n.Id, n.NetworkName});
  }
}

SupportedAdsNetwork AdsNetworksSystem::NextAdNetworkForType(std::int32_t adTypeId) {
  for (auto& g : _groups) {
    if (g.TypeId != adTypeId) continue;
    if (const AdsNetworkInfo* n = g.Next()) return {n->Id, n->NetworkName};
    // Type ids are unique among the groups, so no later one can match. A group with no network to
    // offer ends in the same error and -1 result as an unknown type.
    break;
  }
  Logger::Error("couldn't find ad type by id.");
  return {-1, ""};
}

SupportedAdsNetwork AdsNetworksSystem::NextAdNetworkForType(std::string_view adTypeName) {
  if (AdsNetworksGroup* g = GroupByName(adTypeName)) return NextAdNetworkForType(g->TypeId);
  Logger::Error("couldn't find ad type by name: " + std::string(adTypeName));
  return {-1, ""};
}

std::vector<SupportedAdsNetwork> AdsNetworksSystem::GetSupportedAdsNetworksForType(std::string_view adTypeName) const {
  // Returns a copy of the list prepared by FinalizeInitialization, so asking does not use up a
  // turn.
  for (const auto& g : _groups)
    if (g.TypeName == adTypeName) return g.CachedNetworks;
  Logger::Error("couldn't find ad type by name: " + std::string(adTypeName));
  return {};
}

AdsNetworksGroup* AdsNetworksSystem::GroupByName(std::string_view adTypeName) {
  for (auto& g : _groups)
    if (g.TypeName == adTypeName) return &g;
  return nullptr;
}

void AdsNetworksSystem::ReportAdNetworkSuccess(std::string_view adTypeName, std::string_view networkName) {
  if (AdsNetworksGroup* g = GroupByName(adTypeName)) g->ReportNetworkSuccess(networkName);
  else Logger::Error("couldn't find ad type by name: " + std::string(adTypeName));
}

void AdsNetworksSystem::ReportAdNetworkFail(std::string_view adTypeName, std::string_view networkName) {
  if (AdsNetworksGroup* g = GroupByName(adTypeName)) g->ReportNetworkFail(networkName);
  else Logger::Error("couldn't find ad type by name: " + std::string(adTypeName));
}

}  // namespace velmor
