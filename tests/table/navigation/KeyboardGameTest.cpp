// A whole seeded game played to a win with keyboard actions only. The moves come from
// the board model's hint search: a foundation move is the "AutoMove" key on the focused
// card, a pile move is a keyboard drag carried pile by pile, and otherwise "NextCard"
// turns the stock.
#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "rules/model/DeckSetup.h"
#include "tests/table/navigation/NavFixture.h"

namespace navtest {
namespace {

using rules::model::Board;
using rules::model::Hint;

struct Step {
  enum class Kind { Home, Pile, Stock, None } kind = Kind::None;
  rules::model::CardId card = rules::model::NoCard;
  int target = -1;
};

Step Choose(const Board& board) {
  Hint h;
  if (!board.HasAnyMove(&h)) return {};
  if (h.Card != rules::model::NoCard && h.TargetAcePot >= 0) return {Step::Kind::Home, h.Card, h.TargetAcePot};
  if (h.Card != rules::model::NoCard && h.TargetPot >= 0) return {Step::Kind::Pile, h.Card, h.TargetPot};
  if (board.HasAnyExtra()) return {Step::Kind::Stock};
  return {};
}

constexpr int kMaxSteps = 1500;

// Whether the hint-driven play wins the deal of this seed (model only, fast).
bool WinsWithHints(std::uint32_t seed) {
  engine::SeededRandom random(seed);
  Board board;
  if (!board.Init(rules::model::PrepareDeck({}, random), rules::DrawMode::Single)) return false;
  board.DealAll();
  for (int i = 0; i < kMaxSteps && !board.IsWon(); ++i) {
    Step s = Choose(board);
    switch (s.kind) {
      case Step::Kind::Home: board.TryConnectOnAcePot(s.card, s.target); break;
      case Step::Kind::Pile: board.TryConnectOnPot(s.card, s.target); break;
      case Step::Kind::Stock: board.TryShowCard(); break;
      case Step::Kind::None: return false;
    }
  }
  return board.IsWon();
}

std::optional<std::uint32_t> WinningSeed() {
  for (std::uint32_t seed = 1; seed < 400; ++seed)
    if (WinsWithHints(seed)) return seed;
  return std::nullopt;
}

TEST(KeyboardGame, ASeededDealIsWonWithTheKeyboardAlone) {
  const std::optional<std::uint32_t> seed = WinningSeed();
  ASSERT_TRUE(seed.has_value()) << "no seed below 400 is won by the hint-driven play";
  NavScene s(rules::DrawMode::Single, *seed);
  int wins = 0;
  s.deal->OnWin.Add([&] { ++wins; });
  s.DealAndSettle();
  const Board& board = s.deal->Board();
  int steps = 0;
  for (; steps < kMaxSteps && !board.IsWon(); ++steps) {
    Step step = Choose(board);
    ASSERT_NE(step.kind, Step::Kind::None) << "no move at step " << steps;
    CardDisplay* card = s.deal->Card(step.card);
    switch (step.kind) {
      case Step::Kind::Home:
        s.nav->SetCurrentHighlight(&DealObjectNav::Of(*card));
        s.Press(Key::M);
        break;
      case Step::Kind::Pile: {
        s.nav->SetCurrentHighlight(&DealObjectNav::Of(*card));
        s.Press(Key::Return);
        ASSERT_TRUE(s.nav->IsKeyboardDragging()) << card->ToString();
        // From the stock the first step left reaches the rightmost pile.
        int at = card->GetPot() ? card->GetPot()->Index() : 7;
        for (; at > step.target; --at) s.Press(Key::Left);
        for (; at < step.target; ++at) s.Press(Key::Right);
        ASSERT_EQ(s.Selected(), &s.PotNav(step.target)) << card->ToString();
        s.Press(Key::Return);
        break;
      }
      case Step::Kind::Stock: s.Press(Key::N); break;
      case Step::Kind::None: break;
    }
    s.Calm();
    ASSERT_FALSE(s.deal->DragCard);
  }
  s.Frame(60);
  EXPECT_TRUE(board.IsWon()) << "after " << steps << " steps";
  EXPECT_EQ(wins, 1);
  RecordProperty("seed", static_cast<int>(*seed));
  RecordProperty("steps", steps);
  RecordProperty("frames", static_cast<int>(s.world.Time().FrameCount()));
}

}  // namespace
}  // namespace navtest
