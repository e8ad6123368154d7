// The calendar's table (reading the text, its shape), when a reward waits on a set
// clock, and what a claim books.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/economy/daily/DailyFixture.h"
#include "tests/support/LogSettingsGuard.h"
#include "tests/support/TestEnvironment.h"

namespace daily_test {
namespace {

using engine::DateTime;

// ---- reading the table text ------------------------------------------------------------

struct CsvCase {
  const char* label;
  std::string text;
  std::optional<std::vector<Row>> rows;  // nullopt: refused
  const char* errorPart;                 // in the reason, when refused ("" for no reason)
};
// GoogleTest prints a parameter through this function when it reports a case, so a failure names
// its label.
void PrintTo(const CsvCase& c, std::ostream* os) { *os << c.label; }

class DailyCsvTest : public ::testing::TestWithParam<CsvCase> {};

TEST_P(DailyCsvTest, ReadsRowsInFileOrderOrRefusesWithTheReason) {
  const CsvCase& c = GetParam();
  // Starts with text in it, so the checks for an empty error prove that ParseCsv clears the string
  // and does not merely leave it alone.
  std::string error = "stale";
  const auto rows = DailyRewardManager::ParseCsv(c.text, &error);
  // This has to be an assertion that stops the test, because the next check dereferences rows.
  ASSERT_EQ(rows.has_value(), c.rows.has_value()) << error;
  if (c.rows) {
    EXPECT_EQ(*rows, *c.rows);
    EXPECT_EQ(error, "");
  } else if (*c.errorPart == 0) {
    // Blank text is refused without a reason, yet the old error text must still be wiped.
    EXPECT_EQ(error, "");
  } else {
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
  }
}

using V = std::vector<Row>;
INSTANTIATE_TEST_SUITE_P(
    Table, DailyCsvTest,
    ::testing::Values(
        CsvCase{"HeaderIsSkipped", "Day,Type,Value\n1,Gold,50\n2,Hint,2\n3,Deck,7",
                V{{Type::Gold, 50}, {Type::Hint, 2}, {Type::Deck, 7}}, ""},
        CsvCase{"HeaderOnlyIsAnEmptyTable", "Day,Type,Value\n", V{}, ""},
        CsvCase{"CrlfAndBlankLines", "Day,Type,Value\r\n\r\n1,Undo,3\r\n\n\n2,Gold,25\r\n", V{{Type::Undo, 3}, {Type::Gold, 25}},
                ""},
        CsvCase{"SpacesAroundFields", "  Day , Type , Value  \n 1 ,  Gold ,\t 40 \n", V{{Type::Gold, 40}}, ""},
        CsvCase{"NarrowHeaderRefusesAWiderRow", "Day,Type\n1,Gold,5", std::nullopt, "the header has 2"},
        CsvCase{"SurplusField", "Day,Type,Value\n1,Gold,50,extra", std::nullopt, "4 fields"},
        CsvCase{"UnknownType", "Day,Type,Value\n1,Gems,50", std::nullopt, "\"Gems\" is not"},
        CsvCase{"TypeNamesAreExactCase", "Day,Type,Value\n1,gold,50", std::nullopt, "\"gold\" is not"},
        CsvCase{"NonInteger", "Day,Type,Value\n1,Gold,5x", std::nullopt, "\"5x\" is not a whole number"},
        CsvCase{"Fraction", "Day,Type,Value\n1,Gold,1.5", std::nullopt, "not a whole number"},
        CsvCase{"TooLarge", "Day,Type,Value\n1,Gold,99999999999", std::nullopt, "not a whole number"},
        CsvCase{"MissingValue", "Day,Type,Value\n1,Gold", std::nullopt, "no reward type or value"},
        CsvCase{"BlankType", "Day,Type,Value\n1, ,5", std::nullopt, "no reward type or value"},
        CsvCase{"ALaterBadLineRefusesTheWhole", "Day,Type,Value\n1,Gold,5\n2,Gold,6\n3,Hint,x", std::nullopt, "line 4"},
        CsvCase{"EmptyTextIsNothingToLoad", "", std::nullopt, ""},
        CsvCase{"BlankTextIsNothingToLoad", " \r\n\n  \n", std::nullopt, ""}),
    [](const auto& tp) { return std::string(tp.param.label); });

// ---- the table's shape ----------------------------------------------------------------

std::vector<Row> Rows(int days, const std::vector<int>& decks = {2, 3, 4}) {
  // Builds the same rows as Csv(days) without going through text, so the shape check is tested
  // apart from the parser.
  std::vector<Row> rows;
  for (int i = 0; i < days; ++i) rows.push_back(RowFor(i, decks));
  return rows;
}

struct ShapeCase {
  const char* label;
  std::vector<Row> rows;
  const char* errorPart;  // "" for a good table
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.label; }

// The fixture already derives from GoogleTest's Test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class DailyShapeTest : public DailyFixture, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(DailyShapeTest, OnlyATableTheCalendarCanShowIsTaken) {
  const ShapeCase& c = GetParam();
  // The catalogue is passed in because a Deck row is judged by the kind of pack it names: 2 to 4
  // are accepted, while 1 is Normal, 5 is Premium, and 6 and -1 are not in the catalogue.
  const std::string error = DailyRewardManager::CheckShape(c.rows, &packs);
  if (*c.errorPart == 0) {
    EXPECT_EQ(error, "");
  } else {
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
  }
}

// Takes the rows by value, so each case changes its own copy. The position counts from 0 and must
// lie inside the table: position 29 changes day 30.
std::vector<Row> With(std::vector<Row> rows, std::size_t at, Row row) {
  rows[at] = row;
  return rows;
}

// The length must be a multiple of ten and reach at least one Deck day: 40 rows pass with a single
// deck on day 30, 35 fail on length, and 20 fail because they end before day 30. Messages count
// days from 1, so changing position 4 is reported as day 5.
INSTANTIATE_TEST_SUITE_P(
    Table, DailyShapeTest,
    ::testing::Values(ShapeCase{"ThreeCycles", Rows(90), ""}, ShapeCase{"OneCycleAndABlock", Rows(40), ""},
                      ShapeCase{"NotAMultipleOfTen", Rows(35), "35 rows"},
                      ShapeCase{"NoRows", {}, "no rows"},
                      ShapeCase{"ShorterThanACycleHasNoDeck", Rows(20), "no Deck row"},
                      ShapeCase{"Day30IsNotADeck", With(Rows(60), 29, {Type::Gold, 50}), "day 30 is Gold"},
                      ShapeCase{"ADeckOnAnOrdinaryDay", With(Rows(30), 4, {Type::Deck, 2}), "day 5 is Deck"},
                      ShapeCase{"DeckNamesANormalPack", With(Rows(60), 59, {Type::Deck, 1}), "names pack 1"},
                      ShapeCase{"DeckNamesAPremiumPack", With(Rows(30), 29, {Type::Deck, 5}), "names pack 5"},
                      ShapeCase{"DeckOutsideTheCatalogue", With(Rows(30), 29, {Type::Deck, 6}), "names pack 6"},
                      ShapeCase{"NegativePack", With(Rows(30), 29, {Type::Deck, -1}), "names pack -1"},
                      ShapeCase{"AZeroReward", With(Rows(30), 3, {Type::Hint, 0}), "day 4 gives 0"},
                      ShapeCase{"ANegativeReward", With(Rows(30), 0, {Type::Gold, -50}), "day 1 gives -50"}),
    [](const auto& tp) { return std::string(tp.param.label); });

TEST_F(DailyFixture, AGoodTableIsTakenWithItsDeckSequenceAndTheLoadLineInTheErrorLog) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleEnabled(false);
  std::vector<std::string> errors;
  logs.AddSink([&](const engine::LogRecord& r) {
    if (r.level == engine::LogLevel::Error) errors.push_back(r.text);
  });
  // The sink must be in place before this call, because the load line is written while the table
  // is being read.
  DailyRewardManager& m = Manager(Csv(90));
  EXPECT_TRUE(m.IsOn());
  EXPECT_EQ(m.DaysCount(), 90);
  EXPECT_EQ(m.DecksSequence(), (std::vector<int>{2, 3, 4}));
  // Index 4 is day 5: 4 % 3 = 1 picks Hint, with the value 1004.
  EXPECT_EQ(m.GetDailyRewardData(4), RowFor(4));
  // Comparing the whole list also proves that a good load writes no other error.
  EXPECT_EQ(errors, std::vector<std::string>{"LOAD DAILY REWARDS DATA FROM CSV : OK"});
}

