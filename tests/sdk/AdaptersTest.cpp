/*
 * Runs the ad adapters against simulated SDKs with no real time passing: each test advances the
 * presenter, the SDK and, for mediation, the adapter by fixed frames. The central rule is that an
 * accepted show ends in exactly one callback, completed or failed, and a refused show returns
 * false and calls neither. Other tests cover unit ids, the growing delay between failed loads, the
 * banner and the fill switches. The mediation adapter keeps its key override and unit ids in
 * static settings, so tests that depend on them reset them first.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/Log.h"
#include "sdk/ads/AdsNetworkAdapters.h"
#include "sdk/ads/vendor/SimulatedAdSdks.h"
#include "tests/support/LogSettingsGuard.h"

namespace {

using velmor::ads::AdsNetworkMediationSdk;
using velmor::ads::AdsNetworkVideoSdk;
using velmor::ads::AdsUnits;
using velmor::vendor::HeadlessAdPresenter;
using velmor::vendor::SimulatedAdOptions;
using velmor::vendor::SimulatedFill;
using velmor::vendor::SimulatedMediationSdk;
using velmor::vendor::SimulatedVideoAdSdk;

constexpr double kFrame = 1.0 / 60.0;

// Mediation adapter over the simulated SDK, ticked frame by frame.
class MediationAdapter : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static settings outlive the adapter, so they are cleared before and after each test;
    // otherwise an id set in one test would show up in the next.
    AdsNetworkMediationSdk::ResetStaticSettings();
    // In manual mode the tests decide when an ad is closed, by calling Close.
    presenter.SetMode(HeadlessAdPresenter::Mode::Manual);
    adapter.Initialize();
  }
  void TearDown() override { AdsNetworkMediationSdk::ResetStaticSettings(); }
  // The order follows the flow of events, from the presenter through the SDK to the adapter, so
  // what happens in a frame can reach the adapter within that frame.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      presenter.Update(kFrame);
      sdk.Update(kFrame);
      adapter.Update(kFrame);
    }
  }
  // Adding 0.5 rounds to the nearest frame, so a product just below a whole number does not lose
  // one: 0.6 seconds gives 36 frames.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  bool Show() {
    return adapter.ShowRewardedVideo([this] { ++completed; }, [this] { ++failed; });
  }

  // Order matters here: the SDK is built on the presenter and the adapter on the SDK, and members
  // are destroyed in reverse, so each goes before what it uses.
  HeadlessAdPresenter presenter;
  SimulatedMediationSdk sdk{presenter, SimulatedAdOptions{0.5, 5.0, SimulatedFill::Normal}};
  AdsNetworkMediationSdk adapter{sdk, "key"};
  int completed = 0, failed = 0;
};

TEST_F(MediationAdapter, InitialisesOnALaterFrameThenLoads) {
  int finished = 0;
  // SetUp has already called Initialize. This late listener still hears the event because
  // initialisation finishes only in a later frame.
  adapter.OnFinishedSdkInitialization.Add([&] { ++finished; });
  EXPECT_EQ(sdk.SdkKey(), "key");
  EXPECT_EQ(finished, 0);
  EXPECT_FALSE(adapter.HasRewardedVideo());
  Seconds(0.6);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(adapter.HasRewardedVideo());
  EXPECT_TRUE(adapter.HasInterstitial());
}

TEST_F(MediationAdapter, UnitIdsAndKeyOverride) {
  AdsNetworkMediationSdk::SetIdForAdUnit(AdsUnits::Rewarded, "r1");
  // 9 is not a known ad unit; the call must be ignored without touching the other ids.
  AdsNetworkMediationSdk::SetIdForAdUnit(static_cast<AdsUnits>(9), "ignored");
  EXPECT_EQ(AdsNetworkMediationSdk::UnitId(AdsUnits::Rewarded), "r1");
  EXPECT_EQ(AdsNetworkMediationSdk::UnitId(AdsUnits::Interstitial), "_interstitial_unit_");
  AdsNetworkMediationSdk::OverrideSdkKey("other");
  // The override wins over the key passed to the constructor, so the SDK ends up with "other".
  AdsNetworkMediationSdk second(sdk, "key");
  second.Initialize();
  EXPECT_EQ(sdk.SdkKey(), "other");
}

TEST_F(MediationAdapter, NotReadyRefusesAndLoads) {
  Frames(1);
  EXPECT_FALSE(Show());
  // The return value alone reports the refusal. A failed callback on top would tell the caller
  // twice.
  EXPECT_EQ(completed + failed, 0);
}

struct EndCase {
  const char* name;
  double closeAt;  // seconds into the ad; < 0 = never closed by the player
  int completed;
  int failed;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class MediationEndings : public MediationAdapter, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MediationEndings, ExactlyOneCallback) {
  Seconds(1);
  ASSERT_TRUE(Show());
  Frames(1);
  EXPECT_EQ(completed + failed, 0) << "nothing inside or right after the show call";
  if (GetParam().closeAt >= 0) {
    Seconds(GetParam().closeAt);
    presenter.Close();
  } else {
    // The simulated ad is set to 5.0 seconds, so closing at 5.5 comes after the end and pays,
    // while 2.0 in the other case forfeits.
    Seconds(5.5);
    presenter.Close();
  }
  // The extra second gives a second, unwanted callback time to arrive before the counts are
  // checked.
  Seconds(1);
  EXPECT_EQ(completed, GetParam().completed);
  EXPECT_EQ(failed, GetParam().failed);
}

INSTANTIATE_TEST_SUITE_P(Overlay, MediationEndings,
                         ::testing::Values(EndCase{"ClosedEarlyForfeits", 2.0, 0, 1},
                                           EndCase{"WatchedThenClosed", -1, 1, 0}),
                         [](const ::testing::TestParamInfo<EndCase>& p) { return std::string(p.param.name); });

TEST_F(MediationAdapter, LateEventsCannotPayOrFailTwice) {
  Seconds(1);
  ASSERT_TRUE(Show());
  const std::string unit = AdsNetworkMediationSdk::UnitId(AdsUnits::Rewarded);
  // Hidden without a reward settles the show as failed. The reward and the display error sent
  // after it find nothing left to settle, and since no frame runs here, the callback must come
  // from within the event itself.
  sdk.OnRewardedAdHiddenEvent.Invoke(unit);
  sdk.OnRewardedAdReceivedRewardEvent.Invoke(unit);
  sdk.OnRewardedAdDisplayFailedEvent.Invoke(unit, 1);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(completed, 0);
}

TEST_F(MediationAdapter, DisplayFailedFailsOnce) {
  Seconds(1);
  // Switched after loading, so an ad is ready and the show is accepted; the failure then arrives
  // through the callback.
  sdk.SetFill(SimulatedFill::DisplayFailed);
  engine::LogCapture log;
  ASSERT_TRUE(Show());
  Seconds(0.1);
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(log.Contains("Couldn't display a rewarded ad. Error Code: "));
}

TEST_F(MediationAdapter, SecondShowWhileOneIsInFlightIsRefused) {
  Seconds(1);
  ASSERT_TRUE(Show());
  // The limit covers both formats: a rewarded video in flight blocks an interstitial too.
  EXPECT_FALSE(adapter.ShowInterstitial([] {}, [] {}));
}

TEST(MediationRetry, FailedLoadsBackOffUpToAMinute) {
  AdsNetworkMediationSdk::ResetStaticSettings();
  HeadlessAdPresenter presenter;
  SimulatedMediationSdk sdk(presenter, SimulatedAdOptions{0.0, 5.0, SimulatedFill::NoFill});
  AdsNetworkMediationSdk adapter(sdk, "key");
  testsupport::LogSettingsGuard logSettings;
  logSettings.SetConsoleEnabled(false);
  adapter.Initialize();
  std::vector<double> delays;
  // The nine waits checked below add up to 63 + 180 = 243 seconds, so 400 simulated seconds leave
  // room to spare.
  for (int frame = 0; frame < 60 * 400; ++frame) {
    double before = adapter.RewardedRetry().CurrentDelay();
    bool waiting = adapter.RewardedRetry().Waiting();
    sdk.Update(kFrame);
    adapter.Update(kFrame);
    // A new wait is noted when none was running before the update, or when the delay changed
    // within the frame. The second test catches a retry that fires, fails and waits again in a
    // single frame.
    if (adapter.RewardedRetry().Waiting() && (!waiting || adapter.RewardedRetry().CurrentDelay() != before))
      delays.push_back(adapter.RewardedRetry().CurrentDelay());
  }
  // Has to be an ASSERT: the next check reads begin() + 9, which would run past the end of a
  // shorter list.
  ASSERT_GE(delays.size(), 9u);
  EXPECT_EQ(std::vector<double>(delays.begin(), delays.begin() + 9),
            (std::vector<double>{1, 2, 4, 8, 16, 32, 60, 60, 60}));
  // Rewarded loads need about twelve requests in this time, the first one plus one after each of
  // eleven waits. A retry in every frame would make thousands.
  EXPECT_LT(sdk.LoadRequests(), 40) << "no tight reload loop";
}

TEST(MediationBanner, ShowsAndHides) {
  HeadlessAdPresenter presenter;
  SimulatedMediationSdk sdk(presenter);
  AdsNetworkMediationSdk adapter(sdk, "key");
  // Works without Initialize and without a frame in between: the call reaches the SDK at once.
  adapter.ShowBanner();
  EXPECT_TRUE(sdk.BannerShown());
  adapter.HideBanner();
  EXPECT_FALSE(sdk.BannerShown());
}

struct VideoCase {
  const char* name;
  bool rewarded;
  bool closeEarly;
  int completed;
  int failed;
};
void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.name; }

class VideoAdapterResults : public ::testing::TestWithParam<VideoCase> {};

TEST_P(VideoAdapterResults, SkipCountsOnlyForInterstitials) {
  const auto& c = GetParam();
  HeadlessAdPresenter presenter;
  presenter.SetMode(c.closeEarly ? HeadlessAdPresenter::Mode::CloseEarly : HeadlessAdPresenter::Mode::WatchToEnd, 1.0);
  SimulatedVideoAdSdk sdk(presenter, SimulatedAdOptions{0.5, 5.0, SimulatedFill::Normal});
  AdsNetworkVideoSdk adapter(sdk, "1234567");
  adapter.Initialize();
  // The video adapter is not ticked, so its results have to come through the SDK's callbacks
  // alone.
  auto frames = [&](double s) {
    for (int i = 0; i < static_cast<int>(s * 60); ++i) {
      presenter.Update(kFrame);
      sdk.Update(kFrame);
    }
  };
  frames(1);
  int completed = 0, failed = 0;
  auto ok = [&] { ++completed; };
  auto fail = [&] { ++failed; };
  ASSERT_TRUE(c.rewarded ? adapter.ShowRewardedVideo(ok, fail) : adapter.ShowInterstitial(ok, fail));
  // Refused whichever format is already running. The same callbacks are passed, so a wrong call
  // from the refused show would spoil the counts below.
  EXPECT_FALSE(adapter.ShowRewardedVideo(ok, fail)) << "one ad at a time";
  EXPECT_EQ(completed + failed, 0);
  // Seven seconds outlast the 5.0 second ad, so the case that watches to the end has finished as
  // well.
  frames(7);
  EXPECT_EQ(completed, c.completed);
  EXPECT_EQ(failed, c.failed);
  EXPECT_EQ(sdk.GameId(), "1234567");
}

// The two formats differ only when skipped: a rewarded video then fails, while an interstitial
// still counts as completed.
INSTANTIATE_TEST_SUITE_P(
    Results, VideoAdapterResults,
    ::testing::Values(VideoCase{"RewardedFinished", true, false, 1, 0}, VideoCase{"RewardedSkipped", true, true, 0, 1},
                      VideoCase{"InterstitialFinished", false, false, 1, 0},
                      VideoCase{"InterstitialSkipped", false, true, 1, 0}),
    [](const ::testing::TestParamInfo<VideoCase>& p) { return std::string(p.param.name); });

struct FillCase {
  const char* name;
  SimulatedFill fill;
  bool ready;
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class VideoFillSwitches : public ::testing::TestWithParam<FillCase> {};

TEST_P(VideoFillSwitches, ReadinessFollowsTheSwitch) {
  HeadlessAdPresenter presenter;
  SimulatedVideoAdSdk sdk(presenter, SimulatedAdOptions{0.5, 5.0, GetParam().fill});
  sdk.Initialize("1");
  // 120 frames are two seconds, well past the 0.5 set in the options, so an ad that is not ready
  // is down to the fill switch and not to time.
  for (int i = 0; i < 120; ++i) sdk.Update(kFrame);
  EXPECT_EQ(sdk.IsReady("rewardedVideo"), GetParam().ready);
}

// DisplayFailed is ready like Normal, because it goes wrong only when the ad is shown.
INSTANTIATE_TEST_SUITE_P(Switches, VideoFillSwitches,
                         ::testing::Values(FillCase{"Normal", SimulatedFill::Normal, true},
                                           FillCase{"NoFill", SimulatedFill::NoFill, false},
                                           FillCase{"NeverLoads", SimulatedFill::NeverLoads, false},
                                           FillCase{"DisplayFailedStillLoads", SimulatedFill::DisplayFailed, true}),
                         [](const ::testing::TestParamInfo<FillCase>& p) { return std::string(p.param.name); });

}  // namespace
