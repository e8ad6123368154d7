// The free gift on a set clock: the countdown table (exactly at the timeout, a second
// before, hours, a clock set back, calendar boundaries), the view's refresh under frame
// stepping, an unreadable stored date, and a claim that pays once however many ad
// successes arrive.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "economy/gold/Gold.h"
#include "economy/screens/FreeGiftView.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "settings/GameHelper.h"
#include "settings/GameSettings.h"
#include "tests/support/TestClock.h"

using testsupport::StepFrames;

using economy::FreeGiftView;
using engine::DateTime;

namespace {

// ---- countdown -------------------------------------------------------------------------

struct CountdownCase {
  std::string name;
  // DateTime::MinValue() as the last claim stands for a gift that was never claimed.
  DateTime last, now;
  int timeout;
  bool available;
  // Empty whenever the gift is available, as there is nothing left to count down.
  std::string text;
};
void PrintTo(const CountdownCase& c, std::ostream* os) { *os << c.name; }

class FreeGiftCountdownTest : public ::testing::TestWithParam<CountdownCase> {};

// Evaluate works from the two dates and the timeout alone, so the table needs no world, clock or
// store.
TEST_P(FreeGiftCountdownTest, AvailabilityAndText) {
  const CountdownCase& c = GetParam();
  economy::FreeGiftStatus s = FreeGiftView::Evaluate(c.last, c.now, c.timeout);
  EXPECT_EQ(s.available, c.available);
  EXPECT_EQ(s.timeText, c.text);
}

// Also the time at which the fixture's clock starts, so it is the claim date that the view tests
// expect in the store.
const DateTime kNoon{2026, 3, 10, 12, 0, 0};

// The wait left is the timeout minus the time passed. In AnHourAndABit that leaves 3725 seconds,
// shown as 1:02:05; the hour part appears only when there is one. A clock set back makes the time
// passed negative, so an hour back gives 300 + 3600 = 3900 seconds. That extra is capped at a day,
// hence 86400 + 300 = 24:05:00 after going back years.
INSTANTIATE_TEST_SUITE_P(
    Table, FreeGiftCountdownTest,
    ::testing::Values(
        CountdownCase{"NeverClaimed", DateTime::MinValue(), kNoon, 300, true, ""},
        CountdownCase{"JustClaimed", kNoon, kNoon, 300, false, "05:00"},
        CountdownCase{"OneSecondIn", kNoon, kNoon.AddSeconds(1), 300, false, "04:59"},
        CountdownCase{"OneSecondBeforeTheTimeout", kNoon, kNoon.AddSeconds(299), 300, false, "00:01"},
        CountdownCase{"ExactlyAtTheTimeout", kNoon, kNoon.AddSeconds(300), 300, true, ""},
        CountdownCase{"LongAfter", kNoon, kNoon.AddSeconds(90000), 300, true, ""},
        CountdownCase{"FourHourTimeoutShowsItsHours", kNoon, kNoon, 14400, false, "4:00:00"},
        CountdownCase{"AnHourAndABit", kNoon, kNoon.AddSeconds(14400 - 3725), 14400, false, "1:02:05"},
        CountdownCase{"ClockSetBackAnHourAddsAnHour", kNoon, kNoon.AddSeconds(-3600), 300, false, "1:05:00"},
        CountdownCase{"ClockSetBackYearsWaitsAtMostADayMore", kNoon, DateTime{2020, 1, 1, 12, 0, 0}, 300, false,
                      "24:05:00"},
        CountdownCase{"AcrossNewYear", DateTime{2025, 12, 31, 23, 59, 0}, DateTime{2026, 1, 1, 0, 1, 0}, 300, false,
                      "03:00"},
        CountdownCase{"AcrossALeapDay", DateTime{2024, 2, 28, 23, 58, 0}, DateTime{2024, 2, 29, 0, 3, 0}, 300, true,
                      ""},
        CountdownCase{"NoTimeoutIsAlwaysDue", kNoon, kNoon, 0, true, ""}),
    [](const auto& tc) { return tc.param.name; });

// ---- the view --------------------------------------------------------------------------

template <class T>
std::shared_ptr<T> Borrow(T& t) {
  // The deleter does nothing because the fixture owns these objects as plain members, while the
  // world wants shared pointers. A real deleter would free memory that was never allocated on its
  // own.
  return std::shared_ptr<T>(&t, [](T*) {});
}

class FreeGiftFixture : public ::testing::Test {
 protected:
  // settings is built on store, so store must stay declared before it in the class.
  FreeGiftFixture() : settings(store), clock(kNoon) {
    helper.FreeGiftValue = 25;
    helper.FreeGiftTimeout = 300;
    world.Register(Borrow(settings));
    world.Register(Borrow(helper));
    // The interface type is named so that the clock is registered as ILocalClock and not under its
    // concrete class.
    world.Register<engine::ILocalClock>(Borrow(clock));
    // Gold is a single instance shared by all tests in the process. Pointing it at this test's
    // empty store gives each test the same starting amount of 190.
    economy::Gold::Instance().SetStore(&store);
  }