// A refused text, for whatever reason, leaves the table that was there (none at first:
// the calendar is then off).
TEST_F(DailyFixture, ARefusedTextLeavesTheHeldTableAndNoTableMeansTheCalendarIsOff) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleEnabled(false);
  // Sixty rows with decks 3 and 2 match none of the texts tried below, so any part taken over from
  // a refused text would show in the count or the sequence.
  DailyRewardManager& m = Manager(Csv(60, {3, 2}));
  ASSERT_TRUE(m.IsOn());
  // The four texts fail at different points: a bad value after 90 good rows, a length of 35, no
  // text at all, and 20 rows without a Deck day. The first shows that rows read before an error
  // are not kept.
  for (std::string bad : {Csv(90) + "91,Gold,x\n", Csv(35), std::string(), Csv(20)}) {
    DailyRewardManager::Setup s;
    s.csv = bad;
    s.store = &store;
    s.clock = &clock;
    s.packs = &packs;
    m.Init(s);
    EXPECT_EQ(m.DaysCount(), 60) << bad.size();
    EXPECT_EQ(m.DecksSequence(), (std::vector<int>{3, 2}));
    EXPECT_TRUE(m.CanClaim());
  }

  // A fresh world: the first text is already refused.
  engine::World other;
  // Asked for again after the new world is made; the checks below expect a manager without the 60
  // rows that m held.
  DailyRewardManager& off = DailyRewardManager::Instance();
  DailyRewardManager::Setup s;
  s.csv = Csv(30) + "31,Gold,9\n";
  s.store = &store;
  s.clock = &clock;
  off.Init(s);
  EXPECT_FALSE(off.IsOn());
  EXPECT_EQ(off.DaysCount(), 0);
  EXPECT_FALSE(off.CanClaim());
  // With no table there is no deck sequence to index, so the answer is -1 and not a pack number.
  EXPECT_EQ(off.GetPackIndexForDay(29), -1);
  EXPECT_EQ(off.GetDailyRewardData(0), std::nullopt);
}

