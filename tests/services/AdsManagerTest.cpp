/*
 * Checks how the ads manager ends a rewarded request, when it mutes and unmutes, and how consent
 * reaches the vendor SDKs. Game joins the real SDK to simulated vendors and a headless presenter,
 * and collects every mute call in mutes and every reward or notice in events, which the tests
 * compare as whole lists. HTTP is idle, so the SDK gets its configuration only when a test calls
 * Configure(), after Start(). Time moves only through Frames() and Seconds(), which makes each
 * outcome repeatable.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "engine/core/Log.h"
#include "sdk/ads/AdsNetworkAdapters.h"
#include "sdk/ads/DesktopAds.h"
#include "services/ads/AdsManager.h"

namespace {

using velmor::vendor::HeadlessAdPresenter;
using velmor::vendor::SimulatedFill;

// Hands out a fresh id per request and drops the completion, so a download begun by Start() stays
// pending for the whole test.
class IdleHttp final : public engine::IHttpClient {
 public:
  engine::HttpRequestId Get(const std::string&, Completion) override { return ++n; }
  void Cancel(engine::HttpRequestId) override {}
  void Poll(int) override {}
  std::size_t PendingCount() const override { return 0; }
  engine::HttpRequestId n = 0;
};

const char* kDocument = R"({"app_id":"app","config_ts":"1","adn_ts":"1","cdn_ts":"1","meta_ts":"1",
  "networks":[{"network_id":"1","type_id":"2","network_iid":"unity_ads","type_iid":"video","weight":"1"},
              {"network_id":"2","type_id":"2","network_iid":"applovin_maxsdk","type_iid":"video","weight":"1"}],
  "meta":[{"key":"show_type","value":"1"}]})";

// The game's ad component over the real SDK and the simulated vendor SDKs.
struct Game {
  explicit Game(bool consent = true) {
    velmor::ads::AdsNetworkMediationSdk::ResetStaticSettings();
    velmor::VelmorSettings settings;
    settings.ProductionBaseUrl = "http://127.0.0.1:1";
    settings.VideoSdkGameId = "1234567";
    sdk = std::make_unique<velmor::Velmor>(velmor::VelmorServices{store, random, http, settings, desktop.Adapters(settings)});
    ads = std::make_unique<services::AdsManager>(
        services::AdsManager::Collaborators{*sdk, &desktop.Mediation, &desktop.Video,
                                            [this](bool m) { mutes.push_back(m); },
                                            [this] { events.push_back("notice"); },
                                            [consent] { return consent; }},
        services::AdsSettings{"0123456789abcdef0123456789abcdef", "i", "r", "b"});
  }
  ~Game() { velmor::ads::AdsNetworkMediationSdk::ResetStaticSettings(); }

  // Enters the SDK where a finished download would, so parsing and start-up are the real ones and
  // only the transfer is skipped.
  void Configure() {
    velmor::ConfigurationDownloader::DownloadConfigResult r;
    std::string error;
    r.Success = velmor::ConfigurationJson::Read(kDocument, r.Json, error);
    r.FromNetwork = true;
    r.Text = kDocument;
    sdk->OnDownloadConfigCompleted(r);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      time.Advance();
      sdk->Tick(time);
      desktop.Update(time.DeltaSeconds());
      ads->Update();
    }
  }
  // Adding 0.5 rounds to the nearest frame instead of cutting down: 5.5 s gives 330 frames at 60
  // per second.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  // Puts the sound state into the event itself. With mutes {true, false} it records "reward"; with
  // {true} it records "reward-while-muted", so a reward granted before the unmute fails the
  // comparison of events.
  std::function<void()> Reward(const std::string& tag = "reward") {
    return [this, tag] { events.push_back(tag + (mutes.empty() || !mutes.back() ? "" : "-while-muted")); };
  }

  engine::MemorySettingsStore store;
  engine::SeededRandom random{11};
  IdleHttp http;
  HeadlessAdPresenter presenter;
  velmor::ads::DesktopAds desktop{presenter, velmor::vendor::SimulatedAdOptions{0.5, 5.0, SimulatedFill::Normal}};
  engine::FrameTime time;
  std::unique_ptr<velmor::Velmor> sdk;
  std::unique_ptr<services::AdsManager> ads;
  std::vector<bool> mutes;
  std::vector<std::string> events;
};

struct FlowCase {
  const char* name;
  bool configured;
  SimulatedFill fill;
  HeadlessAdPresenter::Mode mode;
  std::vector<std::string> events;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FlowCase.
void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }

class RewardedFlow : public ::testing::TestWithParam<FlowCase> {};

// Every case, failed or not, must give exactly one event and one mute followed by one unmute. The
// 10 s after the request have to outlast both a full ad and the manager's own waiting limit, which
// is what ends the NeverLoads case.
TEST_P(RewardedFlow, MutesWaitsAndEndsOnce) {
  const auto& c = GetParam();
  Game game;
  game.desktop.Mediation.SetFill(c.fill);
  game.desktop.Video.SetFill(c.fill);
  game.ads->Start();
  if (c.configured) game.Configure();
  game.presenter.SetMode(c.mode, 2.0);
  game.Seconds(1);  // the stand-ins load
  game.ads->ShowRewarded(game.Reward());
  EXPECT_TRUE(game.events.empty()) << "nothing ends inside the request";
  game.Seconds(10);
  EXPECT_EQ(game.events, c.events);
  EXPECT_EQ(game.mutes, (std::vector<bool>{true, false}));
  EXPECT_FALSE(game.ads->IsWaiting());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RewardedFlow,
    ::testing::Values(
        FlowCase{"Watched", true, SimulatedFill::Normal, HeadlessAdPresenter::Mode::WatchToEnd, {"reward"}},
        FlowCase{"Skipped", true, SimulatedFill::Normal, HeadlessAdPresenter::Mode::CloseEarly, {"notice"}},
        FlowCase{"NoFill", true, SimulatedFill::NoFill, HeadlessAdPresenter::Mode::WatchToEnd, {"notice"}},
        FlowCase{"DisplayFailed", true, SimulatedFill::DisplayFailed, HeadlessAdPresenter::Mode::WatchToEnd, {"notice"}},
        FlowCase{"NeverLoads", true, SimulatedFill::NeverLoads, HeadlessAdPresenter::Mode::WatchToEnd, {"notice"}},
        FlowCase{"BeforeConfiguration", false, SimulatedFill::Normal, HeadlessAdPresenter::Mode::WatchToEnd, {"notice"}}),
    [](const ::testing::TestParamInfo<FlowCase>& p) { return std::string(p.param.name); });

TEST(RewardedFlow, RefusalShowsTheNoticeWithinAFrame) {
  Game game;
  game.ads->Start();
  // Configure() was not called, so the SDK has nothing to show. The sound is already muted when
  // the call returns, but the notice waits for the next frame.
  game.ads->ShowRewarded(game.Reward());
  EXPECT_EQ(game.mutes, (std::vector<bool>{true}));
  game.Frames(1);
  EXPECT_EQ(game.events, (std::vector<std::string>{"notice"}));
  EXPECT_EQ(game.mutes, (std::vector<bool>{true, false}));
}

// The four mute entries are the first request, its abandonment, the second request and its
// failure. Closing the first ad afterwards delivers a result that belongs to no current request,
// so neither "first" nor "second" may appear.
TEST(RewardedFlow, NewRequestAbandonsTheOldOneAndItsLateResult) {
  Game game;
  game.ads->Start();
  game.Configure();
  game.presenter.SetMode(HeadlessAdPresenter::Mode::Manual);
  game.Seconds(1);
  game.ads->ShowRewarded(game.Reward("first"));
  game.Seconds(5.5);  // the first ad has earned its reward but is still open
  // The old ad's adapter is busy, so the second request is refused and fails.
  game.ads->ShowRewarded(game.Reward("second"));
  game.presenter.Close();
  game.Seconds(1);
  EXPECT_EQ(game.events, (std::vector<std::string>{"notice"})) << "the first ad's reward must not end the second request";
  EXPECT_EQ(game.mutes, (std::vector<bool>{true, false, true, false}));
}

TEST(RewardedFlow, InterstitialStepStopsTheWaitAndUnmutes) {
  Game game;
  game.ads->Start();
  game.Configure();
  game.presenter.SetMode(HeadlessAdPresenter::Mode::Manual);
  game.Seconds(1);
  game.ads->ShowRewarded(game.Reward());
  game.Seconds(1);
  int next = 0;
  game.ads->ShowInterstitial([&] { ++next; });
  EXPECT_EQ(next, 1) << "the action runs at once";
  EXPECT_EQ(game.mutes, (std::vector<bool>{true, false}));
  // With the second before it this makes 7 s, past the 5 s after which the ad has earned its
  // reward, so Close() reports a late success that must be ignored.
  game.Seconds(6);
  game.presenter.Close();
  game.Seconds(1);
  EXPECT_TRUE(game.events.empty()) << "an abandoned request grants nothing";
}

TEST(RewardedFlow, InterstitialStepAloneTouchesNoSound) {
  Game game;
  int next = 0;
  game.ads->ShowInterstitial([&] { ++next; });
  // A null action is accepted; next stays at 1 from the call before.
  game.ads->ShowInterstitial(nullptr);
  EXPECT_EQ(next, 1);
  EXPECT_TRUE(game.mutes.empty());
}

TEST(AdsStartup, ConsentReachesBothSdksBeforeTheSdkStarts) {
  Game game(false);
  // Capturing starts before Start() because the test needs the very first line: consent has to be
  // logged ahead of the download line.
  engine::LogCapture log;
  game.ads->Start();
  EXPECT_FALSE(game.desktop.Mediation.HasUserConsent());
  EXPECT_EQ(game.desktop.Video.MetaData().at("gdpr.consent"), "false");
  ASSERT_FALSE(log.Records().empty());
  EXPECT_EQ(log.Records()[0].text, "AdsManager: SetTrackingConsent(False)");
  EXPECT_TRUE(log.Contains("Downloading from: http://127.0.0.1:1/0123456789abcdef0123456789abcdef/config.json"));
  EXPECT_EQ(velmor::ads::AdsNetworkMediationSdk::UnitId(velmor::ads::AdsUnits::Rewarded), "r");

  // The static SetTrackingConsent() works through this instance, so it must be set before the call
  // below can reach the two SDKs.
  services::AdsManager::SetInstance(game.ads.get());
  services::AdsManager::SetTrackingConsent(true);
  EXPECT_TRUE(game.desktop.Mediation.HasUserConsent());
  EXPECT_EQ(game.desktop.Video.MetaData().at("gdpr.consent"), "true");
  EXPECT_TRUE(log.Contains("AdsManager: SetTrackingConsent(True)"));
}

TEST(AdsStartup, ConsentWithoutAnInstanceIsHarmless) {
  services::AdsManager::SetInstance(nullptr);
  engine::LogCapture log;
  services::AdsManager::SetTrackingConsent(true);
  EXPECT_EQ(log.Records().size(), 1u);
}

}  // namespace
