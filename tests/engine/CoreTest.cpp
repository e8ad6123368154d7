/*
 * Pins down the exact behaviour of the engine's basic pieces: event dispatch while listeners
 * change, random ranges, strict date parsing, frame timing and log capture. The tests are
 * independent of each other and build their own objects. Random sources are seeded or scripted, so
 * each run sees the same numbers.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

using namespace engine;

TEST(EventTest, InvokesInSubscriptionOrderOverASnapshot) {
  Event<int> ev;
  std::vector<std::string> calls;
  // Declared ahead of the first listener, which captures it by reference because the id is not
  // known until the second Add.
  Event<int>::Id second = 0;
  ev.Add([&](int v) {
    calls.push_back("a" + std::to_string(v));
    ev.Add([&](int w) { calls.push_back("late" + std::to_string(w)); });
    ev.Remove(second);
  });
  second = ev.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
  ev.Invoke(1);
  // The listener added during the call waits; the one removed during it is skipped.
  EXPECT_EQ(calls, (std::vector<std::string>{"a1"}));
  calls.clear();
  // The first listener adds another late one on this call too, which again has to wait, so late2
  // appears once. Its repeated Remove of an id already gone does nothing.
  ev.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a2", "late2"}));
}

TEST(RandomTest, SameSeedSameSequenceAndRangeBounds) {
  SeededRandom a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    // The upper bound is excluded, so the results run from -3 to 3.
    int x = a.Range(-3, 4);
    EXPECT_EQ(x, b.Range(-3, 4));
    EXPECT_GE(x, -3);
    EXPECT_LT(x, 4);
    differs |= x != c.Range(-3, 4);
    float f = a.Value01();
    // Drawn and thrown away to keep b in step with a; without it their next ranges would come from
    // different points of the sequence.
    b.Value01();
    EXPECT_GE(f, 0.0f);
    EXPECT_LT(f, 1.0f);
  }
  EXPECT_TRUE(differs);
  // An empty range answers with its bound.
  EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(RandomTest, ConstantSourceStillAnswersEveryRange) {
  ScriptedRandom zero(0);
  // The source never changes, so a method that redraws unwanted values could loop forever;
  // returning at all is part of the check.
  for (int span : {1, 3, 7, 52, 1000}) {
    int v = zero.Range(0, span);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, span);
  }
}

TEST(RandomTest, RangeCoversEveryValue) {
  SeededRandom r(7);
  std::set<int> seen;
  // About 154 draws fall on each value, so a missing one points to a range that cannot reach it.
  for (int i = 0; i < 2000; ++i) seen.insert(r.Range(0, 13));
  EXPECT_EQ(seen.size(), 13u);
}

struct DateCase {
  const char* text;
  bool valid;
};
// Quotes the text, so the empty string and the trailing space stay visible in failures.
void PrintTo(const DateCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.text)); }
class DateParseTest : public ::testing::TestWithParam<DateCase> {};
TEST_P(DateParseTest, ParsesOnlyTheExactFormat) {
  auto parsed = DateTime::Parse(GetParam().text);
  EXPECT_EQ(parsed.has_value(), GetParam().valid) << GetParam().text;
  if (parsed) {
    EXPECT_EQ(parsed->ToString(), GetParam().text);
  }
  if (!GetParam().valid) {
    // The fallback is itself a valid date, the table's second row, so callers who must tell the
    // two apart need Parse.
    EXPECT_EQ(DateTime::ParseOrMin(GetParam().text), DateTime::MinValue());
  }
}
// February 29 passes in 2024, a leap year, and fails in 2023. Tests are named by index because the
// texts hold characters not allowed in test names.
INSTANTIATE_TEST_SUITE_P(Table, DateParseTest,
                         ::testing::Values(DateCase{"2026-12-23 12:33:13", true},
                                           DateCase{"0001-01-01 00:00:00", true},
                                           DateCase{"2024-02-29 23:59:59", true},
                                           DateCase{"2023-02-29 00:00:00", false},
                                           DateCase{"garbage", false}, DateCase{"", false},
                                           DateCase{"2026-13-01 00:00:00", false},
                                           DateCase{"2026-12-23 24:00:00", false},
                                           DateCase{"2026-12-23T12:33:13", false},
                                           DateCase{"2026-12-23 12:33:13 ", false}),
                         [](const auto& i) { return "Case" + std::to_string(i.index); });

TEST(DateTimeTest, MinValueFormatsAndCalendarDayDifferences) {
  EXPECT_EQ(DateTime::MinValue().ToString(), "0001-01-01 00:00:00");
  DateTime lateEvening{2026, 12, 31, 23, 59, 0};
  DateTime nextMorning{2027, 1, 1, 0, 1, 0};
  EXPECT_EQ(DateTime::DaysBetween(lateEvening, nextMorning), 1);  // two minutes, one calendar day
  EXPECT_EQ(DateTime::SecondsBetween(lateEvening, nextMorning), 120);
  EXPECT_EQ(DateTime::MinValue().AddSeconds(86400).ToString(), "0001-01-02 00:00:00");
  EXPECT_EQ(DateTime::FromEpochSeconds(lateEvening.ToEpochSeconds()), lateEvening);
}

TEST(FrameTimeTest, SixtyStepsMakeExactlyOneSecond) {
  FrameTime t;
  Micros sum = 0;
  for (int i = 0; i < 60; ++i) {
    t.Advance();
    sum += t.DeltaMicros();
    // A sixtieth of a second is not a whole number, so 20 steps of 16 666 and 40 of 16 667 make up
    // the million.
    EXPECT_TRUE(t.DeltaMicros() == 16666 || t.DeltaMicros() == 16667);
  }
  EXPECT_EQ(sum, 1'000'000);
  EXPECT_EQ(t.NowMicros(), 1'000'000);
}

TEST(LogTest, CaptureSeesLinesOnlyWhileAlive) {
  Log::Info("before");
  {
    LogCapture cap;
    Log::Error("Couldn't find state named: X");
    EXPECT_TRUE(cap.Contains("Couldn't find state named: X"));
    EXPECT_EQ(cap.Count("before"), 0);
  }
}