TEST_F(DailyFixture, LookupsOutsideTheTableAreRefusedNotRead) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleEnabled(false);
  DailyRewardManager& m = Manager(Csv(60, {3, 2}));
  EXPECT_EQ(m.GetDailyRewardData(-1), std::nullopt);
  // The last valid index is 59, so 60 is the first one past the end.
  EXPECT_EQ(m.GetDailyRewardData(60), std::nullopt);
  EXPECT_EQ(m.GetDailyRewardData(59), (Row{Type::Deck, 2}));
  // The pack of a day's cycle, repeating after the last cycle.
  EXPECT_EQ(m.GetPackIndexForDay(0), 3);
  EXPECT_EQ(m.GetPackIndexForDay(29), 3);
  EXPECT_EQ(m.GetPackIndexForDay(30), 2);
  // Index 60 would be in a third cycle, but this table has two, so it wraps round to the first
  // pack.
  EXPECT_EQ(m.GetPackIndexForDay(60), 3);
  // Days before the start do not wrap the way days after the end do.
  EXPECT_EQ(m.GetPackIndexForDay(-5), -1);
  EXPECT_EQ(m.GetSpriteForType(Type::Gold), gold);
  EXPECT_EQ(m.GetSpriteForType(Type::Hint), hint);
  EXPECT_EQ(m.GetSpriteForType(Type::Undo), undo);
  // A Deck reward has no icon of its own here, so code that shows one must cope with null or take
  // its picture from the pack.
  EXPECT_EQ(m.GetSpriteForType(Type::Deck), nullptr);
}

