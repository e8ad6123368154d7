#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "services/device/Messages.h"
#include "services/device/ReviewManager.h"
#include "services/device/vendor/DesktopDeviceSdks.h"
#include "settings/GameSettings.h"
#include "tests/support/LogSettingsGuard.h"
#include "tests/support/TestClock.h"

namespace {

using services::ReviewManager;
using services::vendor::DesktopReviewService;
using services::vendor::ReviewErrorCode;
using services::vendor::ReviewInfo;
using services::vendor::ReviewOutcome;

template <class T>
std::shared_ptr<T> Borrow(T& t) {
  // The empty deleter makes the pointer non-owning, so the World can hold and release it without
  // freeing a fixture member. The borrowed object must therefore outlive every use made through
  // the pointer.
  return std::shared_ptr<T>(&t, [](T*) {});
}

class Review : public ::testing::Test {
 protected:
  engine::World world;
  engine::MemorySettingsStore store;
  // Works on store, so store has to stay declared above it: members are built from top to bottom
  // and destroyed in reverse.
  settings::GameSettings settings{store};
  DesktopReviewService service;
  testsupport::LogSettingsGuard logs;

  void SetUp() override {
    logs.SetConsoleEnabled(false);
    // Registered under the interface type, which is how ReviewManager gets a service in tests that
    // never call SetService.
    world.Register<services::vendor::IReviewService>(Borrow<services::vendor::IReviewService>(service));
    // Ties the service to the frame loop: StepFrames calls Update through this hook, and that is
    // what moves a pending answer along.
    world.AddFrameHook([this](const engine::FrameTime&) { service.Update(); });
  }
};

// Both the single-player win screen and the versus leaderboard ask through this.
TEST_F(Review, OnlyTheFirstWinAsksAndTheCountIsStoredFirst) {
  engine::LogCapture log;
  EXPECT_TRUE(ReviewManager::RequestReviewOnce(settings));
  // Read before any frame is stepped, so the count must be written inside the request call itself.
  // A run that ends before the form appears has still used up its one request.
  EXPECT_EQ(store.GetInt("ReviewsShowCount", 0), 1);
  testsupport::StepFrames(world, 3);
  EXPECT_EQ(service.FormsShown(), 1);
  EXPECT_EQ(log.Count("RequestAndroid review"), 1);

  EXPECT_FALSE(ReviewManager::RequestReviewOnce(settings));
  testsupport::StepFrames(world, 3);
  // InfoRequests is a running total. Staying at 1 shows that the refused call never reached the
  // service, not merely that no second form appeared.
  EXPECT_EQ(service.InfoRequests(), 1);
  EXPECT_EQ(store.GetInt("ReviewsShowCount", 0), 1);
}

TEST_F(Review, CountFromAnEarlierInstallationRunAsksNothing) {
  // Written straight to the store after settings was built, so the count has to be read when the
  // request is made, not remembered from construction.
  store.SetInt("ReviewsShowCount", 3);
  EXPECT_FALSE(ReviewManager::RequestReviewOnce(settings));
  EXPECT_EQ(service.InfoRequests(), 0);
}

// An empty errorLine means that no error record at all may appear; a filled one means exactly one
// record with that text.
struct OutcomeCase {
  const char* label;
  ReviewOutcome outcome;
  int formsShown;
  std::optional<std::string> errorLine;
};
// GoogleTest finds this overload by argument type and prints the label instead of the raw bytes of
// the struct.
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.label; }
// Takes the parameter from WithParamInterface because Review already derives from Test;
// TestWithParam would bring in a second Test base.
class ReviewOutcomes : public Review, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(ReviewOutcomes, EndQuietlyOrWithTheErrorCodeName) {
  service.SetOutcome(GetParam().outcome);
  engine::LogCapture log;
  ReviewManager::Instance().RequestReview();
  EXPECT_TRUE(ReviewManager::Instance().Running());
  testsupport::StepFrames(world, 3);
  EXPECT_FALSE(ReviewManager::Instance().Running());
  EXPECT_EQ(service.FormsShown(), GetParam().formsShown);
  std::vector<std::string> errors;
  // Only the error level counts here, since a normal request writes log lines too.
  for (const auto& r : log.Records())
    if (r.level == engine::LogLevel::Error) errors.push_back(r.text);
  if (GetParam().errorLine)
    EXPECT_EQ(errors, std::vector<std::string>{*GetParam().errorLine});
  else
    EXPECT_TRUE(errors.empty()) << log.Dump();
}

