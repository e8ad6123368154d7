#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "rules/PackDeck.h"
#include "rules/model/Board.h"
#include "rules/model/DeckSetup.h"
#include "rules/model/RandomPlay.h"

namespace {

using namespace rules;
using namespace rules::model;

// Set-up and deal without animations: special-card draw, deck, shuffle, special
// re-placement, the row-wise deal and the stock.
void BM_DealBoard(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  engine::SeededRandom rng(1);
  Board board;
  for (auto _ : state) {
    auto specials = PackDeck::GetRandomSpecialCardsSequence(rng);
    board.Init(PrepareDeck(specials, rng), DrawMode::Single);
    board.DealAll();
    benchmark::DoNotOptimize(board.Cards().data());
  }
}
BENCHMARK(BM_DealBoard);

// A whole random game (up to 250 actions, undos mixed in) and then undo-all.
void BM_RandomGameWithUndoAll(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  const DrawMode mode = static_cast<DrawMode>(state.range(0));
  engine::SeededRandom rng(2);
  Board board(&rng);
  std::vector<Action> scratch;
  scratch.reserve(128);
  long steps = 0;
  for (auto _ : state) {
    board.Init(PrepareDeck({}, rng), mode);
    board.DealAll();
    steps += PlayRandom(board, rng, 250, 0.1f, scratch);
    while (board.Undo()) {
    }
  }
  state.counters["actions/game"] = benchmark::Counter(static_cast<double>(steps) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RandomGameWithUndoAll)->Arg(0)->Arg(1)->ArgName("triple");

// The hint and dead-end search on a freshly dealt full board.
void BM_HasAnyMoveFullBoard(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  engine::SeededRandom rng(3);
  std::vector<Board> boards(64);
  for (auto& b : boards) {
    b.Init(PrepareDeck({}, rng), static_cast<DrawMode>(state.range(0)));
    b.DealAll();
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(boards[i++ & 63].HasAnyMove(nullptr));
  }
}
BENCHMARK(BM_HasAnyMoveFullBoard)->Arg(0)->Arg(1)->ArgName("triple");

// With the hint outputs filled in (the hint button's path).
void BM_HasAnyMoveWithHint(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  engine::SeededRandom rng(4);
  std::vector<Board> boards(64);
  for (auto& b : boards) {
    b.SetHintRandom(&rng);
    b.Init(PrepareDeck({}, rng), DrawMode::Single);
    b.DealAll();
  }
  std::size_t i = 0;
  Hint hint;
  for (auto _ : state) {
    benchmark::DoNotOptimize(boards[i++ & 63].HasAnyMove(&hint));
  }
}
BENCHMARK(BM_HasAnyMoveWithHint);

}  // namespace
