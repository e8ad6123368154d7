/*
 * Checks scoring from the bottom up: the points for one move, the running total with its floor at
 * 0, the loading of the points table, and the stored best score. RunningScore is driven both
 * through a real board's events and by direct calls, which lets a test feed it an undo without a
 * move. It remembers what each recorded move really added after the floor, and an undo takes back
 * that amount. Loading falls back to built-in values and reports the problem in the log, so those
 * tests check values and log together.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "BoardTestUtil.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "rules/model/Scoring.h"

namespace {

using namespace rulestest;

struct PointsCase {
  const char* name;
  MoveKind kind;
  bool exposed;
  int expected;  // with the classic values
};
void PrintTo(const PointsCase& c, std::ostream* os) { *os << c.name; }

class PointsForTest : public ::testing::TestWithParam<PointsCase> {};

TEST_P(PointsForTest, ClassicValues) {
  MoveData m;
  m.Kind = GetParam().kind;
  // Scoring only needs to know whether a card was uncovered, so 3 stands for any id other than
  // NoCard.
  m.ExposedCard = GetParam().exposed ? 3 : NoCard;
  EXPECT_EQ(PointsFor(m, ScorePoints{}), GetParam().expected);
}

// The bonus for uncovering adds to the move's own points: pot to ace pot gives 10, and with a card
// uncovered 10 + 5 = 15.
INSTANTIATE_TEST_SUITE_P(
    Table, PointsForTest,
    ::testing::Values(PointsCase{"PotToPotUncoveringNothing", MoveKind::PotToPot, false, 0},
                      PointsCase{"PotToPotUncovering", MoveKind::PotToPot, true, 5},
                      PointsCase{"PotToAcePot", MoveKind::PotToAcePot, false, 10},
                      PointsCase{"PotToAcePotUncovering", MoveKind::PotToAcePot, true, 15},
                      PointsCase{"WasteToAcePot", MoveKind::ExtraToAcePot, false, 10},
                      PointsCase{"WasteToPot", MoveKind::ExtraToPot, false, 5},
                      PointsCase{"AcePotToPot", MoveKind::AcePotToPot, false, -15},
                      PointsCase{"AcePotToAcePot", MoveKind::AcePotToAcePot, false, 0},
                      PointsCase{"Turn", MoveKind::ExtraShow, false, 0},
                      PointsCase{"TurnThree", MoveKind::ExtraShowTriple, false, 0},
                      PointsCase{"Recycle", MoveKind::ExtraShuffle, false, 0}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(RunningScore, UndoTakesBackExactlyWhatTheMoveGaveAfterTheFloor) {
  Board b;
  // 3H is alone in its pot, so moving it uncovers nothing and the score is exactly 10. It would
  // fit on a black four as well, so the tap also shows that the foundation is preferred.
  ASSERT_TRUE(BoardBuilder().AcePot(0, CardColor::Hearts, 2).Pot(0, {"#9C", "4S"}).Pot(1, {"3H"}).Pot(2, {"4C"}).Build(b));
  RunningScore score;
  score.Attach(b);
  // 3H to the foundation: +10. Back down onto 4S: -15, floored at 0 (applied -10).
  ASSERT_EQ(b.FindMove(Id(b, "3H")), TapResult::MovedToAcePot);
  EXPECT_EQ(score.Value(), 10);
  ASSERT_EQ(b.TryConnectOnPot(Id(b, "3H"), 0), DropResult::Accepted);
  EXPECT_EQ(score.Value(), 0);
  // Undoing it must not farm points: +10 back, not +15.
  ASSERT_TRUE(b.Undo());
  // The move down changed the score from 10 to 0, so 10 comes back. Returning the nominal 15 would
  // let a player gain 5 with every repeat of move and undo.
  EXPECT_EQ(score.Value(), 10);
  ASSERT_TRUE(b.Undo());
  EXPECT_EQ(score.Value(), 0);
}

TEST(RunningScore, TimeStepsPerWholeTenSecondsAndTheFloor) {
  RunningScore score;
  MoveData m;
  m.Kind = MoveKind::ExtraToPot;
  score.OnRecorded(m);  // 5
  score.SetPlayTime(9.99);
  EXPECT_EQ(score.Value(), 5);
  // SetPlayTime takes the total time, not the time since the last call. One whole step of ten
  // seconds has passed, so 5 - 2 = 3.
  score.SetPlayTime(10.0);
  EXPECT_EQ(score.Value(), 3);
  // 35 seconds hold three whole steps, one of them already charged. The other two cost 4, and 3 -
  // 4 stops at 0.
  score.SetPlayTime(35.0);  // two more steps
  EXPECT_EQ(score.Value(), 0);
  score.SetPlayTime(35.0);
  EXPECT_EQ(score.Value(), 0);
  // The move's 5 were applied in full, so its undo takes 5, floored at 0.
  score.OnUndone(m);
  EXPECT_EQ(score.Value(), 0);
}

TEST(RunningScore, FastMovesScoreAndUnpairedUndoIsLogged) {
  RunningScore score;
  MoveData m;
  m.Kind = MoveKind::PotToAcePot;
  m.ExposedCard = 4;
  // OnFast adds 10 + 5 but leaves no entry that an undo could be paired with, so the OnUndone
  // below has to change nothing and log a line.
  score.OnFast(m);
  EXPECT_EQ(score.Value(), 15);
  engine::LogCapture log;
  score.OnUndone(m);
  EXPECT_EQ(score.Value(), 15);
  EXPECT_TRUE(log.Contains("without its move"));
}

TEST(ScorePoints, AssetFileHoldsTheClassicValues) {
  engine::LogCapture log;
  auto p = ScorePoints::LoadFile(std::filesystem::path(KLONDIKE_SOURCE_DIR) / "assets/rules/score_points.json");
  // The expected numbers equal the built-in ones, so the values alone could not tell a loaded file
  // from a fallback. The empty log does, since a missing file or a rejected entry writes a line.
  EXPECT_TRUE(log.Records().empty()) << log.Dump();
  EXPECT_EQ(p.ScoreForMovePotToAcePot, 10);
  EXPECT_EQ(p.ScoreForMoveExtraToAcePot, 10);
  EXPECT_EQ(p.ScoreForMoveExtraToPot, 5);
  EXPECT_EQ(p.ScoreForExposeCard, 5);
  EXPECT_EQ(p.ScoreForMoveAcePotToPot, -15);
  EXPECT_EQ(p.ScoreFor10Seconds, -2);
}

struct BadJsonCase {
  const char* name;
  const char* text;
  const char* log;
  // 5 is the built-in value and means the input was rejected; 7 means the valid key was still read
  // although an unknown one stood beside it.
  int expectedExpose;
};
void PrintTo(const BadJsonCase& c, std::ostream* os) { *os << c.name; }

class ScorePointsJsonTest : public ::testing::TestWithParam<BadJsonCase> {};

TEST_P(ScorePointsJsonTest, BadInputKeepsTheBuiltInValuesWithALogLine) {
  engine::LogCapture log;
  auto p = ScorePoints::FromJson(GetParam().text);
  EXPECT_EQ(p.ScoreForExposeCard, GetParam().expectedExpose);
  // No case mentions this key, so it shows that a bad entry leaves the other points alone.
  EXPECT_EQ(p.ScoreForMovePotToAcePot, 10);
  EXPECT_TRUE(log.Contains(GetParam().log)) << log.Dump();
}

// Numbers are not converted: a quoted 7 and 7.5 are both refused. 99999999999 is valid JSON but
// does not fit a 32-bit int, whose maximum is 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Table, ScorePointsJsonTest,
    ::testing::Values(BadJsonCase{"NotJson", "{\"ScoreForExposeCard\": ", "not a JSON object", 5},
                      BadJsonCase{"Array", "[1, 2]", "not a JSON object", 5},
                      BadJsonCase{"UnknownKeyIsSkipped", "{\"Bonus\": 3, \"ScoreForExposeCard\": 7}", "unknown key \"Bonus\"", 7},
                      BadJsonCase{"TextValue", "{\"ScoreForExposeCard\": \"7\"}", "not a sane integer", 5},
                      BadJsonCase{"FloatValue", "{\"ScoreForExposeCard\": 7.5}", "not a sane integer", 5},
                      BadJsonCase{"HugeValue", "{\"ScoreForExposeCard\": 99999999999}", "not a sane integer", 5}),
    [](const auto& tc) { return std::string(tc.param.name); });

// A missing file is no hard error: the caller still gets a usable table.
TEST(ScorePoints, MissingFileIsLogged) {
  engine::LogCapture log;
  auto p = ScorePoints::LoadFile("/nonexistent/score_points.json");
  EXPECT_EQ(p.ScoreForMoveExtraToPot, 5);
  EXPECT_TRUE(log.Contains("cannot read"));
}

TEST(BestScore, StoresEqualOrHigherAndIgnoresLower) {
  engine::MemorySettingsStore store;
  BestScore best(store);
  engine::LogCapture log;
  EXPECT_TRUE(best.RegisterScore(120));
  EXPECT_EQ(best.LastAdded(), 120);
  EXPECT_EQ(store.GetInt("SCORE_KEY", 0), 120);
  EXPECT_TRUE(log.Contains("set score to 120"));
  // An equal score counts as stored and returns true, but LastAdded holds the gain over the
  // previous best, here 120 - 120 = 0.
  EXPECT_TRUE(best.RegisterScore(120));
  EXPECT_EQ(best.LastAdded(), 0);
  EXPECT_FALSE(best.RegisterScore(90));
  EXPECT_EQ(best.Value(), 120);
}

}  // namespace