// NoInfo and FlowError both end with no form, so the error line is what tells them apart. The
// labels become part of the test names and must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Outcomes, ReviewOutcomes,
                         ::testing::Values(OutcomeCase{"FormShown", ReviewOutcome::Shown, 1, std::nullopt},
                                           OutcomeCase{"NoReviewInfoStopsSilently", ReviewOutcome::NoInfo, 0, std::nullopt},
                                           OutcomeCase{"FlowErrorLogsItsName", ReviewOutcome::FlowError, 0,
                                                       std::string("InternalError")}),
                         [](const auto& param_info) { return std::string(param_info.param.label); });

// A store that answers when told, to put a second request inside the first.
struct ManualReviewService : services::vendor::IReviewService {
  // Callbacks wait here in request order until a test calls them, so answers can come late or
  // after a newer request.
  std::vector<std::function<void(ReviewErrorCode, std::optional<ReviewInfo>)>> infos;
  std::vector<std::string> launched;
  void RequestReviewInfo(std::function<void(ReviewErrorCode, std::optional<ReviewInfo>)> onInfo) override {
    infos.push_back(std::move(onInfo));
  }
  // The completion callback is dropped, so a launched flow never reports its end; only the token
  // is kept for the check.
  void LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewErrorCode)>) override {
    launched.push_back(info.Token);
  }
};

TEST_F(Review, NewRequestStopsTheOneStillRunning) {
  ManualReviewService manual;
  ReviewManager& reviews = ReviewManager::Instance();
  reviews.SetService(&manual);
  reviews.RequestReview();
  reviews.RequestReview();
  ASSERT_EQ(manual.infos.size(), 2u);
  // The outdated request is answered first on purpose. If it were still honoured, launched would
  // hold "first" and "second" instead of "second" alone.
  manual.infos[0](ReviewErrorCode::NoError, ReviewInfo{"first"});
  manual.infos[1](ReviewErrorCode::NoError, ReviewInfo{"second"});
  EXPECT_EQ(manual.launched, std::vector<std::string>{"second"});
}

TEST_F(Review, AnswerAfterTheManagerIsGoneIsDropped) {
  ManualReviewService manual;
  {
    // The inner World is meant to own the manager used in this block, so leaving the block
    // destroys it. The service is declared outside, which keeps the saved callback alive for the
    // late answer.
    engine::World other;
    ReviewManager& reviews = ReviewManager::Instance();
    reviews.SetService(&manual);
    reviews.RequestReview();
  }
  ASSERT_EQ(manual.infos.size(), 1u);
  manual.infos[0](ReviewErrorCode::NoError, ReviewInfo{"late"});
  EXPECT_TRUE(manual.launched.empty());
}

// --- developer options of the stand-ins ------------------------------------------

struct OptionsCase {
  const char* label;
  std::string text;
  services::vendor::SignInOutcome signIn;
  ReviewOutcome review;
  bool logged;
  // Rows that leave this out expect Auto, because aggregate initialisation falls back to the
  // default given here.
  services::vendor::NetworkOutcome network = services::vendor::NetworkOutcome::Auto;
};
void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.label; }
class DeveloperOptions : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(DeveloperOptions, ChooseTheStandInAnswersOrKeepTheDefaults) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleEnabled(false);
  engine::LogCapture log;
  auto o = services::vendor::DeviceStandInOptions::FromJsonText(GetParam().text, "developer.json");
  EXPECT_EQ(o.SignIn, GetParam().signIn);
  EXPECT_EQ(o.Review, GetParam().review);
  EXPECT_EQ(o.Network, GetParam().network);
  // Checked both ways: bad input must leave a log record, and good input must leave none.
  EXPECT_EQ(!log.Records().empty(), GetParam().logged) << log.Dump();
}

