/*
 * Runs the start of NotificationsManager and checks which reminders it leaves behind: their days,
 * texts, stored form and what happens when one of them opens the game. The fixture holds what
 * outlasts a launch, namely the settings store, the notification file and a clock set by hand,
 * while Run makes a new service and a short-lived world over them. In that world the manager notes
 * how the game was launched, cancels what is still pending and schedules anew. Results are read
 * from the returned service, from the JSON file and from the log. Shuffling is passed in, so the
 * order of texts is known unless a test randomises it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/l10n/LocalizationService.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "services/device/NotificationsManager.h"
#include "services/device/vendor/DesktopDeviceSdks.h"
#include "settings/GameHelper.h"
#include "settings/GameSettings.h"
#include "tests/support/LogSettingsGuard.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestEnvironment.h"

namespace {

using engine::DateTime;
using services::NotificationsManager;
using services::vendor::DesktopLocalNotifications;
using services::vendor::LocalNotification;

// The pointer does not own its target, so fixture members can be registered in a world that is
// destroyed before them.
template <class T>
std::shared_ptr<T> Borrow(T& t) {
  return std::shared_ptr<T>(&t, [](T*) {});
}

// The process's time zone for one scope; the one found on entry comes back after.
class TimeZoneGuard {
 public:
  // The old value is copied into a string at once, because the pointer from getenv may stop being
  // valid when setenv changes the variable. The C library takes up the new zone at tzset.
  explicit TimeZoneGuard(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZoneGuard() {
    // An unset TZ and an empty one mean different things, so a variable that was absent is removed
    // again and not set to empty.
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

// Texts are looked up by id as notification_<id>_title and notification_<id>_description. Only 4,
// 7 and 9 exist here, so the cases draw their ids from these.
const char* kTexts = R"({"language":"English","code":"en","texts":{
  "notification_4_title":"Four","notification_4_description":"Body four",
  "notification_7_title":"Seven","notification_7_description":"Body seven",
  "notification_9_title":"Nine","notification_9_description":"Body nine"}})";

// One launch of the game: a fresh world over the same store, notification file and clock.
struct Launch {
  engine::World world;
  NotificationsManager* manager = nullptr;
};

class Notifications : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  engine::MemorySettingsStore store;
  settings::GameSettings settings{store};
  settings::GameHelper helper;
  // Expected dates count from this morning, 10 June 2026. It lies before 13:00, which shows that
  // no reminder is placed on the current day even when there is still time.
  engine::ManualLocalClock clock{DateTime{2026, 6, 10, 9, 30, 0}};
  engine::LocalizationService localization;
  testsupport::LogSettingsGuard logs;

  void SetUp() override {
    logs.SetConsoleEnabled(false);
    ASSERT_TRUE(localization.LoadJson(kTexts));
  }
  std::filesystem::path File() const { return DesktopLocalNotifications::DefaultFile(dir.Path()); }

  // Runs one launch's start with the given shuffle (none: the design's order).
  std::unique_ptr<DesktopLocalNotifications> Run(NotificationsManager::Shuffler shuffle = {},
                                                 std::optional<std::string> launchedWith = std::nullopt) {
    // A new service over the same file sees what the previous run stored. It is returned so that a
    // test can look into it after the run's world is gone.
    auto service = std::make_unique<DesktopLocalNotifications>(File(), clock, launchedWith);
    RunOn(*service, std::move(shuffle));
    return service;
  }
  // The world lives only for this call, so what remains afterwards is in the service, the file,
  // the settings and the log. Tests that need a specially prepared service call this directly.
  void RunOn(services::vendor::ILocalNotifications& service, NotificationsManager::Shuffler shuffle = {}) {
    engine::World world;
    world.Register(Borrow(settings));
    world.Register(Borrow(helper));
    world.Register<engine::ILocalClock>(Borrow<engine::ILocalClock>(clock));
    world.Register(Borrow(localization));
    auto& m = world.CreateObject("NotificationsManager")->AddComponent<NotificationsManager>();
    // An empty shuffler is replaced by one that leaves the list as it is, so the texts come in the
    // order of NotificationsIdsInUsage.
    if (!shuffle) shuffle = [](std::vector<NotificationsManager::Candidate>&) {};
    // The service and the shuffle are handed over directly. Settings, helper, clock and texts come
    // from the world, so they must be registered before this point.
    m.Init({&service, nullptr, nullptr, nullptr, nullptr, std::move(shuffle)});
    // The scheduling is done during this one frame, not inside Init.
    testsupport::StepFrames(world, 1);
  }
  nlohmann::json ReadFile() const {
    auto text = engine::ReadFileText(File());
    // Exceptions are switched off for the parse, so broken text gives a discarded value and a
    // missing file gives null. A test then fails on its comparison instead of being aborted.
    return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  }
};

// --- which days get a reminder --------------------------------------------------

struct ScheduleCase {
  // Entry 0 of days stands for tomorrow, so a true entry at index i belongs to offset i + 1.
  const char* label;
  std::vector<bool> days;
  std::vector<int> ids;
  std::vector<int> dayOffsets;  // after today, one per expected reminder, in order
};
void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.label; }

class NotificationDays : public Notifications, public ::testing::WithParamInterface<ScheduleCase> {};

TEST_P(NotificationDays, OneReminderPerTrueDayAt13WhileTextsLast) {
  const ScheduleCase& c = GetParam();
  helper.NotificationsDaysSequence = c.days;
  // In ThreeDaysTwoTrue the ids 4, 7, 9 become 9, 7, 4. The true days at offsets 1 and 3 take 9
  // and 7, the false day between them uses up no text, and 4 is left over.
  helper.NotificationsIdsInUsage = c.ids;
  // Reversed, so the test sees that each true day takes the next candidate of the shuffled list.
  auto service = Run([](auto& list) { std::reverse(list.begin(), list.end()); });
  const auto& pending = service->PendingNotifications();
  // This must stop the test on a mismatch, because the loop below uses the same index for both
  // lists.
  ASSERT_EQ(pending.size(), c.dayOffsets.size());
  std::vector<int> reversed(c.ids.rbegin(), c.ids.rend());
  for (std::size_t k = 0; k < pending.size(); ++k) {
    const LocalNotification& n = pending[k];
    EXPECT_EQ(n.DeliveryTime, (DateTime{2026, 6, 10 + c.dayOffsets[k], 13, 0, 0})) << k;
    // The reminder carries its text id as a string. This is what comes back as launch data when
    // the player taps it.
    EXPECT_EQ(n.Data, std::to_string(reversed[k]));
    EXPECT_EQ(n.LargeIcon, "icon_large_0");
    EXPECT_EQ(n.SmallIcon, "icon_small_0");
  }
  std::set<std::string> distinct;
  for (const auto& n : pending) distinct.insert(n.Data);
  EXPECT_EQ(distinct.size(), pending.size());
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, NotificationDays,
    ::testing::Values(ScheduleCase{"ThreeDaysTwoTrue", {true, false, true}, {4, 7, 9}, {1, 3}},
                      ScheduleCase{"FourTrueDaysTwoTexts", {true, true, false, true, true}, {4, 7}, {1, 2}},
                      ScheduleCase{"NoTrueDay", {false, false}, {4, 7}, {}},
                      ScheduleCase{"NoTexts", {true, true}, {}, {}},
                      ScheduleCase{"LateFirstDay", {false, false, false, false, false, false, true}, {9}, {7}}),
    [](const auto& param_info) { return std::string(param_info.param.label); });

TEST_F(Notifications, ReminderCarriesTheTranslatedTextsAndIsLogged) {
  helper.NotificationsDaysSequence = {true};
  helper.NotificationsIdsInUsage = {7};
  engine::LogCapture log;
  auto service = Run();
  ASSERT_EQ(service->Pending(), 1);
  EXPECT_EQ(service->PendingNotifications()[0].Title, "Seven");
  EXPECT_EQ(service->PendingNotifications()[0].Body, "Body seven");
  // The logged line joins title, body, delivery time and id with colons. With the clock on 10 June
  // the single true day is the 11th.
  EXPECT_TRUE(log.Contains("SCHEDULED NOTIFICATION: Seven:Body seven:2026-06-11 13:00:00:7")) << log.Dump();
}

// With a random shuffle every run picks its own pair, but always two different texts.
TEST_F(Notifications, RelaunchTheSameDayReplacesEveryPendingReminder) {
  helper.NotificationsDaysSequence = {true, false, true};
  helper.NotificationsIdsInUsage = {4, 7, 9};
  engine::SeededRandom random(11);
  auto shuffle = [&random](std::vector<NotificationsManager::Candidate>& list) {
    // A Fisher-Yates shuffle: position i swaps with a place from i up to the end, the upper bound
    // being exclusive. It moves entries without copying any, so two picks cannot be the same text.
    for (int i = 0; i + 1 < static_cast<int>(list.size()); ++i) std::swap(list[i], list[random.Range(i, static_cast<int>(list.size()))]);
  };
  Run(shuffle);
  ASSERT_EQ(ReadFile()["pending"].size(), 2u);

  // It is now 12:30 on the same date. The reminders of the first run have not rung and the new
  // ones fall on the same days, so leftovers would show up as four entries.
  clock.AdvanceSeconds(3 * 3600);
  engine::LogCapture log;
  auto second = Run(shuffle);
  // The previous launch's two were pending until cancelled.
  std::vector<std::string> counts;
  // The prefix searched for is 46 characters long, so substr(46) leaves just the number. Changing
  // the message means changing this offset too.
  for (const auto& r : log.Records())
    if (r.text.rfind("NotificationsSender: scheduled notifications: ", 0) == 0) counts.push_back(r.text.substr(46));
  // The three counts follow the order of the work: two left from the first launch, none after
  // cancelling, two after scheduling.
  EXPECT_EQ(counts, (std::vector<std::string>{"2", "0", "2"}));
  const nlohmann::json file = ReadFile();
  ASSERT_EQ(file["pending"].size(), 2u);
  EXPECT_EQ(file["pending"][0]["deliveryTime"], "2026-06-11 13:00:00");
  EXPECT_EQ(file["pending"][1]["deliveryTime"], "2026-06-13 13:00:00");
  // Which two texts are picked depends on the shuffle, so only their being different is checked.
  EXPECT_NE(file["pending"][0]["data"], file["pending"][1]["data"]);
  EXPECT_EQ(file["channels"][0]["name"], "Default Game Channel");
}

TEST_F(Notifications, ServiceThatMakesNoNotificationSkipsTheReminder) {
  helper.NotificationsDaysSequence = {true, true};
  helper.NotificationsIdsInUsage = {4, 7};
  // The service is built here and not by Run, because it has to be told to fail before the manager
  // uses it.
  DesktopLocalNotifications service(File(), clock);
  service.SetCreateFails(true);
  engine::LogCapture log;
  RunOn(service);
  EXPECT_EQ(service.Pending(), 0);
  // The success line may be written only for a reminder that was really made. With both attempts
  // failing it must be missing.
  EXPECT_FALSE(log.Contains("SCHEDULED NOTIFICATION"));
}

// --- the day arithmetic ------------------------------------------------------------

struct DayCase {
  const char* label;
  DateTime now;
  int dayIndex;
  DateTime expected;
};
void PrintTo(const DayCase& c, std::ostream* os) { *os << c.label; }
class DeliveryDays : public ::testing::TestWithParam<DayCase> {};

TEST_P(DeliveryDays, CountCalendarDates) {
  // The time of day in now plays no part: 10 June at 14:00 with index 2 gives 10 + 1 + 2, so 13
  // June at 13:00.
  EXPECT_EQ(NotificationsManager::DeliveryTime(GetParam().now, GetParam().dayIndex), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, DeliveryDays,
    ::testing::Values(DayCase{"JustAfterMidnight", {2026, 6, 10, 0, 0, 1}, 0, {2026, 6, 11, 13, 0, 0}},
                      DayCase{"LastSecondOfTheDay", {2026, 6, 10, 23, 59, 59}, 0, {2026, 6, 11, 13, 0, 0}},
                      DayCase{"AfterOneOClockToday", {2026, 6, 10, 14, 0, 0}, 2, {2026, 6, 13, 13, 0, 0}},
                      DayCase{"IntoALeapDay", {2028, 2, 28, 8, 0, 0}, 0, {2028, 2, 29, 13, 0, 0}},
                      DayCase{"IntoTheNewYear", {2026, 12, 31, 22, 0, 0}, 6, {2027, 1, 7, 13, 0, 0}}),
    [](const auto& param_info) { return std::string(param_info.param.label); });

// Across the change to and from summer time the reminders stay at 13:00 on the wall
// clock; the instant the device rings at moves with the zone's offset instead.
struct DstCase {
  const char* label;
  DateTime now;
  // Both lists describe the same reminders in order: the wall-clock time, and the instant in UTC
  // that belongs to it in the zone under test.
  std::vector<std::string> local, utc;
};
void PrintTo(const DstCase& c, std::ostream* os) { *os << c.label; }
class SummerTime : public Notifications, public ::testing::WithParamInterface<DstCase> {};

TEST_P(SummerTime, LeavesTheRemindersAt13LocalTime) {
  // The zone has to be in force while the run works out and stores the UTC instants, so the guard
  // is created first and lasts until the test ends.
  TimeZoneGuard berlin("Europe/Berlin");
  clock.Set(GetParam().now);
  helper.NotificationsDaysSequence = {true, true};
  helper.NotificationsIdsInUsage = {4, 7};
  Run();
  const nlohmann::json pending = ReadFile()["pending"];
  ASSERT_EQ(pending.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    // Local time is compared separately from UTC, so a failure tells whether the wall-clock hour
    // or its conversion went wrong.
    EXPECT_EQ(pending[k]["deliveryTime"], GetParam().local[k]);
    EXPECT_EQ(pending[k]["deliveryUtc"], GetParam().utc[k]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Berlin, SummerTime,
    ::testing::Values(DstCase{"SpringForwardOnTheLastSundayOfMarch",
                              {2026, 3, 28, 18, 0, 0},
                              {"2026-03-29 13:00:00", "2026-03-30 13:00:00"},
                              {"2026-03-29T11:00:00Z", "2026-03-30T11:00:00Z"}},
                      DstCase{"FallBackOnTheLastSundayOfOctober",
                              {2026, 10, 24, 23, 30, 0},
                              {"2026-10-25 13:00:00", "2026-10-26 13:00:00"},
                              {"2026-10-25T12:00:00Z", "2026-10-26T12:00:00Z"}},
                      DstCase{"TheNightOfTheChange",
                              {2026, 3, 29, 1, 30, 0},
                              {"2026-03-30 13:00:00", "2026-03-31 13:00:00"},
                              {"2026-03-30T11:00:00Z", "2026-03-31T11:00:00Z"}}),
    [](const auto& param_info) { return std::string(param_info.param.label); });

// --- launched from a notification ---------------------------------------------------

struct LaunchCase {
  const char* label;
  std::string data;
  // A value of -1 means that no notification launched the game, so it is also the expected result
  // for data that is refused.
  int expectedId;
};
void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.label; }
class LaunchData : public Notifications, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchData, SetsTheLaunchIdOnlyForAWholeNumber) {
  engine::LogCapture log;
  Run({}, GetParam().data);
  EXPECT_EQ(settings.GameLaunchedByNotificationId, GetParam().expectedId);
  // The launch is logged even when its data gives no id, so this holds for the refused values too.
  EXPECT_TRUE(log.Contains("Game launched from notification: ")) << log.Dump();
}

INSTANTIATE_TEST_SUITE_P(Data, LaunchData,
                         ::testing::Values(LaunchCase{"Seven", "7", 7}, LaunchCase{"Text", "x", -1},
                                           LaunchCase{"Empty", "", -1}, LaunchCase{"TrailingText", "7x", -1},
                                           LaunchCase{"MinusOneReadsAsNo", "-1", -1},
                                           LaunchCase{"PastInt32", "2147483648", -1},
                                           LaunchCase{"Spaces", " 7", -1}),
                         [](const auto& param_info) { return std::string(param_info.param.label); });

TEST_F(Notifications, LaunchFromAReminderOfThePreviousRunNamesIt) {
  helper.NotificationsDaysSequence = {true, true};
  helper.NotificationsIdsInUsage = {4, 7};
  auto first = Run();
  ASSERT_EQ(first->Pending(), 2);
  // With the unshuffled order, text 4 is set for 11 June and text 7 for the 12th, so index 1 is
  // the reminder tapped below.
  const int id = first->PendingNotifications()[1].Id;
  // The first service is gone before the second one starts, so what the second knows about the
  // reminder can come only from the file.
  first.reset();

  clock.Set(DateTime{2026, 6, 12, 13, 5, 0});  // both have rung; the player taps the second
  engine::LogCapture log;
  // The launch data is just the text id. The service finds the stored reminder with that data,
  // which is how its title, body and notification id are known again.
  auto second = Run({}, "7");
  ASSERT_TRUE(second->LastLaunchNotification());
  EXPECT_EQ(second->LastLaunchNotification()->Id, id);
  EXPECT_TRUE(log.Contains("Game launched from notification: Seven, Body seven, " + std::to_string(id) + ", 7"))
      << log.Dump();
  EXPECT_EQ(settings.GameLaunchedByNotificationId, 7);
  // Rung reminders are no longer pending.
  EXPECT_TRUE(log.Contains("NotificationsSender: scheduled notifications: 0"));
}

TEST_F(Notifications, NoLaunchNotificationLeavesTheIdAtMinusOne) {
  engine::LogCapture log;
  // No launch data at all is passed here. That differs from the empty string of the Empty case,
  // which is a launch and is logged as one.
  Run();
  EXPECT_EQ(settings.GameLaunchedByNotificationId, -1);
  EXPECT_FALSE(log.Contains("Game launched from notification"));
}

// --- the stand-in's file ----------------------------------------------------------

TEST_F(Notifications, UnreadableFileIsLoggedAndRewritten) {
  helper.NotificationsDaysSequence = {true};
  helper.NotificationsIdsInUsage = {4};
  // The damage goes one level deeper with each text: not JSON, a list at the top, pending that is
  // no list, and a list whose entries have wrong types.
  for (const char* text : {"not json", "[1,2]", R"({"pending":7})", R"({"pending":[1,{"title":3},{"deliveryTime":"soon"}]})"}) {
    SCOPED_TRACE(text);
    std::ofstream(File(), std::ios::trunc) << text;
    // The data names text 4, but no usable stored entry exists to match it, so the launch is still
    // reported, with an empty title.
    auto service = Run({}, std::string("4"));
    // The one pending reminder is the newly scheduled one. None of the damaged entries may survive
    // into the list or the rewritten file.
    EXPECT_EQ(service->Pending(), 1);
    EXPECT_EQ(ReadFile()["pending"].size(), 1u);
    EXPECT_EQ(service->LastLaunchNotification()->Title, "");  // nothing to name it by
  }
}

TEST_F(Notifications, WithoutAFileNothingReachesTheDisk) {
  helper.NotificationsDaysSequence = {true};
  helper.NotificationsIdsInUsage = {4};
  // An empty path means memory only: the reminder is scheduled as usual, and the temporary folder
  // must stay empty.
  DesktopLocalNotifications service({}, clock);
  RunOn(service);
  EXPECT_EQ(service.Pending(), 1);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// Every text the shipped design may pick exists in English (the other languages are held
// to English's keys by the translation checks).
TEST(NotificationTexts, EveryShippedIdHasATitleAndABody) {
  settings::GameHelper shipped =
      settings::GameHelper::Load(testsupport::SourceDir() / "assets/flow/game_helper.json");
  // Without these checks an empty or unread design file would make the loop below pass with
  // nothing tested.
  ASSERT_FALSE(shipped.NotificationsIdsInUsage.empty());
  ASSERT_FALSE(shipped.NotificationsDaysSequence.empty());
  engine::LocalizationService l;
  ASSERT_TRUE(l.LoadFile(testsupport::SourceDir() / "assets/i18n/en.json"));
  for (int id : shipped.NotificationsIdsInUsage) {
    // The keys are built to the same pattern as the test texts above. A missing translation is
    // reported with its id, and the loop goes on to the others.
    EXPECT_TRUE(l.TryTranslate("notification_" + std::to_string(id) + "_title")) << id;
    EXPECT_TRUE(l.TryTranslate("notification_" + std::to_string(id) + "_description")) << id;
  }
}

}  // namespace
