// The browser's answer: its own online flag (the page sees no interfaces).
#include <emscripten.h>

#include <algorithm>

#include "engine/platform/NetworkReachability.h"

namespace engine {

bool AnyNetworkRoute(const std::vector<NetworkInterfaceInfo>& interfaces) {
  return std::any_of(interfaces.begin(), interfaces.end(),
                     [](const NetworkInterfaceInfo& i) { return i.up && !i.loopback && i.hasAddress; });
}

std::vector<NetworkInterfaceInfo> InterfaceReachability::ListInterfaces() {
  const bool online = EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
  return {NetworkInterfaceInfo{"browser", online, false, online}};
}

bool InterfaceReachability::HasNetworkRoute() const { return AnyNetworkRoute(ListInterfaces()); }

}  // namespace engine
