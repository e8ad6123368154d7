/*
 * Checks how AdsNetworksSystem picks the next network for an ad type under each show_type setting:
 * by rotation, by staying until a failure, by a count per network, or by a weighted random draw.
 * Most tests hand the system a list of networks, a metadata view and a random source, then compare
 * what is served with a fixed expectation. Scripted random values place a draw at an exact point,
 * while seeded ones keep the other runs repeatable. The remaining tests cover the grouping of
 * types and networks, unknown names, and the log lines that go with no choice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "sdk/adselection/AdsNetworksSystem.h"
#include "tests/sdk/support/SdkFixtures.h"

namespace {

using velmor::AdsNetworkInfo;
using velmor::AdsNetworksSystem;
using velmor::MetadataEntry;
using velmor::MetadataView;

// A and C share weight 3 and B has 1, so the tables below also pin down ties: list order when the
// heaviest goes first (A, C, B), and the reverse of that when the lightest goes first (B, C, A).
std::vector<AdsNetworkInfo> Abc() {
  return {{1, 5, "A", "interstitial", 3}, {2, 5, "B", "interstitial", 1}, {3, 5, "C", "interstitial", 3}};
}

// One scripted run of the picker. The served list holds one entry for each N in ops; the reports
// add none.
struct SelectionCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> meta;
  const char* ops;  // N = next, F = report failure of the last served, S = report its success
  std::vector<std::string> served;  // "-" = no choice
};
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class ShowTypeTable : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(ShowTypeTable, ServesInOrder) {
  const auto& c = GetParam();
  std::vector<MetadataEntry> entries;
  for (const auto& [k, v] : c.meta) entries.emplace_back(k, v);
  // The view is given the address of entries, so entries is declared first and outlives both the
  // view and the system.
  MetadataView meta(&entries);
  engine::SeededRandom random(3);
  AdsNetworksSystem system(Abc(), meta, random);
  std::vector<std::string> served;
  // Reports name the network of the latest pick, so an F or S in a script has to follow an N.
  std::string last;
  for (const char* op = c.ops; *op; ++op) {
    if (*op == 'N') {
      auto n = system.NextAdNetworkForType("interstitial");
      last = n.NetworkName;
      // A negative id marks no choice. It is written as "-" so that a failure message shows it
      // plainly.
      served.push_back(n.NetworkId < 0 ? "-" : n.NetworkName);
    } else if (*op == 'F') {
      system.ReportAdNetworkFail("interstitial", last);
    } else {
      system.ReportAdNetworkSuccess("interstitial", last);
    }
  }
  EXPECT_EQ(served, c.served);
}

// Show type 1 goes round by falling weight whatever is reported. Show type 3 starts at the
// lightest and stays: B, B, then one failure moves to C, the next to A, the next back to B, while
// a success returns to B at once. Show type 2 follows the same B, C, A order with counts from the
// metadata: B=2 and C=0 give B, B, A, since A has no entry and gets one turn a round. A failure
// gives up B's remaining turn. A count that is zero, negative or not a number skips that network.
INSTANTIATE_TEST_SUITE_P(
    Behaviours, ShowTypeTable,
    ::testing::Values(
        SelectionCase{"PriorityRotates", {{"show_type", "1"}}, "NNNNNN", {"A", "C", "B", "A", "C", "B"}},
        SelectionCase{"PriorityIgnoresReports", {{"show_type", "1"}}, "NFNSN", {"A", "C", "B"}},
        SelectionCase{"ForceStaysUntilFailure", {{"show_type", "3"}}, "NNFNNFNFN", {"B", "B", "C", "C", "A", "B"}},
        SelectionCase{"ForceSuccessRestarts", {{"show_type", "3"}}, "NFNSN", {"B", "C", "B"}},
        SelectionCase{"SpecifiedCounts", {{"show_type", "2"}, {"B", "2"}, {"C", "0"}}, "NNNNNN", {"B", "B", "A", "B", "B", "A"}},
        SelectionCase{"SpecifiedFailureMovesOn", {{"show_type", "2"}, {"B", "2"}, {"C", "0"}}, "NFNNN", {"B", "A", "B", "B"}},
        SelectionCase{"SpecifiedAllZeroEnds", {{"show_type", "2"}, {"A", "0"}, {"B", "-1"}, {"C", "0"}}, "NN", {"-", "-"}},
        SelectionCase{"SpecifiedBadCountSkips", {{"show_type", "2"}, {"B", "x"}}, "NNNN", {"C", "A", "C", "A"}}),
    [](const ::testing::TestParamInfo<SelectionCase>& p) { return std::string(p.param.name); });

TEST(ShowTypeFactory, UnknownOrMalformedTypeIsRandom) {
  for (const char* value : {"0", "4", "x", ""}) {
    std::vector<MetadataEntry> entries{{"show_type", value}};
    MetadataView meta(&entries);
    // r at the very end of [0, total] is no choice only for the weighted random pick.
    engine::ScriptedRandom random(0xFFFFFFFFu);
    engine::LogCapture log;
    AdsNetworksSystem system(Abc(), meta, random);
    EXPECT_EQ(system.NextAdNetworkForType("interstitial").NetworkId, -1) << value;
    EXPECT_TRUE(log.Contains("couldn't find ad type by id.")) << value;
  }
}

TEST(RandomBehaviour, FollowsWeights) {
  // With no show_type in the metadata, the system uses the weighted random pick.
  MetadataView meta;
  engine::SeededRandom random(99);
  AdsNetworksSystem system({{1, 1, "light", "video", 1}, {2, 1, "heavy", "video", 3}}, meta, random);
  int heavy = 0, light = 0;
  for (int i = 0; i < 20000; ++i) (system.NextAdNetworkForType(1).NetworkName == "heavy" ? heavy : light)++;
  // Weights 1 and 3 should give about 5000 light and 15000 heavy picks. The ratio then has a
  // standard deviation near 0.05, so 0.25 leaves wide room, and the fixed seed repeats the same
  // draws on each run.
  EXPECT_NEAR(static_cast<double>(heavy) / light, 3.0, 0.25);
}

TEST(RandomBehaviour, ScriptedDrawsPickByCumulativeWeight) {
  MetadataView meta;
  engine::ScriptedRandom random;
  AdsNetworksSystem system({{1, 1, "a", "video", 1}, {2, 1, "zero", "video", 0}, {3, 1, "b", "video", 3}}, meta, random);
  auto drawAt = [&](double fraction) {
    // Puts a 24-bit fraction into the top bits of the 32-bit draw: 0.0 becomes 0 and 1.0 becomes
    // 0xFFFFFF00. The system was built on this same random object, so the value set here decides
    // the pick that follows.
    random.Set(static_cast<std::uint32_t>(fraction * 16777215.0) << 8);
    return system.NextAdNetworkForType(1).NetworkName;
  };
  // The weights add up to 4, so "a" owns the first quarter: 0.24 * 4 = 0.96 is still below 1,
  // while 0.26 * 4 = 1.04 is past both "a" and "zero" and lands in "b".
  EXPECT_EQ(drawAt(0.0), "a");
  EXPECT_EQ(drawAt(0.24), "a");
  EXPECT_EQ(drawAt(0.26), "b") << "a weight of 0 is never picked";
  EXPECT_EQ(drawAt(1.0), "") << "r equal to the total is no choice";
}

// Weights outside the single-precision range, or past the double range in sum, still
// pick by their ratios; weights that are not numbers at all count as 0.
struct WeightDrawCase {
  const char* name;
  std::vector<double> weights;  // networks "a", "b", "c", ...
  std::vector<std::pair<double, std::string>> draws;  // draw position in [0, 1] -> network
};
void PrintTo(const WeightDrawCase& c, std::ostream* os) { *os << c.name; }

class WeightDrawTable : public ::testing::TestWithParam<WeightDrawCase> {};

TEST_P(WeightDrawTable, PicksByRatio) {
  const auto& c = GetParam();
  std::vector<AdsNetworkInfo> networks;
  // Names run from "a" upwards by position, so each expected draw can be written as a single
  // letter.
  for (std::size_t i = 0; i < c.weights.size(); ++i)
    networks.push_back({static_cast<int>(i), 1, std::string(1, static_cast<char>('a' + i)), "video", c.weights[i]});
  MetadataView meta;
  engine::ScriptedRandom random;
  AdsNetworksSystem system(networks, meta, random);
  for (const auto& [at, expected] : c.draws) {
    random.Set(static_cast<std::uint32_t>(at * 16777215.0) << 8);
    EXPECT_EQ(system.NextAdNetworkForType(1).NetworkName, expected) << "draw at " << at;
  }
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// The draws sit close to the boundaries between shares. In SumBeyondDoubleRange the sum would be
// 2.5e308, past the largest double, yet the shares are 0.4, 0.4 and 0.2. The boundaries are
// therefore 0.4 and 0.8, which puts 0.79 in "b" and 0.81 in "c". InfiniteCountsAsZero expects "b"
// even at 0.0, because a first network of weight 0 owns no range at all.
INSTANTIATE_TEST_SUITE_P(
    Weights, WeightDrawTable,
    ::testing::Values(
        WeightDrawCase{"BeyondFloatRange", {1e39, 1e39}, {{0.0, "a"}, {0.49, "a"}, {0.51, "b"}, {0.99, "b"}}},
        WeightDrawCase{"BeyondFloatBesideSmall", {1, 3e39}, {{0.001, "b"}, {0.5, "b"}, {0.999, "b"}}},
        WeightDrawCase{"SumBeyondDoubleRange", {1e308, 1e308, 0.5e308}, {{0.3, "a"}, {0.5, "b"}, {0.79, "b"}, {0.81, "c"}}},
        WeightDrawCase{"InfiniteCountsAsZero", {kInf, 1}, {{0.0, "b"}, {0.99, "b"}}},
        WeightDrawCase{"NanCountsAsZero", {std::nan(""), 1, 1}, {{0.0, "b"}, {0.49, "b"}, {0.51, "c"}}},
        WeightDrawCase{"OnlyNonFiniteGivesNoChoice", {kInf, std::nan("")}, {{0.0, ""}, {0.5, ""}}}),
    [](const ::testing::TestParamInfo<WeightDrawCase>& p) { return std::string(p.param.name); });

// The configuration's text allows a weight a float cannot hold; the type stays served.
TEST(RandomBehaviour, HugeWeightTextFromTheConfigurationIsServed) {
  sdktest::IdleHttp http;
  sdktest::VelmorRig rig(http);
  // Written out as a 1 and 39 zeros because the number parser refuses exponents such as 1e3.
  const std::string huge = "1" + std::string(39, '0');
  ASSERT_TRUE(rig.Feed(sdktest::Document({{1, 2, "big", "video", huge}, {2, 2, "small", "video", "1"}})));
  engine::LogCapture log;
  // Beside 1e39, a weight of 1 has a share far too small to turn up in 200 picks.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(rig.velmor->NextAdNetworkForType("video").NetworkName, "big") << i;
  // The fragment is the shared beginning of the by-id and by-name lines, so either one would be
  // counted.
  EXPECT_EQ(log.Count("couldn't find ad type"), 0) << log.Dump();
}

TEST(RandomBehaviour, AllZeroWeightsGiveNoChoiceAndOneLine) {
  MetadataView meta;
  engine::SeededRandom random(1);
  AdsNetworksSystem system({{1, 1, "a", "video", 0}, {2, 1, "b", "video", 0}}, meta, random);
  engine::LogCapture log;
  EXPECT_EQ(system.NextAdNetworkForType("video"), (velmor::SupportedAdsNetwork{-1, ""}));
  EXPECT_EQ(log.Count("couldn't find ad type by id."), 1);
}

TEST(RandomBehaviour, NegativeWeightCountsAsZero) {
  MetadataView meta;
  engine::SeededRandom random(5);
  AdsNetworksSystem system({{1, 1, "neg", "video", -5}, {2, 1, "b", "video", 1}}, meta, random);
  // Taking -5 as 0 leaves a total of 1 that belongs wholly to "b". Summed as it stands, it would
  // make the total -4.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(system.NextAdNetworkForType(1).NetworkName, "b");
}

TEST(AdsNetworksSystem, GroupsTypesAndNetworksInFirstAppearanceOrder) {
  MetadataView meta;
  engine::SeededRandom random(1);
  AdsNetworksSystem system({{7, 2, "v1", "video", 1}, {7, 1, "renamed", "interstitial", 1}, {8, 1, "i2", "interstitial", 1}},
                           meta, random);
  // Type 2 comes first because its network is listed first; the ids are not sorted.
  EXPECT_EQ(system.SupportedAdsTypes(), (std::vector<velmor::SupportedAdsType>{{2, "video"}, {1, "interstitial"}}));
  // Id 7 is listed under two types with different names. The overall list holds it once, with the
  // first name, while the list for a type keeps the name given there.
  EXPECT_EQ(system.SupportedAdsNetworks(), (std::vector<velmor::SupportedAdsNetwork>{{7, "v1"}, {8, "i2"}}));
  EXPECT_EQ(system.GetSupportedAdsNetworksForType("interstitial"),
            (std::vector<velmor::SupportedAdsNetwork>{{7, "renamed"}, {8, "i2"}}));
}

TEST(AdsNetworksSystem, UnknownTypeNamesAreLoggedAndHarmless) {
  MetadataView meta;
  engine::SeededRandom random(1);
  AdsNetworksSystem system(Abc(), meta, random);
  engine::LogCapture log;
  EXPECT_EQ(system.NextAdNetworkForType("banner").NetworkId, -1);
  EXPECT_TRUE(system.GetSupportedAdsNetworksForType("banner").empty());
  system.ReportAdNetworkFail("banner", "A");
  system.ReportAdNetworkFail("interstitial", "nobody");
  // The three lines come from the pick, the list lookup and the report for "banner". The report of
  // an unknown network under a known type adds none of them.
  EXPECT_EQ(log.Count("couldn't find ad type by name: banner"), 3);
  EXPECT_EQ(system.NextAdNetworkForType(42).NetworkId, -1);
  EXPECT_TRUE(log.Contains("couldn't find ad type by id."));
}

TEST(ListExtensions, RandomItemOfEmptyListIsEmptyValue) {
  engine::SeededRandom random(1);
  EXPECT_EQ(velmor::ListExtensions::RandomItem(std::vector<int*>{}, random), nullptr);
  std::vector<int> one{5};
  EXPECT_EQ(velmor::ListExtensions::RandomItem(one, random), 5);
}

}  // namespace
