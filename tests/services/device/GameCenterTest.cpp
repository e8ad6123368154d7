/*
 * Plays through launches of the game to see when GameCenterAndroid asks for sign-in and what it
 * remembers. Launch builds a new world whose starter logs in, while a frame hook drives the
 * desktop leaderboard service so that its answer arrives on a later frame. The outcome is kept as
 * a number in the settings store, which outlives the worlds and so decides whether the next launch
 * asks again. Tests read three traces: the service's count of sign-in calls, the stored key and
 * the log. The last part sends score and progress reports with and without a sign-in.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "services/device/GameCenterAndroid.h"
#include "services/device/vendor/DesktopDeviceSdks.h"
#include "settings/GameSettings.h"
#include "tests/support/LogSettingsGuard.h"
#include "tests/support/TestClock.h"

namespace {

using services::GameCenterAndroid;
using services::GameCenterStarter;
using services::vendor::DesktopLeaderboardService;
using services::vendor::SignInOutcome;

// The deleter does nothing, so a world can be given a fixture member as a shared service without
// taking ownership. The object must outlive that world.
template <class T>
std::shared_ptr<T> Borrow(T& t) {
  return std::shared_ptr<T>(&t, [](T*) {});
}

// Launches of the game over one store: each launch is a fresh world whose starter signs in.
class GameCenter : public ::testing::Test {
 protected:
  // The order of these members is also a lifetime rule: settings are built on the store, and the
  // world comes last so that it is destroyed first, before the settings and service it borrows.
  engine::MemorySettingsStore store;
  settings::GameSettings settings{store};
  DesktopLeaderboardService service;
  testsupport::LogSettingsGuard logs;
  std::unique_ptr<engine::World> world;

  void SetUp() override { logs.SetConsoleEnabled(false); }
  // A key that was not written yet reads as 0.
  int Key() const { return store.GetInt(GameCenterAndroid::AuthenticateSkipKey, 0); }

  // The store and service carry over from the launch before, so call counts add up across
  // launches. The returned reference is valid only until the next call, which destroys the world
  // that holds it.
  GameCenterAndroid& Launch(SignInOutcome outcome) {
    // The old world goes first, so two platforms do not exist side by side on the same service.
    world.reset();
    world = std::make_unique<engine::World>();
    service.SetOutcome(outcome);
    world->Register(Borrow(settings));
    // The interface is named explicitly because registration goes by type, and the service has to
    // be found as ILeaderboardService and not as its desktop class.
    world->Register<services::vendor::ILeaderboardService>(Borrow<services::vendor::ILeaderboardService>(service));
    // The service gives its answers from Update. Without this hook a sign-in would stay open for
    // ever.
    world->AddFrameHook([this](const engine::FrameTime&) { service.Update(); });
    world->CreateObject("GameCenterStarter")->AddComponent<GameCenterStarter>();
    // Several frames are needed because the starter has to run first and the answer comes only
    // after that.
    testsupport::StepFrames(*world, 3);
    auto* platform = world->FindObjectOfType<GameCenterAndroid>();
    EXPECT_NE(platform, nullptr);
    return *platform;
  }
};

TEST_F(GameCenter, RefusedSignInIsNotRetriedAtLaunchButOpeningTheLeaderboardTriesAgain) {
  engine::LogCapture log;
  Launch(SignInOutcome::Refuse);
  EXPECT_EQ(service.AuthenticateCalls(), 1);
  EXPECT_EQ(Key(), GameCenterAndroid::kSkipAutoSignIn);
  EXPECT_TRUE(log.Contains("GameCenter Android: Failed to authenticate!"));

  // The service would accept this time, so being still signed out with the count still at 1 shows
  // that the launch did not ask at all.
  GameCenterAndroid& second = Launch(SignInOutcome::Accept);
  EXPECT_EQ(service.AuthenticateCalls(), 1);
  EXPECT_FALSE(second.Authenticated());

  log.Clear();
  second.ShowLeadersBoards();
  EXPECT_EQ(service.AuthenticateCalls(), 2);
  // The screen opens at once, before the answer.
  EXPECT_TRUE(log.Contains("the leaderboard screen would open now (signed in: no)")) << log.Dump();
  // The hook delivers the answer during these frames, and the accepted sign-in replaces the stored
  // skip value.
  testsupport::StepFrames(*world, 2);
  EXPECT_TRUE(second.Authenticated());
  EXPECT_EQ(Key(), GameCenterAndroid::kSignedIn);
}

TEST_F(GameCenter, SignedInStaysSignedInThroughTheBackgroundAndIsNotAskedAgain) {
  engine::LogCapture log;
  GameCenterAndroid& platform = Launch(SignInOutcome::Accept);
  EXPECT_TRUE(log.Contains("GameCenter Android: Authenticated!"));
  EXPECT_EQ(Key(), GameCenterAndroid::kSignedIn);
  // Going to the background while signed in must leave the key alone. This differs from an
  // abandoned sign-in, which ends with the key at skip.
  service.OnApplicationPause.Invoke(true);
  EXPECT_TRUE(log.Contains("GC Pause app: True"));
  EXPECT_EQ(Key(), GameCenterAndroid::kSignedIn);
  platform.ShowAchievements();
  EXPECT_EQ(service.AuthenticateCalls(), 1);

  // A key of 2 does not skip the next launch's sign-in.
  Launch(SignInOutcome::Accept);
  EXPECT_EQ(service.AuthenticateCalls(), 2);
}

TEST_F(GameCenter, AbandonedSignInLeavesTheKeyAtSkip) {
  engine::LogCapture log;
  GameCenterAndroid& platform = Launch(SignInOutcome::Abandon);
  EXPECT_FALSE(platform.Authenticated());
  EXPECT_TRUE(log.Contains("GC Pause app: False")) << log.Dump();
  EXPECT_EQ(Key(), GameCenterAndroid::kSkipAutoSignIn);
  // Accept is set here, but the stored skip value wins: the count stays at the one call from the
  // first launch.
  Launch(SignInOutcome::Accept);
  EXPECT_EQ(service.AuthenticateCalls(), 1);
}

TEST_F(GameCenter, AnswerComesOnALaterFrameNeverInsideTheCall) {
  // The world is built by hand without the starter or the frame hook, so the answer can come only
  // from the explicit Update below.
  world = std::make_unique<engine::World>();
  world->Register(Borrow(settings));
  auto& platform = world->CreateObject("Native Platform")->AddComponent<GameCenterAndroid>();
  platform.SetCollaborators(&service, &store);
  platform.Login();
  // Login has returned but the question is still open. Had the service answered inside the call,
  // the key would already say signed in.
  EXPECT_EQ(Key(), GameCenterAndroid::kUndecided);
  service.Update();
  EXPECT_EQ(Key(), GameCenterAndroid::kSignedIn);
}

// A platform set in the scene is the one used; otherwise the factory makes one on
// "Native Platform".
struct RecordingPlatform : services::IGameCenter {
  int logins = 0;
  void Login() override { ++logins; }
  void ShowLeadersBoards() override {}
  void ShowAchievements() override {}
  void ReportScore(const std::string&, long long) override {}
  void ReportProgress(const std::string&, double) override {}
};

TEST_F(GameCenter, StarterUsesThePlatformSetInTheSceneOrMakesOne) {
  engine::World w;
  RecordingPlatform set;
  auto* starterObj = w.CreateObject("GameCenterStarter");
  // The object is switched off while the component is added, so NativePlatform is filled in before
  // the starter gets to run. Otherwise it could start without it and make a platform of its own.
  starterObj->SetActive(false);
  starterObj->AddComponent<GameCenterStarter>().NativePlatform = &set;
  starterObj->SetActive(true);
  testsupport::StepFrames(w, 1);
  EXPECT_EQ(set.logins, 1);
  EXPECT_EQ(w.Find("Native Platform"), nullptr);

  engine::World other;
  engine::LogCapture log;
  other.CreateObject("GameCenterStarter")->AddComponent<GameCenterStarter>();
  testsupport::StepFrames(other, 1);
  ASSERT_NE(other.Find("Native Platform"), nullptr);
  EXPECT_NE(other.Find("Native Platform")->GetComponent<GameCenterAndroid>(), nullptr);
  // This world has no services registered, so the platform is created all the same and only
  // reports that it has nothing to sign in to.
  EXPECT_TRUE(log.Contains("GameCenter Android: no leaderboard service")) << log.Dump();
}

// --- reports -----------------------------------------------------------------------

struct ReportCase {
  // The lines are parts of log messages that must appear. Other output is allowed, so a case lists
  // just what sets it apart.
  const char* label;
  bool signedIn;
  std::string table;
  std::vector<std::string> lines;
};
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.label; }
// The base fixture is already a GoogleTest fixture, so only the parameter interface is added.
class GameCenterReports : public GameCenter, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(GameCenterReports, LogTheirResult) {
  GameCenterAndroid& platform = Launch(GetParam().signedIn ? SignInOutcome::Accept : SignInOutcome::Refuse);
  // Capture begins after the launch, so messages from signing in cannot satisfy a report's
  // expected lines.
  engine::LogCapture log;
  platform.ReportScore(GetParam().table, 1200);
  platform.ReportProgress("first_win", 100.0);
  // One frame lets the hook run the service, so results that arrive later are in the log before it
  // is searched.
  testsupport::StepFrames(*world, 1);
  for (const std::string& line : GetParam().lines) EXPECT_TRUE(log.Contains(line)) << line << "\n" << log.Dump();
}

INSTANTIATE_TEST_SUITE_P(
    Results, GameCenterReports,
    ::testing::Values(ReportCase{"SignedIn", true, "best_score",
                                 {"GameCenter Android: Score submission successful", "Report progress result: success",
                                  "score 1200 reported to 'best_score'"}},
                      ReportCase{"NotSignedIn", false, "best_score",
                                 {"GameCenter Android: Score submission failed", "Report progress result: fail"}},
                      ReportCase{"NoTable", true, "", {"Exception: no leaderboard table given"}}),
    [](const auto& param_info) { return std::string(param_info.param.label); });

}  // namespace