TEST_F(DailyFixture, BadStoredValuesReadAsANewPlayersWithoutLosingTheRest) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleEnabled(false);
  DailyRewardManager& m = Manager();
  // Both values are written straight to the store, past the manager's setters, as a damaged save
  // would hold them.
  store.SetString(DailyRewardManager::LastDailyRewardClaimDateKey, "yesterday-ish");
  store.SetInt(DailyRewardManager::DailyRewardDayKey, -4);
  EXPECT_EQ(m.LastDailyRewardClaimDate(), DateTime::MinValue());
  EXPECT_EQ(m.DailyRewardDay(), 0);
  EXPECT_TRUE(m.CanClaim());
  // Reading falls back to a default but does not repair the save: the unreadable text stays until
  // something writes a new date.
  EXPECT_EQ(store.GetString(DailyRewardManager::LastDailyRewardClaimDateKey, ""), "yesterday-ish");
}

// The table the game ships: three cycles whose Deck rows name the catalogue's calendar
// designs in order, and rewards that never shrink within their kind.
TEST(DailyShippedTable, HasThreeCyclesOfGrowingRewardsAndTheCataloguesCalendarDesigns) {
  testsupport::LogSettingsGuard quiet;
  quiet.SetConsoleEnabled(false);
  std::ifstream csv(testsupport::SourceDir() / "assets/daily/daily_rewards.csv");
  std::stringstream text;
  text << csv.rdbuf();
  std::string error;
  const auto rows = DailyRewardManager::ParseCsv(text.str(), &error);
  // A missing or unreadable file gives empty text, which the parser refuses, so the test stops
  // here before using rows.
  ASSERT_TRUE(rows) << error;
  engine::MemorySettingsStore store;
  economy::PacksManager packs(store);
  std::ifstream catalogue(testsupport::SourceDir() / "assets/packs/catalogue.json");
  ASSERT_TRUE(packs.LoadCatalogue(nlohmann::json::parse(catalogue)));
  EXPECT_EQ(DailyRewardManager::CheckShape(*rows, &packs), "");
  ASSERT_GE(rows->size(), 90u);

  std::vector<int> decks, calendarPacks;
  for (const economy::Pack* p : packs.GetPacks(economy::PackType::DailyReward)) calendarPacks.push_back(p->ID());
  // Gold is compared with the last Gold row, while Hint and Undo share one running count. A Hint
  // of 2 followed by an Undo of 1 therefore fails, although the kinds differ.
  int lastGold = 0, lastCount = 0;
  for (const Row& r : *rows) {
    if (r.Type == Type::Deck) {
      decks.push_back(r.Value);
    } else if (r.Type == Type::Gold) {
      // After a Gold row of 50 the next one must lie between 50 and 200; the first must be at
      // least 25.
      EXPECT_GE(r.Value, std::max(25, lastGold));
      EXPECT_LE(r.Value, 200);
      lastGold = r.Value;
    } else {
      EXPECT_GE(r.Value, std::max(1, lastCount));
      EXPECT_LE(r.Value, 3);
      lastCount = r.Value;
    }
  }
  // Order and number both count, so a calendar design added to the catalogue also needs its own
  // Deck row in the table, in the same place in the sequence.
  EXPECT_EQ(decks, calendarPacks);
}

// ---- when a reward waits -----------------------------------------------------------------

struct ClockStep {
  // One look at the calendar. The steps of a case run in order against the same store, so each one
  // starts from what the earlier claims left behind.
  DateTime now;
  bool claim;    // claim when it can
  bool canClaim;  // what CanClaim says before that
  int dayAfter;   // DailyRewardDay after the step
};
struct CanClaimCase {
  const char* label;
  int storedDay;  // DailyRewardDay at the start (the date starts as never claimed)
  std::vector<ClockStep> steps;
};
void PrintTo(const CanClaimCase& c, std::ostream* os) { *os << c.label; }

class DailyCanClaimTest : public DailyFixture, public ::testing::WithParamInterface<CanClaimCase> {};

