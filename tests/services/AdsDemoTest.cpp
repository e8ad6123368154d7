/*
 * Runs the game's ad component over the desktop SDK twice against one settings store, first with a
 * local HTTP server behind it, then with an address the test serves nothing on. DemoServer serves
 * the demo folder on a free port, and GameRun wires settings, SDK and ads manager together and
 * steps them frame by frame. The first run leaves a configuration backup in the store and the
 * second must start and reward from it, so their order matters.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "sdk/ads/AdsNetworkAdapters.h"
#include "sdk/core/DesktopVelmor.h"
#include "services/ads/AdsManager.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The demo content folder served like tools/contentserver does, and the game's ad
// component over the desktop SDK: a start-up with the server, then one without it.
class DemoServer {
 public:
  DemoServer() {
    server.set_mount_point("/", (testsupport::SourceDir() / "assets" / "velmor" / "demo").string());
    // Binding happens before the thread starts, so the port the system picked is known by the time
    // the constructor returns.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~DemoServer() {
    // stop() makes listen_after_bind() return; the join must follow, as destroying a joinable
    // thread terminates the process.
    server.stop();
    thread.join();
  }
  httplib::Server server;
  int port = 0;
  std::thread thread;
};

struct GameRun {
  GameRun(engine::ISettingsStore& store, const std::string& base) {
    // These settings are static and outlive a run, so both ends of a GameRun reset them.
    velmor::ads::AdsNetworkMediationSdk::ResetStaticSettings();
    auto settings = velmor::VelmorSettings::LoadFromFile(velmor::VelmorSettings::DefaultFile(testsupport::SourceDir() / "assets"));
    settings.ProductionBaseUrl = base;
    desktop = std::make_unique<velmor::DesktopVelmor>(store, random, settings, presenter,
                                                      velmor::vendor::SimulatedAdOptions{0.5, 5.0, velmor::vendor::SimulatedFill::Normal},
                                                      std::chrono::milliseconds(500));
    ads = std::make_unique<services::AdsManager>(
        services::AdsManager::Collaborators{desktop->Sdk(), &desktop->Ads().Mediation, &desktop->Ads().Video,
                                            [](bool) {}, [this] { ++notices; }, [] { return true; }},
        services::AdsSettings::From(settings));
    // Subscribed before Start() so the result cannot be missed; initialized stays -1 until it
    // arrives, then holds 1 or 0.
    desktop->Sdk().OnInitializationCompleted.Add([this](bool ok) { initialized = ok ? 1 : 0; });
    ads->Start();
  }
  ~GameRun() { velmor::ads::AdsNetworkMediationSdk::ResetStaticSettings(); }
  void Frames(int n, bool realTime = false) {
    for (int i = 0; i < n; ++i) {
      time.Advance();
      desktop->Tick(time);
      ads->Update();
      if (realTime) desktop->Http().Poll(5);
    }
  }

  engine::SeededRandom random{2};
  velmor::vendor::HeadlessAdPresenter presenter;
  engine::FrameTime time;
  std::unique_ptr<velmor::DesktopVelmor> desktop;
  std::unique_ptr<services::AdsManager> ads;
  int notices = 0;
  int initialized = -1;
  int rewards = 0;
};

TEST(AdsDemo, RewardFromTheDemoServerThenFromTheBackup) {
  engine::MemorySettingsStore store;
  {
    DemoServer demo;
    // Declared after demo, so the run is destroyed while the server still answers.
    GameRun run(store, "http://127.0.0.1:" + std::to_string(demo.port));
    for (int i = 0; i < 400 && run.initialized < 0; ++i) run.Frames(1, true);
    ASSERT_EQ(run.initialized, 1);
    EXPECT_TRUE(run.desktop->Sdk().AdsManager().Initialized());
    run.Frames(60);
    run.ads->ShowRewarded([&] { ++run.rewards; });
    run.Frames(7 * 60);
    EXPECT_EQ(run.rewards, 1);
    EXPECT_EQ(run.notices, 0);
  }
  ASSERT_FALSE(store.GetString("_velmor_config_backup", "").empty());
  // No server now: the stored document carries the start-up.
  GameRun offline(store, "http://127.0.0.1:1");
  for (int i = 0; i < 400 && offline.initialized < 0; ++i) offline.Frames(1, true);
  EXPECT_EQ(offline.initialized, 1);
  offline.Frames(60);
  offline.ads->ShowRewarded([&] { ++offline.rewards; });
  offline.Frames(7 * 60);
  EXPECT_EQ(offline.rewards, 1);
}

}  // namespace
