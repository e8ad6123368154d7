/*
 * Checks the rule that decides whether the machine has a network route: some interface must be up,
 * have an address and not be the loopback. The table applies the rule to made-up interface lists,
 * and the last test applies it to the interfaces of the machine it runs on.
 */
#include "engine/platform/NetworkReachability.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using engine::NetworkInterfaceInfo;

struct RouteCase {
  const char* label;
  std::vector<NetworkInterfaceInfo> interfaces;
  bool route;
};
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.label; }
class NetworkRoute : public ::testing::TestWithParam<RouteCase> {};

TEST_P(NetworkRoute, NeedsAnInterfaceBesideTheLoopbackUpWithAnAddress) {
  EXPECT_EQ(engine::AnyNetworkRoute(GetParam().interfaces), GetParam().route);
}

// The flags after each name are up, loopback and has-address, in that order. CableOut fails on the
// first and UpWithoutAddress on the last, while OneOfTwo shows that a single usable interface is
// enough.
INSTANTIATE_TEST_SUITE_P(
    Interfaces, NetworkRoute,
    ::testing::Values(RouteCase{"None", {}, false},
                      RouteCase{"LoopbackOnly", {{"lo", true, true, true}}, false},
                      RouteCase{"WiredUp", {{"lo", true, true, true}, {"eth0", true, false, true}}, true},
                      RouteCase{"CableOut", {{"lo", true, true, true}, {"eth0", false, false, true}}, false},
                      RouteCase{"UpWithoutAddress", {{"wlan0", true, false, false}}, false},
                      RouteCase{"OneOfTwo", {{"eth0", false, false, true}, {"wlan0", true, false, true}}, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(NetworkReachability, TheLiveAnswerFollowsTheSameRuleAsTheSystemList) {
  auto list = engine::InterfaceReachability::ListInterfaces();
  std::vector<NetworkInterfaceInfo> loopbacks;
  for (const auto& i : list)
    if (i.loopback) loopbacks.push_back(i);
  // Holds on a machine without a loopback too, because an empty list has no route.
  EXPECT_FALSE(engine::AnyNetworkRoute(loopbacks));
  // Whatever this machine has, the live answer follows the same rule.
  EXPECT_EQ(engine::InterfaceReachability().HasNetworkRoute(), engine::AnyNetworkRoute(list));
}

}  // namespace
