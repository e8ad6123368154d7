/*
 * Soaks the board, its history, its events and the running score together by playing 1500 seeded
 * games for each parameter case. One random source per game feeds the deck, the board and the
 * choice of moves, so the game number in a failure message is enough to replay that game within
 * its case. The score and the counters listen to the board's events, are attached after the deal,
 * and are compared with the board once everything has been undone. The tally of move kinds runs
 * across all games of a case and is checked last.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "BoardTestUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "rules/PackDeck.h"
#include "rules/model/DeckSetup.h"
#include "rules/model/RandomPlay.h"
#include "rules/model/Scoring.h"
#include "tests/support/LogSettingsGuard.h"

namespace {

using namespace rulestest;

struct SoakCase {
  DrawMode mode;
  int specials;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SoakCase.
void PrintTo(const SoakCase& c, std::ostream* os) {
  *os << ToString(c.mode) << ", " << c.specials << " specials";
}

class RandomPlayAndUndoTest : public ::testing::TestWithParam<SoakCase> {};

// Seeded games of random legal moves of every kind (with undos mixed in), the
// invariant checked after every operation, then undo all: the dealt board returns,
// the score returns to 0 and every move event meets its undo event.
TEST_P(RandomPlayAndUndoTest, UndoAllRestoresTheDealtBoard) {
  testsupport::LogSettingsGuard logSettings;
  logSettings.SetConsoleEnabled(false);
  const int games = 1500;
  std::map<MoveKind, int> kinds;
  std::vector<Action> actions;
  for (int g = 0; g < games; ++g) {
    // The seed depends only on game and mode: game 2 starts from 15838 plus the mode's number. An
    // extra random draw anywhere shifts the rest of that game.
    engine::SeededRandom rng(static_cast<std::uint64_t>(g) * 7919 + static_cast<int>(GetParam().mode));
    PackDeck::SpecialList specials;
    for (int i = 0; i < GetParam().specials; ++i) {
      // Each special gets its own data object in each game. Finding a special sets Found on that
      // object, so a shared one would carry the flag into the next game.
      specials.push_back(std::make_shared<SpecialCardData>(SpecialCardData{SpecialCardType::Gold, 20, false}));
    }
    Board b(&rng);
    ASSERT_TRUE(b.Init(PrepareDeck(specials, rng), GetParam().mode));
    b.DealAll();
    const Snapshot dealt = Snapshot::Take(b);
    const std::vector<CardId> dealtStock = b.Cards();
    // Attached after DealAll, so the deal itself does not upset the comparison of move events with
    // undo events.
    EventCounter ev(b);
    RunningScore score;
    score.Attach(b);
    int recorded = 0, undone = 0;
    b.OnMoveRecorded.Add([&](const MoveData& m) { ++recorded; ++kinds[m.Kind]; });
    b.OnMoveUndone.Add([&](const MoveData&) { ++undone; });

    // The step limit is needed because turning and recycling the stock could go on without end.
    for (int step = 0; step < 250 && !b.IsWon(); ++step) {
      // With nothing to undo the && stops before Value01, so no random number is used up on that
      // step.
      if (b.History().CanUndo() && rng.Value01() < 0.1f) {
        ASSERT_TRUE(b.Undo());
      } else {
        ListActions(b, actions);
        if (actions.empty()) break;
        // This check asks the board about every card on every pot, so it runs only when the step
        // is a multiple of 16 and the step is a move, not an undo.
        if (step % 16 == 0) {
          // The soak's fast enumeration must agree with the board's own drop rules.
          std::size_t drops = 0, expected = 0;
          for (const auto& a : actions) drops += a.Kind == Action::Type::DropOnPot || a.Kind == Action::Type::DropOnAcePot;
          for (CardId id = 0; id < b.CardCount(); ++id) {
            for (int p = 0; p < PotCount; ++p) expected += b.CheckDropOnPot(id, p) == DropResult::Accepted;
            for (int a = 0; a < AcePotCount; ++a) expected += b.CheckDropOnAcePot(id, a) == DropResult::Accepted;
          }
          ASSERT_EQ(drops, expected) << "game " << g << " step " << step;
        }
        // Favour the stock tap (always listed first) so that recycles happen too.
        bool stock = actions.front().Kind == Action::Type::Stock && rng.Value01() < 0.3f;
        // The drawn number is used directly as an index, so the upper bound of Range has to be
        // exclusive.
        Apply(b, stock ? actions.front() : actions[static_cast<std::size_t>(rng.Range(0, static_cast<int>(actions.size())))]);
      }
      std::string broken = CheckInvariants(b);
      ASSERT_TRUE(broken.empty()) << "game " << g << " step " << step << ": " << broken;
    }
    // Undo returns false once the history is empty, which ends the loop.
    while (b.Undo()) {
      std::string broken = CheckInvariants(b);
      ASSERT_TRUE(broken.empty()) << "game " << g << " undo: " << broken;
    }
    const auto& found = b.FoundSpecialCards();
    ASSERT_TRUE(Snapshot::Take(b, found) == [&] {
      // The dealt board without the special cards found since; they stay found.
      Snapshot s = dealt;
      auto drop = [&](std::vector<CardId>& v) {
        std::erase_if(v, [&](CardId id) { return std::find(found.begin(), found.end(), id) != found.end(); });
      };
      for (auto& l : s.lists) drop(l);
      s.cards.clear();
      // In the dealt snapshot a card's position in cards is its id. Skipping found ids while
      // keeping the order gives a shorter list, so position and id no longer match in s.
      for (CardId id = 0; id < b.CardCount(); ++id) {
        if (std::find(found.begin(), found.end(), id) != found.end()) continue;
        s.cards.push_back(dealt.cards[static_cast<std::size_t>(id)]);
      }
      return s;
    }()) << "game " << g;
    std::vector<CardId> stock = dealtStock;
    std::erase_if(stock, [&](CardId id) { return b.PlaceOf(id).Kind == Area::Found; });
    EXPECT_EQ(b.Cards(), stock) << "game " << g;
    EXPECT_EQ(b.CurrentCard(), NoCard);
    // Holds with undos mixed into play too: a move taken back early and one taken back at the end
    // each count once on both sides.
    EXPECT_EQ(recorded, undone);
    EXPECT_EQ(score.Value(), 0) << "game " << g;
    for (auto [make, undo] : {std::pair{"MovePotToAcePot", "UndoMovePotToAcePot"},
                              std::pair{"MoveExtraToAcePot", "UndoMoveExtraToAcePot"},
                              std::pair{"MoveExtraToPot", "UndoMoveExtraToPot"},
                              std::pair{"MoveAcePotToPot", "UndoMoveAcePotToPot"},
                              std::pair{"Expose", "UnExpose"}}) {
      ASSERT_EQ(ev[make], ev[undo]) << make << " in game " << g;
    }
    for (CardId id : found) EXPECT_TRUE(b.Data(id).SpecialCardData()->Found);
  }
  // The soak is only worth something if it played every kind of move.
  for (MoveKind k : {MoveKind::PotToPot, MoveKind::PotToAcePot, MoveKind::AcePotToPot, MoveKind::AcePotToAcePot,
                     MoveKind::ExtraToPot, MoveKind::ExtraToAcePot,
                     GetParam().mode == DrawMode::Single ? MoveKind::ExtraShow : MoveKind::ExtraShowTriple,
                     GetParam().mode == DrawMode::Single ? MoveKind::ExtraShuffle : MoveKind::ExtraShuffleTriple}) {
    // A kind that never came up is missing from the map, and operator[] then yields 0, so the
    // check fails with its name.
    EXPECT_GT(kinds[k], 0) << MoveKindName(k);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RandomPlayAndUndoTest,
                         ::testing::Values(SoakCase{DrawMode::Single, 0}, SoakCase{DrawMode::Triple, 0},
                                           SoakCase{DrawMode::Single, 2}, SoakCase{DrawMode::Triple, 2}),
                         [](const auto& tc) {
                           // GoogleTest needs unique names of letters, digits and underscores; the
                           // number of specials keeps two cases of the same mode apart.
                           return std::string(ToString(tc.param.mode)) + std::to_string(tc.param.specials) + "Specials";
                         });

}  // namespace