using services::vendor::SignInOutcome;
// A missing key is no mistake, so "{}" gives the defaults silently. An unknown word, a wrong type,
// a non-object or broken JSON also gives the defaults, but with a log record.
INSTANTIATE_TEST_SUITE_P(
    Texts, DeveloperOptions,
    ::testing::Values(
        OptionsCase{"Empty", "{}", SignInOutcome::Accept, ReviewOutcome::Shown, false},
        OptionsCase{"Refuse", R"({"leaderboardSignIn":"refuse"})", SignInOutcome::Refuse, ReviewOutcome::Shown, false},
        OptionsCase{"AbandonAndFlowError", R"({"leaderboardSignIn":"abandon","storeReview":"flow_error"})",
                    SignInOutcome::Abandon, ReviewOutcome::FlowError, false},
        OptionsCase{"NoInfo", R"({"storeReview":"no_info"})", SignInOutcome::Accept, ReviewOutcome::NoInfo, false},
        OptionsCase{"UnknownValue", R"({"leaderboardSignIn":"maybe"})", SignInOutcome::Accept, ReviewOutcome::Shown, true},
        OptionsCase{"WrongType", R"({"leaderboardSignIn":2,"storeReview":null})", SignInOutcome::Accept,
                    ReviewOutcome::Shown, true},
        OptionsCase{"NotAnObject", "[\"refuse\"]", SignInOutcome::Accept, ReviewOutcome::Shown, true},
        OptionsCase{"NotJson", "leaderboardSignIn=refuse", SignInOutcome::Accept, ReviewOutcome::Shown, true},
        OptionsCase{"Offline", R"({"network":"offline"})", SignInOutcome::Accept, ReviewOutcome::Shown, false,
                    services::vendor::NetworkOutcome::Offline},
        OptionsCase{"Online", R"({"network":"online","storeReview":"no_info"})", SignInOutcome::Accept,
                    ReviewOutcome::NoInfo, false, services::vendor::NetworkOutcome::Online},
        OptionsCase{"UnknownNetwork", R"({"network":"wifi"})", SignInOutcome::Accept, ReviewOutcome::Shown, true}),
    [](const auto& param_info) { return std::string(param_info.param.label); });

// --- native dialogs -------------------------------------------------------------

class NativeDialogs : public ::testing::Test {
 protected:
  // Messages::Instance places its NativeMessages object in this World, where the test looks it up
  // by name.
  engine::World world;
  testsupport::LogSettingsGuard logs;
  void SetUp() override { logs.SetConsoleEnabled(false); }
};

TEST_F(NativeDialogs, NullPlatformOnlySaysItIsNotSupported) {
  engine::LogCapture log;
  services::IMessagesPlatform& messages = services::Messages::Instance();
  messages.ShowDialog("Important", "text", "Privacy Policy", "Ok");
  messages.ShowMessage("Title", "text", "Ok");
  messages.HideAllPopUps();
  // One line for each of the three calls above, so hiding pop-ups reports the missing support as
  // well.
  EXPECT_EQ(log.Count("Native Messages not supported on this platform!"), 3);
  EXPECT_EQ(&services::Messages::Instance(), &messages);
  // Must be an ASSERT, because the next line dereferences the result.
  ASSERT_NE(world.Find("NativeMessages"), nullptr);
  EXPECT_NE(world.Find("NativeMessages")->GetComponent<services::NativeMessagesEvents>(), nullptr);
}

struct PressCase {
  const char* label;
  std::string text;
  bool listening;
  std::optional<int> heard;
};
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.label; }
class DialogPresses : public NativeDialogs, public ::testing::WithParamInterface<PressCase> {};

TEST_P(DialogPresses, ReachOneListenerOnceForAnIndex) {
  std::vector<int> heard;
  if (GetParam().listening)
    services::NativeMessagesEvents::OnDialogPopUpButtonPressed().Add([&](int i) { heard.push_back(i); });
  engine::LogCapture log;
  services::NativeMessagesEvents::OnDialogPopUpCallBack(GetParam().text);
  EXPECT_TRUE(log.Contains("BUTTON PRESSED: " + GetParam().text));
  // The pressed line is the only record, so unreadable text or a missing listener adds no warning
  // of its own.
  EXPECT_EQ(log.Records().size(), 1u) << log.Dump();
  if (GetParam().heard)
    EXPECT_EQ(heard, std::vector<int>{*GetParam().heard});
  else
    EXPECT_TRUE(heard.empty());
  // A listener hears one press only.
  services::NativeMessagesEvents::OnDialogPopUpCallBack("1");
  // With "0" the list already holds one entry, and this press must not add another. With "x"
  // nothing was heard before, so the listener may still take this press; hence at most one, not
  // exactly one.
  EXPECT_LE(heard.size(), 1u);
}

// The whole text must be a number: "1x" reaches nobody, although a parser that stops at the first
// bad character would read it as 1.
INSTANTIATE_TEST_SUITE_P(Presses, DialogPresses,
                         ::testing::Values(PressCase{"NotANumber", "x", true, std::nullopt},
                                           PressCase{"NumberThenText", "1x", true, std::nullopt},
                                           PressCase{"Empty", "", true, std::nullopt},
                                           PressCase{"NobodyListens", "0", false, std::nullopt},
                                           PressCase{"First", "0", true, 0},
                                           PressCase{"Second", "1", true, 1}),
                         [](const auto& param_info) { return std::string(param_info.param.label); });

}  // namespace