  // Builds the view on an inactive object and activates it last. The tests read its texts straight
  // afterwards without stepping a frame, so activation is what first fills them, and the widgets
  // and hooks must be in place by then. A stored claim date must likewise be set before this call.
  FreeGiftView& MakeView() {
    engine::GameObject* obj = world.CreateObject("FreeGift");
    obj->SetActive(false);
    auto& v = obj->AddComponent<FreeGiftView>();
    v._valueContainer = obj->CreateChild("Value");
    v._valueText = &v._valueContainer->AddComponent<engine::Text>();
    v._timeText = &obj->CreateChild("Time")->AddComponent<engine::Text>();
    v._claimButton = obj->CreateChild("Claim");
    // Stands in for the ad player by keeping the success callback, so a test decides when an ad
    // succeeds, whether it does at all, and how often.
    v.showRewarded = [this](std::function<void()> onSuccess) { pendingAds.push_back(std::move(onSuccess)); };
    v.logWatchedAd = [this](settings::AdType, const std::string& place) { adEvents.push_back(place); };
    obj->SetActive(true);
    return v;
  }
  // The button and the value must both be visible; showing one without the other doesn't count as
  // an offer.
  static bool Offered(const FreeGiftView& v) { return v._claimButton->ActiveSelf() && v._valueContainer->ActiveSelf(); }
  static bool CountingDown(const FreeGiftView& v) { return v._timeText->gameObject().ActiveSelf(); }
  int Gold() { return economy::Gold::Instance().Amount(); }

