/*
 * Answers whether a network route exists by listing the system's interfaces afresh on each call
 * and looking for one that is up, is not the loopback and has an IP address. A failed listing
 * gives an empty list and so counts as offline.
 */
#include "engine/platform/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <map>

#include "engine/core/Log.h"

namespace engine {

bool AnyNetworkRoute(const std::vector<NetworkInterfaceInfo>& interfaces) {
  return std::any_of(interfaces.begin(), interfaces.end(),
                     [](const NetworkInterfaceInfo& i) { return i.up && !i.loopback && i.hasAddress; });
}

std::vector<NetworkInterfaceInfo> InterfaceReachability::ListInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    Log::Warn("Network: the interfaces cannot be listed; taken as offline");
    return {};
  }
  // The system lists an interface once per address (and once with none).
  std::map<std::string, NetworkInterfaceInfo> byName;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    // Repeated entries for one name share a record; the flags are rewritten each time, but
    // hasAddress is only ever set, so a later entry without an address cannot clear it.
    NetworkInterfaceInfo& info = byName[a->ifa_name];
    info.name = a->ifa_name;
    info.up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
    info.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
    if (a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6))
      info.hasAddress = true;
  }
  // The names were copied into strings, so nothing points into the list any more.
  freeifaddrs(list);
  std::vector<NetworkInterfaceInfo> out;
  for (auto& [name, info] : byName) out.push_back(info);
  return out;
}

bool InterfaceReachability::HasNetworkRoute() const { return AnyNetworkRoute(ListInterfaces()); }

}  // namespace engine
