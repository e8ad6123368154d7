// The league catalogue, its ladder and generated names, the order of leaderboard entries
// and the choice of the six rows the leaderboard shows.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "flow/leagues/LeaderboardManager.h"
#include "flow/leagues/LeagueManager.h"
#include "flow/leagues/Leaderboard.h"

using namespace flow;

namespace {

// The rank also makes the name, so rank 2 gives "league.l2". The final false marks a designed
// league, not a generated one.
LeagueData League(int rank, int people, int maxScore) { return {"league.l" + std::to_string(rank), rank, people, maxScore, false}; }

// People made here differ in name only, so country and the middle field cannot affect the order
// tests.
Person Named(const std::string& name) { return {name, 0, "CZ"}; }

// The step is 1000 / 10 = 100 and person i gets 100 * (i + 1), so person 1 starts at 200. Person 9
// would reach 1000 but gets 995, which keeps the generated people below the maximum.
TEST(LeagueLadder, TenPeopleUpToAThousandSkipTheFirstStep) {
  const LeagueData l = League(0, 10, 1000);
  EXPECT_EQ(l.Step(), 100);
  std::vector<int> generated;
  for (int i = 1; i < l.PeopleCount; ++i) generated.push_back(l.GetResult(i));
  EXPECT_EQ(generated, (std::vector<int>{200, 300, 400, 500, 600, 700, 800, 900, 995}));
}

// 800 / 15 is 53 with the remainder dropped, and 53 * 15 = 795 for person 14. With no people the
// step is 0 instead of a division by zero.
TEST(LeagueLadder, StepIsIntegerDivisionAndAnEmptyLeagueHasNone) {
  EXPECT_EQ(League(0, 15, 800).Step(), 53);
  EXPECT_EQ(League(0, 15, 800).GetResult(14), 795);
  EXPECT_EQ(League(0, 0, 800).Step(), 0);
}

struct NameCase {
  int index;
  const char* name;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.index << " -> \"" << c.name << "\""; }

class ExtraLeagueName : public ::testing::TestWithParam<NameCase> {};
TEST_P(ExtraLeagueName, CountsDownFromZ) {
  EXPECT_EQ(LeagueManager::GetExtraLeagueName(GetParam().index), GetParam().name);
}
// Indexes 0 to 25 take one letter and 26 to 701 take two (26 * 26 = 676 names), so 702 starts on
// three. For 52, 52 - 26 = 26, which is 1 * 26 + 0 and gives "YZ". Negative indexes give an empty
// name. The smallest int is written as a subtraction because 2147483648 does not fit an int
// literal.
INSTANTIATE_TEST_SUITE_P(Table, ExtraLeagueName,
                         ::testing::Values(NameCase{0, "Z"}, NameCase{1, "Y"}, NameCase{25, "A"}, NameCase{26, "ZZ"},
                                           NameCase{27, "ZY"}, NameCase{51, "ZA"}, NameCase{52, "YZ"},
                                           NameCase{701, "AA"}, NameCase{702, "ZZZ"}, NameCase{-1, ""},
                                           NameCase{-2147483647 - 1, ""}));

// Names of up to six letters cover 321,272,406 indexes and seven letters add over eight billion,
// so the largest int needs seven at most. The letter check would catch arithmetic that overflowed.
TEST(ExtraLeagueNameRange, LargestIndexGivesAShortName) {
  const std::string name = LeagueManager::GetExtraLeagueName(2147483647);
  EXPECT_FALSE(name.empty());
  EXPECT_LE(name.size(), 7u);
  for (char c : name) EXPECT_TRUE(c >= 'A' && c <= 'Z') << name;
}

// The leagues are given out of rank order on purpose, so a lookup by list position would fail. Two
// cups for three leagues make the cups wrap around.
struct Catalogue : ::testing::Test {
  LeagueManager leagues{{League(2, 30, 3000), League(0, 10, 1000), League(1, 20, 2500)},
                        {"cup_a", "cup_b"}};
};

TEST_F(Catalogue, DesignedLeaguesAreFoundByRank) {
  ASSERT_EQ(leagues.LeaguesCount(), 3);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(leagues.GetLeague(r).Rank, r);
    EXPECT_FALSE(leagues.GetLeague(r).IsDummy);
    EXPECT_TRUE(leagues.IsNormalLeague(r));
  }
  EXPECT_EQ(leagues.GetLeague(1).MaxScore, 2500);
  EXPECT_FALSE(leagues.IsNormalLeague(-1));
  EXPECT_FALSE(leagues.IsNormalLeague(3));
}