TEST_P(DailyCanClaimTest, OneRewardPerCalendarDayInTableOrder) {
  DailyRewardManager& m = Manager(Csv(90));
  // Written after the table is loaded and read back through the manager, so a case can start near
  // the end of the table without making 89 claims.
  store.SetInt(DailyRewardManager::DailyRewardDayKey, GetParam().storedDay);
  for (const ClockStep& s : GetParam().steps) {
    clock.Set(s.now);
    EXPECT_EQ(m.CanClaim(), s.canClaim) << s.now.ToString();
    // The claim follows the expected answer and not the manager's, so a wrong CanClaim is reported
    // above and the later steps still run along the intended path.
    if (s.claim && s.canClaim) m.OnClaimReward();
    EXPECT_EQ(m.DailyRewardDay(), s.dayAfter) << s.now.ToString();
  }
}

DateTime At(int mo, int d, int h, int mi = 0) { return DateTime{2027, mo, d, h, mi, 0}; }

// What counts is the date, not the hours passed: claims at 23:59 and 00:01 are both good, two
// minutes apart. A clock set back to 4 January after a claim on the 5th gives nothing until the
// 6th. Skipped days cost no rows, so the claim on 5 January takes index 1. After index 89 the
// stored day is 90, equal to the row count, and no later date brings another reward.
INSTANTIATE_TEST_SUITE_P(
    Table, DailyCanClaimTest,
    ::testing::Values(
        CanClaimCase{"FirstRun", 0, {{At(1, 1, 12), false, true, 0}}},
        CanClaimCase{"LateEveningThenJustAfterMidnight", 0,
                     {{At(1, 1, 23, 59), true, true, 1}, {At(1, 2, 0, 1), true, true, 2}, {At(1, 2, 0, 2), true, false, 2}}},
        CanClaimCase{"SameDay", 0, {{At(1, 5, 9), true, true, 1}, {At(1, 5, 21), true, false, 1}, {At(1, 5, 23, 59), true, false, 1}}},
        CanClaimCase{"ClockSetBackADay", 0,
                     {{At(1, 5, 12), true, true, 1},
                      {At(1, 4, 12), true, false, 1},
                      {At(1, 5, 23), true, false, 1},
                      {At(1, 6, 8), true, true, 2}}},
        CanClaimCase{"ThreeDaysSkippedGivesTheNextRow", 0,
                     {{At(1, 1, 12), true, true, 1}, {At(1, 5, 12), true, true, 2}, {At(1, 5, 13), true, false, 2}}},
        CanClaimCase{"AcrossAYear", 0, {{DateTime{2026, 12, 31, 22, 0, 0}, true, true, 1}, {At(1, 1, 7), true, true, 2}}},
        CanClaimCase{"LastRowClaimed", 89, {{At(3, 1, 12), true, true, 90}, {At(3, 2, 12), true, false, 90}, {At(9, 9, 9), true, false, 90}}},
        CanClaimCase{"PastTheTable", 95, {{At(3, 1, 12), true, false, 95}}}),
    [](const auto& tp) { return std::string(tp.param.label); });

// The device's own clock over a zone with daylight saving: the local day after the
// change (23 hours long in spring) still gives its reward, and an autumn day (25 hours)
// gives only one.
class ZoneClock final : public engine::ILocalClock {
 public:
  DateTime Now() const override {
    // The conversion uses the process's time zone, so the zone must be set before the clock is
    // read.
    const std::time_t t = static_cast<std::time_t>(utc);
    std::tm local{};
    localtime_r(&t, &local);
    // The C library counts years from 1900 and months from 0, hence the two additions.
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
  }
  // Seconds since the epoch, set by the test; moving it moves the local time that Now reports.
  std::int64_t utc = 0;
};

