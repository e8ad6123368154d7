/*
 * Drives the ads manager through a rig with two fake adapters, A and B, an HTTP client kept idle
 * and a clock that the test steps by hand. A test feeds a configuration document or a failure,
 * maps network names to adapters where needed, then asks for an ad. It checks the return value,
 * the completed and failed callbacks, the calls made to the adapters and the log text.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/Log.h"
#include "sdk/core/LogText.h"
#include "tests/sdk/support/SdkFixtures.h"

namespace {

using sdktest::Document;
using sdktest::Net;

struct TimingCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> meta;
  const char* placement;
  // (seconds to advance, expected CanShow after it, reset the timer after the check)
  std::vector<std::tuple<double, bool, bool>> steps;
};
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class InterstitialTiming : public ::testing::TestWithParam<TimingCase> {};

// Runs the steps in order on one rig, so time and timer resets carry over from step to step. The
// running clock is kept just for the failure message.
TEST_P(InterstitialTiming, FollowsMetadata) {
  sdktest::IdleHttp http;
  sdktest::VelmorRig rig(http);
  ASSERT_TRUE(rig.Feed(Document({{1, 1, "FakeA", "interstitial", "1"}}, GetParam().meta)));
  auto& ads = rig.velmor->AdsManager();
  double clock = 0;
  for (auto [advance, expected, reset] : GetParam().steps) {
    rig.AdvanceSeconds(advance);
    clock += advance;
    EXPECT_EQ(ads.CanShowInterstitial(GetParam().placement), expected) << "at " << clock << " s";
    if (reset) ads.ResetInterstitialTimer(GetParam().placement);
  }
}

// By default both the first wait and the delay after a reset are 60 seconds: 59.5 is too early and
// another 0.5 is enough. With interstitial_first_boot at 0 the first ad is due at once, then
// gameover waits its own 30 seconds while pause falls back to the global 90. A delay of -1 blocks
// the ad even after 600 seconds and a reset. The text soon is read as 0, so once the 10-second
// first wait is over the ad is due again right after a reset.
INSTANTIATE_TEST_SUITE_P(
    SteppedClock, InterstitialTiming,
    ::testing::Values(
        TimingCase{"DefaultsSixtySeconds", {}, "gameover",
                   {{59.5, false, false}, {0.5, true, true}, {59.5, false, false}, {0.5, true, false}}},
        TimingCase{"PerPlacementWins", {{"interstitial_gameover_delay", "30"}, {"interstitial_delay", "90"}, {"interstitial_first_boot", "0"}},
                   "gameover", {{0, true, true}, {29.5, false, false}, {0.5, true, false}}},
        TimingCase{"OtherPlacementUsesGlobal", {{"interstitial_gameover_delay", "30"}, {"interstitial_delay", "90"}, {"interstitial_first_boot", "0"}},
                   "pause", {{0, true, true}, {89.5, false, false}, {0.5, true, false}}},
        TimingCase{"NegativeDelayNever", {{"interstitial_delay", "-1"}}, "menu", {{0, false, false}, {600, false, true}, {600, false, false}}},
        TimingCase{"MalformedDelayIsZero", {{"interstitial_delay", "soon"}, {"interstitial_first_boot", "10"}}, "menu",
                   {{10, true, true}, {0, true, false}}},
        TimingCase{"FirstBootFromMetadata", {{"interstitial_first_boot", "5"}}, "menu", {{4.9, false, false}, {0.1, true, false}}}),
    [](const ::testing::TestParamInfo<TimingCase>& p) { return std::string(p.param.name); });

class ConfiguredAds : public ::testing::Test {
 protected:
  sdktest::IdleHttp http;
  // Declared after http because it is built from it, and members are initialised in declaration
  // order.
  sdktest::VelmorRig rig{http};
  int completed = 0, failed = 0;
  velmor::ads::AdCallback onCompleted = [this] { ++completed; };
  velmor::ads::AdCallback onFailed = [this] { ++failed; };
};

// The one network keeps refusing, so the manager tries it ten times and logs each refusal, but the
// caller hears of a single failure.
TEST_F(ConfiguredAds, TenAttemptsThenOneFailure) {
  ASSERT_TRUE(rig.Feed(Document({{1, 1, "unity_ads", "video", "1"}}, {{"show_type", "3"}})));
  auto& ads = rig.velmor->AdsManager();
  ads.SetIdForAd("unity_ads", "FakeA");
  rig.A->CanShow = false;
  engine::LogCapture log;
  EXPECT_FALSE(ads.ShowRewardedVideo(onCompleted, onFailed));
  EXPECT_EQ(rig.A->ShowCalls, 10);
  EXPECT_EQ(log.Count("Cant show unity_ads"), 10);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(completed, 0);
}

// The low network is tried first and refuses, which moves the selection on to high within the same
// call, so each adapter is asked once. The caller's callback runs when B finishes, not when the
// show starts.
TEST_F(ConfiguredAds, FailureReportsMoveTheSelectionOn) {
  ASSERT_TRUE(rig.Feed(Document({{1, 1, "low", "video", "1"}, {2, 1, "high", "video", "5"}}, {{"show_type", "3"}})));
  auto& ads = rig.velmor->AdsManager();
  ads.SetIdForAd("low", "FakeA");
  ads.SetIdForAd("high", "FakeB");
  rig.A->CanShow = false;
  EXPECT_TRUE(ads.ShowRewardedVideo(onCompleted, onFailed));
  EXPECT_EQ(rig.A->ShowCalls, 1);
  EXPECT_EQ(rig.B->ShowCalls, 1);
  rig.B->Finish(true);
  EXPECT_EQ(completed, 1);
  // The success report refilled the stack: the lowest weight is tried first again.
  rig.A->CanShow = true;
  EXPECT_TRUE(ads.ShowRewardedVideo(onCompleted, onFailed));
  EXPECT_EQ(rig.A->ShowCalls, 2);
}

// No SetIdForAd call here: the network name in the document matches the adapter by itself.
TEST_F(ConfiguredAds, QualifiedClassNameFindsTheAdapter) {
  ASSERT_TRUE(rig.Feed(Document({{1, 1, "FakeB", "video", "1"}})));
  EXPECT_TRUE(rig.velmor->AdsManager().ShowRewardedVideo(onCompleted, onFailed));
  EXPECT_EQ(rig.B->ShowCalls, 1);
}

TEST_F(ConfiguredAds, MappingTwiceKeepsTheFirst) {
  ASSERT_TRUE(rig.Feed(Document({{1, 1, "net", "video", "1"}})));
  auto& ads = rig.velmor->AdsManager();
  engine::LogCapture log;
  ads.SetIdForAd("net", "FakeA");
  ads.SetIdForAd("net", "FakeB");
  EXPECT_TRUE(log.Contains("net is already set!"));
  ads.ShowRewardedVideo(onCompleted, onFailed);
  EXPECT_EQ(rig.A->ShowCalls, 1);
  EXPECT_EQ(rig.B->ShowCalls, 0);
}

// A missing rewarded type returns false and runs neither callback, unlike a missing interstitial
// type, which does run onFailed. Callers cannot rely on a callback here.
TEST_F(ConfiguredAds, RewardedTypeMissingRefusesWithoutCallback) {
  ASSERT_TRUE(rig.Feed(Document({{1, 1, "FakeA", "interstitial", "1"}})));
  engine::LogCapture log;
  EXPECT_FALSE(rig.velmor->AdsManager().ShowRewardedVideo(onCompleted, onFailed));
  EXPECT_TRUE(log.Contains("video is not enabled for this application!"));
  EXPECT_EQ(failed + completed, 0);
}

// With the default wait of 60 seconds, 20 have passed, so the log reports 40.0 left. Advancing by
// those 40 makes the ad due, and starting it begins a new wait.
TEST_F(ConfiguredAds, InterstitialNotDueFailsAndSaysHowLong) {
  ASSERT_TRUE(rig.Feed(Document({{1, 1, "FakeA", "interstitial", "1"}})));
  engine::LogCapture log;
  rig.AdvanceSeconds(20);
  EXPECT_FALSE(rig.velmor->AdsManager().ShowInterstitial(onCompleted, onFailed, "gameover"));
  EXPECT_TRUE(log.Contains("Interstitial gameover is not ready! 40.0s to display ad")) << log.Dump();
  EXPECT_EQ(failed, 1);
  rig.AdvanceSeconds(40);
  EXPECT_TRUE(rig.velmor->AdsManager().ShowInterstitial(onCompleted, onFailed, "gameover"));
  EXPECT_FALSE(rig.velmor->AdsManager().CanShowInterstitial("gameover")) << "a started interstitial resets the timer";
}

TEST_F(ConfiguredAds, InterstitialTypeMissingFails) {
  ASSERT_TRUE(rig.Feed(Document({{1, 1, "FakeA", "video", "1"}})));
  engine::LogCapture log;
  EXPECT_FALSE(rig.velmor->AdsManager().ShowInterstitial(onCompleted, onFailed, "gameover"));
  EXPECT_TRUE(log.Contains("interstitial is not enabled for this application!"));
  EXPECT_EQ(failed, 1);
}

TEST_F(ConfiguredAds, BeforeConfigurationTheSdkRefuses) {
  engine::LogCapture log;
  EXPECT_FALSE(rig.velmor->AdsManager().ShowRewardedVideo(onCompleted, onFailed));
  // Fatal, because the two records are indexed below. Their order matters too: the SDK's own
  // message comes before the ads manager's.
  ASSERT_GE(log.Records().size(), 2u);
  EXPECT_NE(log.Records()[0].text.find("VelmorManager is not initialized!"), std::string::npos);
  EXPECT_NE(log.Records()[1].text.find("Ads Manager is not initialized!"), std::string::npos);
  EXPECT_EQ(failed + completed, 0);
  EXPECT_FALSE(rig.velmor->SdkAdsManager().ShowBanner()) << "no banner before initialisation";
}

// The ads manager stays uninitialised, yet both adapters are started and rewarded videos are still
// served. With A off the show goes to B; with B off as well the call fails and onFailed runs once.
TEST_F(ConfiguredAds, FailedConfigurationServesByDefaultBehaviour) {
  engine::LogCapture log;
  rig.FeedFailure();
  EXPECT_FALSE(rig.velmor->AdsManager().Initialized());
  EXPECT_EQ(rig.A->Initialized + rig.B->Initialized, 2);
  rig.A->CanShow = false;
  EXPECT_TRUE(rig.velmor->AdsManager().ShowRewardedVideo(onCompleted, onFailed));
  EXPECT_EQ(rig.B->ShowCalls, 1);
  rig.B->CanShow = false;
  EXPECT_FALSE(rig.velmor->AdsManager().ShowRewardedVideo(onCompleted, onFailed));
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(rig.velmor->SdkAdsManager().ShowBanner()) << "fake adapters have no banner";
}

// Network names are the server's text: a failed attempt quotes them escaped and bounded.
TEST_F(ConfiguredAds, FailedAttemptsQuoteTheServersNameSafely) {
  // An escape sequence followed by 20,000 letters tests escaping and length together. No adapter
  // is mapped to this name, so the attempts fail and each one logs it.
  const std::string name = "\x1b]0;owned\x07" + std::string(20'000, 'n');
  ASSERT_TRUE(rig.Feed(Document({{1, 2, name, "video", "1"}})));
  engine::LogCapture log;
  EXPECT_FALSE(rig.velmor->AdsManager().ShowRewardedVideo(onCompleted, onFailed));
  EXPECT_EQ(log.Count("Cant show \\x1b]0;owned\\x07nnn"), velmor::VelmorAdsManager::kMaxAttempts) << log.Dump().substr(0, 2000);
  // Twice the excerpt bound leaves room for the words around the name and the note about the cut,
  // but not for the 20,000 letters.
  for (const auto& r : log.Records()) EXPECT_LT(r.text.size(), 2 * velmor::kLogExcerptBytes) << r.text.substr(0, 200);
  EXPECT_EQ(failed, 1);
}

// No configuration is an expected state (offline, nothing stored): one warning, not an
// error per start of the ads.
TEST(VelmorAdsManagerStart, MissingConfigurationIsOneWarning) {
  sdktest::IdleHttp http;
  // Covers two ways to end up without a configuration: the fetch fails, or a document arrives that
  // Feed rejects. Each gets its own rig, so a warning from the first cannot affect the count of
  // the second.
  for (bool parseFailure : {false, true}) {
    sdktest::VelmorRig fresh{http};
    engine::LogCapture log;
    if (parseFailure) EXPECT_FALSE(fresh.Feed(R"({"app_id":"x"})"));
    else fresh.FeedFailure();
    // Called twice on top of the failed feed. The count covers everything logged since the capture
    // began, so a warning repeated on each call would push it above 1.
    fresh.velmor->AdsManager().Initialize();
    fresh.velmor->AdsManager().Initialize();
    int warnings = 0;
    for (const auto& r : log.Records()) {
      if (r.text.find("velmor plugin is not initialized! Call Velmor.Initialize first.") == std::string::npos) continue;
      EXPECT_EQ(r.level, engine::LogLevel::Warning) << r.text;
      ++warnings;
    }
    EXPECT_EQ(warnings, 1) << log.Dump();
  }
}

}  // namespace