// The name index is the rank less the three designed leagues: rank 28 gives 25, "A", and rank 29
// gives 26, "ZZ". The maximum of 3000 belongs to the first league in the list, so taking the last
// one's would give 2500.
TEST_F(Catalogue, BeyondTheListComeGeneratedLeaguesOfAHundred) {
  struct Row {
    int rank;
    const char* name;
  };
  for (Row row : {Row{3, "Z"}, Row{4, "Y"}, Row{28, "A"}, Row{29, "ZZ"}}) {
    const LeagueData& l = leagues.GetLeague(row.rank);
    EXPECT_EQ(l.Name, row.name);
    EXPECT_EQ(l.Rank, row.rank);
    EXPECT_EQ(l.PeopleCount, 100);
    EXPECT_EQ(l.MaxScore, 3000) << "the largest designed maximum";
    EXPECT_TRUE(l.IsDummy);
  }
}

// Asking for the same rank again must return the same object. The pointer is not read after rank 6
// is asked for, because the kept league may be replaced then; rank 5 is compared by name instead.
TEST_F(Catalogue, TheGeneratedLeagueIsKeptUntilAnotherRankIsAsked) {
  const LeagueData* first = &leagues.GetLeague(5);
  EXPECT_EQ(&leagues.GetLeague(5), first);
  EXPECT_EQ(leagues.GetLeague(6).Name, "W");
  EXPECT_EQ(leagues.GetLeague(5).Name, "X");
}

// Rank 4 gives 4 % 2 = 0, the first cup. In C++ -1 % 2 is -1, so a negative rank has to be shifted
// to land on the last cup.
TEST_F(Catalogue, CupsRepeatByRank) {
  EXPECT_EQ(leagues.GetCup(0), "cup_a");
  EXPECT_EQ(leagues.GetCup(1), "cup_b");
  EXPECT_EQ(leagues.GetCup(4), "cup_a");
  EXPECT_EQ(leagues.GetCup(-1), "cup_b");
  EXPECT_EQ(LeagueManager({League(0, 10, 100)}, {}).GetCup(3), "");
}

// With no leagues given, the built-in cups come along with the built-in leagues. Given leagues
// with an empty cup list get an empty path instead, as the test above shows.
TEST(LeagueCatalogueDefaults, AnEmptyListFallsBackToTheBuiltInOne) {
  LeagueManager leagues({}, {});
  EXPECT_GE(leagues.LeaguesCount(), 10);
  EXPECT_FALSE(leagues.GetCup(0).empty());
}

// Four entries tie on 300: "You" goes first and a, c, d keep the order they were added in, so the
// sort must be stable for them. Sorting moves the owning pointers, not the scores, so the pointer
// kept in you still finds its entry at index 2.
TEST(LeaderboardOrder, HigherFirstThenYouThenTheOrderOfEntry) {
  Leaderboard board;
  auto add = [&](const char* name, int result) {
    board.Scores.push_back(std::make_unique<Score>(Named(name), result));
    return board.Scores.back().get();
  };
  add("a", 300);
  add("b", 500);
  add("c", 300);
  add("d", 300);
  Score* you = add(Person::kYouName, 300);
  add("e", 900);
  board.Sort();
  std::vector<std::string> order;
  for (const auto& s : board.Scores) order.push_back(s->GetPerson().Name);
  EXPECT_EQ(order, (std::vector<std::string>{"e", "b", "You", "a", "c", "d"}));
  EXPECT_EQ(board.FindScoreIndex(you), 2);
}