// The zone is an environment variable shared by the whole process, so it has to be put back or
// later tests would run on Berlin time.
class TimeZoneGuard {
 public:
  explicit TimeZoneGuard(const char* zone) {
    // Copied into a string because the pointer from getenv may stop being valid once setenv
    // changes the variable.
    if (const char* tz = std::getenv("TZ")) old_ = tz;
    setenv("TZ", zone, 1);
    // localtime_r is not required to read TZ again by itself, so the change is made to take effect
    // here.
    tzset();
  }
  ~TimeZoneGuard() {
    // An unset variable and an empty one are different states; the optional keeps them apart so
    // that each is restored as it was.
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST_F(DailyFixture, DaysAreCountedOnTheLocalCalendarAcrossDaylightSavingChanges) {
  TimeZoneGuard berlin("Europe/Berlin");
  ZoneClock zoned;
  DailyRewardManager& m = Manager();
  DailyRewardManager::Setup s;
  s.csv = Csv(90);
  s.store = &store;
  s.clock = &zoned;
  s.packs = &packs;
  // A second load with a good table replaces the fixture's manual clock with the zoned one.
  m.Init(s);
  // Reads its arguments as UTC, so 10:00 on 28 March becomes 12:00 in Berlin, already on summer
  // time that day. The assertions on Now confirm the conversion before the calendar is judged by
  // it.
  const auto utc = [](int mo, int d, int h, int mi) { return DateTime{2027, mo, d, h, mi, 0}.ToEpochSeconds(); };

  // Spring: 28 March is 23 hours long. Claimed that day, the next reward is due at the
  // next local midnight, only 23 hours after the claim's own midnight.
  zoned.utc = utc(3, 28, 10, 0);
  ASSERT_EQ(zoned.Now(), (DateTime{2027, 3, 28, 12, 0, 0}));
  ASSERT_TRUE(m.CanClaim());
  m.OnClaimReward();
  zoned.utc = utc(3, 28, 21, 50);  // 28 March 23:50 CEST
  EXPECT_FALSE(m.CanClaim());
  // 22:30 UTC is 00:30 on the 29th in Berlin. A rule that waited 24 hours from the claim would
  // still refuse here.
  zoned.utc = utc(3, 28, 22, 30);
  ASSERT_EQ(zoned.Now(), (DateTime{2027, 3, 29, 0, 30, 0}));
  EXPECT_TRUE(m.CanClaim());
  m.OnClaimReward();

  // Autumn: 31 October is 25 hours long; a claim at its 00:10 CEST and a look at its
  // 23:50 CET, 24 h 40 min later, are still one day: one reward.
  zoned.utc = utc(10, 29, 22, 30);
  ASSERT_EQ(zoned.Now(), (DateTime{2027, 10, 30, 0, 30, 0}));
  ASSERT_TRUE(m.CanClaim());
  m.OnClaimReward();
  zoned.utc = utc(10, 30, 22, 10);  // 31 October 00:10 CEST
  ASSERT_TRUE(m.CanClaim());
  m.OnClaimReward();
  zoned.utc = utc(10, 31, 22, 50);  // 31 October 23:50 CET
  ASSERT_EQ(zoned.Now(), (DateTime{2027, 10, 31, 23, 50, 0}));
  EXPECT_FALSE(m.CanClaim());
  // Four claims in all: 28 and 29 March, 30 and 31 October.
  EXPECT_EQ(m.DailyRewardDay(), 4);
}

// ---- booking a claim ------------------------------------------------------------------

TEST_F(DailyFixture, AClaimLogsTheOldDayThenStoresTodaysMidnightAndTheNextDay) {
  DailyRewardManager& m = Manager();
  store.SetInt(DailyRewardManager::DailyRewardDayKey, 6);
  Today(2027, 4, 9, 17, 45);
  m.OnClaimReward();
  // The log receives the index of the row just given, 6, not the advanced value 7 that the store
  // holds afterwards.
  EXPECT_EQ(claimedDays, std::vector<int>{6});
  // The time of the claim, 17:45, is dropped, so later comparisons are between whole dates.
  EXPECT_EQ(store.GetString(DailyRewardManager::LastDailyRewardClaimDateKey, ""), "2027-04-09 00:00:00");
  EXPECT_EQ(store.GetInt(DailyRewardManager::DailyRewardDayKey, 0), 7);
  EXPECT_EQ(m.LastDailyRewardClaimDate(), (DateTime{2027, 4, 9, 0, 0, 0}));
  // The setter keeps only the date, whatever it is given.
  m.SetLastDailyRewardClaimDate(DateTime{2027, 4, 10, 8, 1, 2});
  EXPECT_EQ(store.GetString(DailyRewardManager::LastDailyRewardClaimDateKey, ""), "2027-04-10 00:00:00");
}

}  // namespace
}  // namespace daily_test
