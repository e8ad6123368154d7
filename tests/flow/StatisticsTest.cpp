/*
 * Checks how finished games turn into stored statistics and how these come back in a later run.
 * One fixture plays games into a record over a real SQLite file and can close and reopen it, which
 * separates what was written from what was just held in memory. Other tests prepare the store by
 * hand to imitate missing or damaged values. The holder tests go through Statistics, which picks
 * the record of a draw mode and depends on the settings registered in the current world.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <ostream>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "flow/statistics/DrawStatistics.h"
#include "flow/statistics/Statistics.h"
#include "settings/GameSettings.h"
#include "tests/support/LogSettingsGuard.h"
#include "tests/support/TestEnvironment.h"

using namespace flow;
using rules::DrawMode;

namespace {

// One finished game. The fields stand in the order RegisterGame takes them, apart from the
// grouping, so the braced cases below read as win, time, score, undo, moves, hint.
struct Game {
  bool win;
  int time, score, undo, moves, hint;
};
// The defaults describe a win without undo or hint, so it raises both "without" counters. The
// parameters start with moves, while the struct has time first.
constexpr Game Win(int moves = 100, int time = 130, int score = 800) { return {true, time, score, 0, moves, 0}; }
// A loss with one undo, one hint and 30 moves. Those moves must never show up in the average.
constexpr Game Loss(int time = 95) { return {false, time, 40, 1, 30, 1}; }

// A real SQLite store that can be closed and reopened like a new run of the game.
struct StatisticsFixture : ::testing::Test {
  // The order of these members matters. The store needs the directory and the record needs the
  // store when they are initialized, and destruction runs the other way round, so the database is
  // closed before its directory goes away.
  testsupport::TempDir dir;
  std::unique_ptr<engine::SqliteSettingsStore> store = engine::SqliteSettingsStore::Open(dir / "settings.db");
  std::unique_ptr<DrawStatistics> single = Make(DrawMode::Single);

  std::unique_ptr<DrawStatistics> Make(DrawMode mode) {
    // The record works on the store by reference, so it must not outlive it. Init does the
    // loading, which is why tests that prepare keys by hand call Make again afterwards.
    auto s = std::make_unique<DrawStatistics>(mode, *store);
    s->Init();
    return s;
  }
  void Restart() {
    // The record goes first because it refers to the store. The store must be closed before the
    // same file is opened again, so what is read afterwards comes from disk and not from memory.
    single.reset();
    store.reset();
    store = engine::SqliteSettingsStore::Open(dir / "settings.db");
    single = Make(DrawMode::Single);
  }
  static void Play(DrawStatistics& s, const Game& g) { s.RegisterGame(g.win, g.time, g.score, g.undo, g.moves, g.hint); }
};

TEST_F(StatisticsFixture, FreshInstallReadsTheNoneYetDefaults) {
  EXPECT_EQ(single->GetTotalGames(), 0);
  EXPECT_EQ(single->GetWins(), 0);
  // With the largest int as best time and the smallest as best score, the first win beats both
  // without a special case.
  EXPECT_EQ(single->GetBestTime(), std::numeric_limits<int>::max());
  EXPECT_EQ(single->GetBestScore(), std::numeric_limits<int>::min());
  EXPECT_EQ(single->GetWinsWithoutUndo(), 0);
  EXPECT_EQ(single->GetWinsWithoutHint(), 0);
  EXPECT_EQ(single->GetTotalTime(), 0);
  EXPECT_EQ(single->GetLongestStreakWins(), 0);
  EXPECT_EQ(single->GetAverageMoves(), 0);
}

// One game on a record that already holds a win of 150 s, score 500, 50 moves.
struct RegisterCase {
  const char* name;
  Game game;
  int totalGames, wins, bestTime, bestScore, winsWithoutUndo, winsWithoutHint, totalTime, average;
};
// Prints the case name in failure messages, since the struct itself has no readable form.
void PrintTo(const RegisterCase& c, std::ostream* os) { *os << c.name; }

class RegisterGameTest : public StatisticsFixture, public ::testing::WithParamInterface<RegisterCase> {};

TEST_P(RegisterGameTest, ChangesExactlyTheExpectedFields) {
  // The record before each case: 1 game, 1 win, best 150 s and 500 points, 1 win each without undo
  // and hint, 150 s in total and an average of 50 moves.
  Play(*single, Game{true, 150, 500, 0, 50, 0});
  const RegisterCase& c = GetParam();
  Play(*single, c.game);
  EXPECT_EQ(single->GetTotalGames(), c.totalGames);
  EXPECT_EQ(single->GetWins(), c.wins);
  EXPECT_EQ(single->GetBestTime(), c.bestTime);
  EXPECT_EQ(single->GetBestScore(), c.bestScore);
  EXPECT_EQ(single->GetWinsWithoutUndo(), c.winsWithoutUndo);
  EXPECT_EQ(single->GetWinsWithoutHint(), c.winsWithoutHint);
  EXPECT_EQ(single->GetTotalTime(), c.totalTime);
  EXPECT_EQ(single->GetAverageMoves(), c.average);
}

// A loss adds its 95 s to give 245, but its 900 points and 10 moves change neither best score nor
// average. The win with two undos averages (50 + 70) / 2 = 60 and leaves the no-undo count at 1.
// The slower win with three hints raises the no-undo count only. Time -5 and moves -7 count as 0,
// so the best time becomes 0, the total stays 150 and the average is 50 / 2 = 25.
INSTANTIATE_TEST_SUITE_P(
    Table, RegisterGameTest,
    ::testing::Values(
        RegisterCase{"LossCountsOnlyGameAndTime", {false, 95, 900, 0, 10, 0}, 2, 1, 150, 500, 1, 1, 245, 50},
        RegisterCase{"WinWithUndosButNoHint", {true, 130, 800, 2, 70, 0}, 2, 2, 130, 800, 1, 2, 280, 60},
        RegisterCase{"SlowerLowerWinKeepsBests", {true, 200, 100, 0, 90, 3}, 2, 2, 150, 500, 2, 1, 350, 70},
        RegisterCase{"EqualTimeAndScoreKeepBests", {true, 150, 500, 0, 50, 0}, 2, 2, 150, 500, 2, 2, 300, 50},
        RegisterCase{"NegativeTimeAndMovesCountAsZero", {true, -5, 600, 0, -7, 0}, 2, 2, 0, 600, 2, 2, 150, 25}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(StatisticsFixture, RecentMovesKeepTheNewestFive) {
  for (int moves : {100, 110, 120, 130, 140, 150}) Play(*single, Win(moves));
  // Newest first. The sixth win pushes out the 100, and 650 / 5 gives the average of 130.
  EXPECT_EQ(single->GetRecentMoves(), (std::vector<int>{150, 140, 130, 120, 110}));
  EXPECT_EQ(single->GetAverageMoves(), 130);
}

TEST_F(StatisticsFixture, AverageIsTruncated) {
  for (int moves : {10, 11}) Play(*single, Win(moves));
  // 21 / 2 is 10.5, and the fraction is cut off.
  EXPECT_EQ(single->GetAverageMoves(), 10);
}

TEST_F(StatisticsFixture, AverageAfterRestartReadsOnlyTheWrittenSlots) {
  // Losses raise the game count; no slot exists for them, so no zero may join the mean.
  Play(*single, Loss());
  Play(*single, Win(90));
  Play(*single, Loss());
  Play(*single, Win(60));
  Play(*single, Loss());
  Restart();
  // There are five games but two wins, and the number of slots to read follows the wins. Dividing
  // 150 by the game count would give 30 instead of 75.
  EXPECT_EQ(single->GetRecentMoves(), (std::vector<int>{60, 90}));
  EXPECT_EQ(single->GetAverageMoves(), 75);
}

TEST_F(StatisticsFixture, AverageAfterRestartWithManyWinsReadsFiveSlots) {
  // Seven wins are more than the five slots, so the read after the restart must stop at five. The
  // kept moves add up to 700, which gives 140.
  for (int moves : {100, 110, 120, 130, 140, 150, 160}) Play(*single, Win(moves));
  Restart();
  EXPECT_EQ(single->GetRecentMoves(), (std::vector<int>{160, 150, 140, 130, 120}));
  EXPECT_EQ(single->GetAverageMoves(), 140);
  // A win after the reload goes to the front and drops the oldest entry, 120, so the loaded list
  // goes on like one that was never closed.
  Play(*single, Win(40));
  EXPECT_EQ(single->GetRecentMoves(), (std::vector<int>{40, 160, 150, 140, 130}));
}

TEST_F(StatisticsFixture, MissingMovesSlotStopsTheReadWithALogLine) {
  // Three wins promise three slots, but only slot 0 exists. The read stops at the first gap and
  // names the missing key in the log, and the average uses the one value found.
  store->SetInt("Single_wins", 3);
  store->SetInt("Single_average_moves0", 80);
  engine::LogCapture log;
  single = Make(DrawMode::Single);
  EXPECT_EQ(single->GetRecentMoves(), (std::vector<int>{80}));
  EXPECT_EQ(single->GetAverageMoves(), 80);
  EXPECT_TRUE(log.Contains("Single_average_moves1")) << log.Dump();
}

// The games of one case in playing order, with the running streak and the longest one expected
// after the last game.
struct StreakCase {
  const char* name;
  std::vector<Game> games;
  int current, longest;
};
void PrintTo(const StreakCase& c, std::ostream* os) { *os << c.name; }

class StreakTest : public StatisticsFixture, public ::testing::WithParamInterface<StreakCase> {};

// Each game is played in a run of its own, so the streak must survive every restart.
TEST_P(StreakTest, LongestIsTheLongestRunOfConsecutiveWinsAcrossRestarts) {
  // The restart after each game means that both the running streak and the longest one have to be
  // written when the game is registered.
  for (const Game& g : GetParam().games) {
    Play(*single, g);
    Restart();
  }
  EXPECT_EQ(single->GetCurrentStreakWins(), GetParam().current);
  EXPECT_EQ(single->GetLongestStreakWins(), GetParam().longest);
}

// Win, win, loss, win ends with a running streak of 1 while the longest stays 2. In the next case
// a later run of three replaces the earlier longest of 1, and the final loss sets only the running
// streak back to 0.
INSTANTIATE_TEST_SUITE_P(Table, StreakTest,
                         ::testing::Values(StreakCase{"NoGames", {}, 0, 0},
                                           StreakCase{"ThreeWins", {Win(), Win(), Win()}, 3, 3},
                                           StreakCase{"LossResetsTheRun", {Win(), Win(), Loss(), Win()}, 1, 2},
                                           StreakCase{"LaterLongerRunWins",
                                                      {Win(), Loss(), Win(), Win(), Win(), Loss()}, 0, 3},
                                           StreakCase{"OnlyLosses", {Loss(), Loss()}, 0, 0}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(StatisticsFixture, TotalTimeSaturatesInsteadOfWrapping) {
  // Ten seconds below the limit, so adding 95 would overflow a signed int, which is undefined
  // behaviour. The sum has to stop at the maximum.
  store->SetInt("Single_total_time", std::numeric_limits<int>::max() - 10);
  // The record is made again so that it loads the value just written.
  single = Make(DrawMode::Single);
  Play(*single, Loss(95));
  EXPECT_EQ(single->GetTotalTime(), std::numeric_limits<int>::max());
}

// A damaged file: each counter stored below zero reads as 0, is logged once however often
// it is read, stays in the store as it is until a game is registered, and then counts on
// from 0. A negative best time is no best time.
TEST_F(StatisticsFixture, NegativeStoredCountersReadAsZeroAndCountOnFromThere) {
  const char* keys[] = {"Single_total_games",       "Single_wins",       "Single_wins_without_undo",
                        "Single_wins_without_hint", "Single_total_time", "Single_longest_streak_wins",
                        "Single_current_streak_wins"};
  for (const char* k : keys) store->SetInt(k, -7);
  // Kept apart from the seven counters above: a negative best time falls back to the "none yet"
  // value, not to 0, which would be an unbeatable time.
  store->SetInt("Single_best_time", -3);
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleEnabled(false);
  int warnings = 0;
  // Counts the warnings with "negative" in their text. The sink is added before the record is
  // made, so lines logged during loading are counted as well as those logged by a getter.
  logs.AddSink([&](const engine::LogRecord& r) {
    if (r.level == engine::LogLevel::Warning && r.text.find("negative") != std::string::npos) ++warnings;
  });
  single = Make(DrawMode::Single);
  // Three rounds of reading, so a warning on every read would give more than the seven expected.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(single->GetTotalGames(), 0);
    EXPECT_EQ(single->GetWins(), 0);
    EXPECT_EQ(single->GetWinsWithoutUndo(), 0);
    EXPECT_EQ(single->GetWinsWithoutHint(), 0);
    EXPECT_EQ(single->GetTotalTime(), 0);
    EXPECT_EQ(single->GetLongestStreakWins(), 0);
    EXPECT_EQ(single->GetCurrentStreakWins(), 0);
    EXPECT_EQ(single->GetBestTime(), DrawStatistics::kNoBestTime);
  }
  EXPECT_EQ(warnings, 7) << "one line per damaged counter";
  EXPECT_EQ(store->GetInt("Single_wins", 0), -7) << "reading changes nothing stored";

  // One win without undo or hint. Counting on from the stored -7 would give -6, while counting
  // from 0 gives 1. The 130 s also become the best time, since the damaged -3 does not count as a
  // record.
  Play(*single, Win(60, 130, 500));
  EXPECT_EQ(single->GetTotalGames(), 1);
  EXPECT_EQ(single->GetWins(), 1);
  EXPECT_EQ(single->GetWinsWithoutUndo(), 1);
  EXPECT_EQ(single->GetTotalTime(), 130);
  EXPECT_EQ(single->GetLongestStreakWins(), 1);
  EXPECT_EQ(single->GetBestTime(), 130);
}

TEST_F(StatisticsFixture, StoredUnderTheModeNameAndSuffix) {
  auto triple = Make(DrawMode::Triple);
  Play(*triple, Win(77, 61, 300));
  // The default of -1 tells a missing key apart from a stored value.
  EXPECT_EQ(store->GetInt("Triple_total_games", -1), 1);
  EXPECT_EQ(store->GetInt("Triple_best_time", -1), 61);
  EXPECT_EQ(store->GetInt("Triple_best_score", -1), 300);
  EXPECT_EQ(store->GetInt("Triple_average_moves0", -1), 77);
  EXPECT_EQ(store->GetInt("Triple_current_streak_wins", -1), 1);
  // The fixture has also made and initialized a record for the other mode. That alone must write
  // nothing.
  EXPECT_FALSE(store->HasKey("Single_total_games"));
}

// Through the holder as the gameplay state registers the end of a game: a won and a
// lost game in one mode leave the other mode untouched.
struct ModeCase {
  const char* name;
  DrawMode mode, other;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class StatisticsHolderTest : public ::testing::TestWithParam<ModeCase> {
 protected:
  engine::World world;
  engine::MemorySettingsStore store;
  settings::GameSettings settings{store};
  // The world gets a pointer that deletes nothing, because the settings belong to the fixture.
  void SetUp() override { world.Register<settings::GameSettings>(std::shared_ptr<settings::GameSettings>(&settings, [](auto*) {})); }
};

TEST_P(StatisticsHolderTest, WonAndLostGamesRecordedUnderTheirModeOnly) {
  const ModeCase& c = GetParam();
  // A win of 120 s with one hint, then a loss of 30 s with two undos. RegisterGame returns true
  // when the mode has a record.
  ASSERT_TRUE(Statistics::RegisterGame(c.mode, true, 120, 640, 0, 88, 1));
  ASSERT_TRUE(Statistics::RegisterGame(c.mode, false, 30, 10, 2, 12, 0));
  DrawStatistics* s = Statistics::GetStatistics(c.mode);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Draw(), c.mode);
  EXPECT_EQ(s->GetTotalGames(), 2);
  EXPECT_EQ(s->GetWins(), 1);
  // Time adds up over both games to 150, while the best time, best score and average of 88 come
  // from the win alone.
  EXPECT_EQ(s->GetTotalTime(), 150);
  EXPECT_EQ(s->GetBestTime(), 120);
  EXPECT_EQ(s->GetBestScore(), 640);
  EXPECT_EQ(s->GetWinsWithoutUndo(), 1);
  EXPECT_EQ(s->GetWinsWithoutHint(), 0);
  EXPECT_EQ(s->GetAverageMoves(), 88);
  // The loss ends the running streak but leaves the longest one at 1.
  EXPECT_EQ(s->GetLongestStreakWins(), 1);
  EXPECT_EQ(s->GetCurrentStreakWins(), 0);
  DrawStatistics* other = Statistics::GetStatistics(c.other);
  ASSERT_NE(other, nullptr);
  // A game booked under the wrong mode would show up here.
  EXPECT_EQ(other->GetTotalGames(), 0);
  EXPECT_EQ(other->GetTotalTime(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, StatisticsHolderTest,
                         ::testing::Values(ModeCase{"Single", DrawMode::Single, DrawMode::Triple},
                                           ModeCase{"Triple", DrawMode::Triple, DrawMode::Single}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST(StatisticsHolder, ModeWithoutRecordIsRefusedWithALogLineAndStoresNothing) {
  engine::World world;
  engine::MemorySettingsStore store;
  auto& holder = Statistics::Instance();
  std::vector<std::unique_ptr<DrawStatistics>> onlySingle;
  onlySingle.push_back(std::make_unique<DrawStatistics>(DrawMode::Single, store));
  // Replaces the records of the holder with a list that has no entry for the three-card mode.
  holder.SetDrawStatistics(std::move(onlySingle));

  engine::LogCapture log;
  // The lookup gives null and RegisterGame gives false for the missing mode, so a caller has to be
  // ready for both.
  EXPECT_EQ(Statistics::GetStatistics(DrawMode::Triple), nullptr);
  EXPECT_FALSE(Statistics::RegisterGame(DrawMode::Triple, true, 10, 10, 0, 10, 0));
  EXPECT_TRUE(log.Contains("No statistics for draw mode: Triple")) << log.Dump();
  EXPECT_FALSE(store.HasKey("Triple_total_games"));
  // The refusal must not affect the mode that does have a record.
  EXPECT_TRUE(Statistics::RegisterGame(DrawMode::Single, true, 10, 10, 0, 10, 0));
}

TEST(StatisticsHolder, WorldWithoutSettingsHasNoRecordsAndDoesNotCrash) {
  engine::World world;
  engine::LogCapture log;
  // The world has no settings registered, so the holder finds no store to build records on and
  // answers as it does for an unknown mode.
  EXPECT_FALSE(Statistics::RegisterGame(DrawMode::Single, false, 10, 0, 0, 1, 0));
  EXPECT_TRUE(log.Contains("No statistics for draw mode: Single"));
}

TEST(StatisticsHolder, EachWorldLoadsItsRecordsFromTheStore) {
  // Store and settings are declared outside the inner block, so they outlive the first world and
  // carry the data over to the second.
  engine::MemorySettingsStore store;
  settings::GameSettings settings{store};
  {
    engine::World world;
    world.Register<settings::GameSettings>(std::shared_ptr<settings::GameSettings>(&settings, [](auto*) {}));
    Statistics::RegisterGame(DrawMode::Single, true, 100, 500, 0, 42, 0);
  }
  engine::World world;
  world.Register<settings::GameSettings>(std::shared_ptr<settings::GameSettings>(&settings, [](auto*) {}));
  // Asked for in the second world. The 42 moves and the streak of 1 can only have come from the
  // store, because the records of the first world went away with it.
  DrawStatistics* s = Statistics::GetStatistics(DrawMode::Single);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetAverageMoves(), 42);
  EXPECT_EQ(s->GetCurrentStreakWins(), 1);
}

}  // namespace