  engine::World world;
  engine::MemorySettingsStore store;
  settings::GameSettings settings;
  settings::GameHelper helper;
  engine::ManualLocalClock clock;
  std::vector<std::function<void()>> pendingAds;
  std::vector<std::string> adEvents;
};

TEST_F(FreeGiftFixture, ClaimPaysOnceAfterTheAdAndStartsTheCountdown) {
  FreeGiftView& v = MakeView();
  ASSERT_TRUE(Offered(v)) << "never claimed: due at once";
  EXPECT_FALSE(CountingDown(v));
  EXPECT_EQ(v._valueText->GetText(), "25");

  v.OnClaimButtonClick();
  ASSERT_EQ(pendingAds.size(), 1u);
  EXPECT_EQ(Gold(), 190) << "nothing before the ad is watched";
  EXPECT_FALSE(store.HasKey("LastFreeGiftClaimDateKey"));

  // Plays the ad's success: 190 + 25 = 215. The callback stays in the list so that it can be fired
  // a second time below.
  pendingAds[0]();
  EXPECT_EQ(Gold(), 215);
  EXPECT_EQ(store.GetString("LastFreeGiftClaimDateKey", ""), "2026-03-10 12:00:00");
  EXPECT_FALSE(Offered(v));
  EXPECT_TRUE(CountingDown(v));
  EXPECT_EQ(v._timeText->GetText(), "05:00");
  EXPECT_EQ(adEvents, std::vector<std::string>{"Claim Free Gift"});

  // A late duplicate success, and a press while counting down, pay nothing.
  pendingAds[0]();
  // This press is refused by the date stored a moment ago, so the list of pending ads doesn't
  // grow.
  v.OnClaimButtonClick();
  EXPECT_EQ(pendingAds.size(), 1u) << "no ad is asked for while the gift is not due";
  EXPECT_EQ(Gold(), 215);
  EXPECT_EQ(adEvents.size(), 1u);
}

// Both presses ask for an ad because nothing is claimed until one succeeds. The clock moves 5
// seconds between the successes, so a second claim would store 12:00:05; the unchanged date shows
// that it was ignored entirely.
TEST_F(FreeGiftFixture, TwoPressesBeforeTheAdsEndPayOnce) {
  FreeGiftView& v = MakeView();
  v.OnClaimButtonClick();
  v.OnClaimButtonClick();
  ASSERT_EQ(pendingAds.size(), 2u);
  pendingAds[0]();
  clock.AdvanceSeconds(5);
  pendingAds[1]();
  EXPECT_EQ(Gold(), 215);
  EXPECT_EQ(store.GetString("LastFreeGiftClaimDateKey", ""), "2026-03-10 12:00:00");
}

TEST_F(FreeGiftFixture, AnAdThatNeverSucceedsChangesNothing) {
  FreeGiftView& v = MakeView();
  v.OnClaimButtonClick();
  // About two seconds of frames, enough for the view's periodic refresh to run while the ad is
  // still open.
  StepFrames(world, 120);
  EXPECT_EQ(Gold(), 190);
  EXPECT_FALSE(store.HasKey("LastFreeGiftClaimDateKey"));
  EXPECT_TRUE(Offered(v));
}

TEST_F(FreeGiftFixture, CountdownRefreshesAboutOnceASecondAndOffersAtTheTimeout) {
  settings.SetLastFreeGiftClaimDate(kNoon);
  FreeGiftView& v = MakeView();
  EXPECT_EQ(v._timeText->GetText(), "05:00");

  // The set clock and the frame steps are independent: this jump alone changes nothing on screen,
  // and the text follows only when enough frame time has passed for a refresh.
  clock.AdvanceSeconds(299);
  StepFrames(world, 30);
  EXPECT_EQ(v._timeText->GetText(), "05:00") << "half a second: not refreshed yet";
  // Together with the 30 frames before, this makes 61, just over a second, so the refresh is due
  // even if rounding delays it by a frame.
  StepFrames(world, 31);
  EXPECT_EQ(v._timeText->GetText(), "00:01");
  EXPECT_FALSE(Offered(v));

  clock.AdvanceSeconds(1);
  StepFrames(world, 61);
  EXPECT_TRUE(Offered(v));
  EXPECT_FALSE(CountingDown(v));
}

TEST_F(FreeGiftFixture, ClockSetBackLengthensTheWaitByAsMuch) {
  settings.SetLastFreeGiftClaimDate(kNoon);
  // Ten minutes before the claim, the wait is 300 + 600 = 900 seconds, or 15:00. Once the clock is
  // put right, the gift comes due at its usual moment, so the longer wait isn't stored anywhere.
  clock.Set(kNoon.AddSeconds(-600));
  FreeGiftView& v = MakeView();
  EXPECT_EQ(v._timeText->GetText(), "15:00");
  clock.Set(kNoon.AddSeconds(299));
  StepFrames(world, 61);
  EXPECT_FALSE(Offered(v));
  clock.Set(kNoon.AddSeconds(300));
  StepFrames(world, 61);
  EXPECT_TRUE(Offered(v));
}

TEST_F(FreeGiftFixture, UnreadableStoredDateCountsAsNeverClaimedAndIsLogged) {
  store.SetString("LastFreeGiftClaimDateKey", "31/12/2025 noon");
  // Has to exist before MakeView, because the message is logged while the view is being set up.
  engine::LogCapture log;
  FreeGiftView& v = MakeView();
  EXPECT_TRUE(Offered(v));
  EXPECT_TRUE(log.Contains("unreadable last claim date")) << log.Dump();
  v.OnClaimButtonClick();
  // at() fails with an exception if no ad was asked for, where plain indexing would be undefined.
  // The claim then replaces the unreadable text with a proper date.
  pendingAds.at(0)();
  EXPECT_EQ(Gold(), 215);
  EXPECT_EQ(store.GetString("LastFreeGiftClaimDateKey", ""), "2026-03-10 12:00:00");
}

TEST_F(FreeGiftFixture, SuccessAfterTheViewIsGoneStillPaysTheWatchedAd) {
  FreeGiftView& v = MakeView();
  v.OnClaimButtonClick();
  // The frame step lets the destruction take effect, after which v must not be used. The callback
  // in pendingAds outlives the view, so it must be able to pay without it.
  world.Destroy(&v.gameObject());
  StepFrames(world, 1);
  pendingAds.at(0)();
  EXPECT_EQ(Gold(), 215);
}

}  // namespace