// The search goes by address, so a score with the same person and result is not a match.
TEST(LeaderboardOrder, FindsThatVeryEntryNotAnEqualOne) {
  Leaderboard board;
  board.Scores.push_back(std::make_unique<Score>(Named("a"), 10));
  const Score twin(Named("a"), 10);
  EXPECT_EQ(board.FindScoreIndex(&twin), -1);
  EXPECT_EQ(board.FindScoreIndex(nullptr), -1);
  EXPECT_EQ(board.FindScoreIndex(board.Scores[0].get()), 0);
}

// No entry may come before itself, as the standard sorting functions require of a comparison. The
// player is told apart by the name "You".
TEST(LeaderboardOrder, ComparesLikeTheBoard) {
  const Score you(Named("You"), 100), other(Named("Mila_77"), 100), better(Named("Leo"), 101);
  EXPECT_TRUE(you.ComesBefore(other));
  EXPECT_FALSE(other.ComesBefore(you));
  EXPECT_FALSE(other.ComesBefore(other));
  EXPECT_TRUE(better.ComesBefore(you));
  EXPECT_EQ(other.ToString(), "Mila_77 CZ 100");
}

// rows holds board positions from the top shown row down, and slot is the player's index within
// rows.
struct RowsCase {
  const char* what;
  int position;  // the player's, 0-based
  int people;
  int slot;
  std::vector<int> rows;
};
void PrintTo(const RowsCase& c, std::ostream* os) {
  *os << c.what << ": position " << c.position << " of " << c.people;
}

class ShownRows : public ::testing::TestWithParam<RowsCase> {};
TEST_P(ShownRows, LeaderOnTopThePlayerWithNeighbours) {
  const RowsCase& c = GetParam();
  const int slot = LeaderboardManager::GetYourSlotIndex(c.position, c.people);
  EXPECT_EQ(slot, c.slot);
  const std::vector<int> rows = LeaderboardManager::GetNeighboursIndexes(slot, c.position, c.people);
  EXPECT_EQ(rows, c.rows);
  ASSERT_LT(static_cast<std::size_t>(slot), rows.size());
  EXPECT_EQ(rows[static_cast<std::size_t>(slot)], c.position) << "the player's row is the slot";
}
// Position 50 of 100 gets slot 3: the leader, two rows above the player and two below. Near the
// end the slot moves down, 4 for the last but one and 5 for the last, so that the rows stay within
// the board. The first four positions are their own slots, and boards under six people show
// everybody.
INSTANTIATE_TEST_SUITE_P(
    Table, ShownRows,
    ::testing::Values(RowsCase{"fresh in ten", 9, 10, 5, {0, 5, 6, 7, 8, 9}},
                      RowsCase{"middle of a hundred", 50, 100, 3, {0, 48, 49, 50, 51, 52}},
                      RowsCase{"leader", 0, 100, 0, {0, 1, 2, 3, 4, 5}},
                      RowsCase{"second", 1, 100, 1, {0, 1, 2, 3, 4, 5}},
                      RowsCase{"third", 2, 100, 2, {0, 1, 2, 3, 4, 5}},
                      RowsCase{"fourth", 3, 100, 3, {0, 1, 2, 3, 4, 5}},
                      RowsCase{"last but one", 98, 100, 4, {0, 95, 96, 97, 98, 99}},
                      RowsCase{"last", 99, 100, 5, {0, 95, 96, 97, 98, 99}},
                      RowsCase{"last but one of seven", 5, 7, 4, {0, 2, 3, 4, 5, 6}},
                      RowsCase{"exactly six", 4, 6, 4, {0, 1, 2, 3, 4, 5}},
                      RowsCase{"last of four", 3, 4, 3, {0, 1, 2, 3}},
                      RowsCase{"alone", 0, 1, 0, {0}}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// Tries slots on both sides of the valid 0 to 5 with the last of ten people. An empty board gives
// no rows at all.
TEST(ShownRowsBounds, AMismatchedSlotStaysInsideTheBoard) {
  for (int slot = -1; slot <= 6; ++slot)
    for (int row : LeaderboardManager::GetNeighboursIndexes(slot, 9, 10)) {
      EXPECT_GE(row, 0);
      EXPECT_LT(row, 10);
    }
  EXPECT_TRUE(LeaderboardManager::GetNeighboursIndexes(0, 0, 0).empty());
}

}  // namespace
