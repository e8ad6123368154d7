#pragma once
// Whether the device can reach a network at all (a route out, not a server answering):
// the versus mode needs one.
#include <string>
#include <vector>

namespace engine {

class INetworkReachability {
 public:
  virtual ~INetworkReachability() = default;
  // True when some network (mobile data, local network) is connected.
  virtual bool HasNetworkRoute() const = 0;
};

// One network interface as the system lists it.
struct NetworkInterfaceInfo {
  std::string name;
  bool up = false;        // up and running
  bool loopback = false;
  bool hasAddress = false;  // an IPv4 or IPv6 address
};

// A route exists when some interface other than the loopback is up with an address.
bool AnyNetworkRoute(const std::vector<NetworkInterfaceInfo>& interfaces);

// The desktop's answer, from the system's list of interfaces at each call.
class InterfaceReachability final : public INetworkReachability {
 public:
  bool HasNetworkRoute() const override;
  static std::vector<NetworkInterfaceInfo> ListInterfaces();
};

// A fixed answer: tests, and the developer's switch to play "offline".
class FixedReachability final : public INetworkReachability {
 public:
  explicit FixedReachability(bool online = true) : online_(online) {}
  void SetOnline(bool online) { online_ = online; }
  bool HasNetworkRoute() const override { return online_; }

 private:
  bool online_;
};

}  // namespace engine
