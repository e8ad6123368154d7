#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "rules/PackDeck.h"
#include "rules/model/Board.h"
#include "rules/model/DeckSetup.h"
#include "solver/Solver.h"

namespace {

using rules::DrawMode;

// The seeded deals of a game (special cards drawn first), solved one after another on
// one thread with 100 ms each. Counters: the share decided within 100 ms (goal 95 %),
// the median and 99th-percentile time, the peak memory of one search (goal < 64 MB),
// and the share proved winnable. tools/solve prints the same figures deal by deal.
void BM_SolveSeededDeals(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  const DrawMode mode = state.range(0) == 3 ? DrawMode::Triple : DrawMode::Single;
  const int deals = static_cast<int>(state.range(1));
  solver::Budget budget;
  budget.MaxSeconds = 0.1;
  std::vector<double> ms;
  int decided = 0, winnable = 0;
  std::size_t peak = 0;
  for (auto _ : state) {
    ms.clear();
    decided = winnable = 0;
    for (int k = 1; k <= deals; ++k) {
      engine::SeededRandom random(static_cast<std::uint64_t>(k));
      auto specials = rules::PackDeck::GetRandomSpecialCardsSequence(random);
      rules::model::Board board;
      board.Init(rules::model::PrepareDeck(specials, random), mode);
      board.DealAll();
      const solver::Result r = solver::Solve(solver::Position::FromBoard(board), budget);
      ms.push_back(r.Seconds * 1000.0);
      peak = std::max(peak, r.PeakBytes);
      if (r.Verdict != solver::Answer::Unknown && r.Seconds <= 0.1) ++decided;
      if (r.Verdict == solver::Answer::Winnable) ++winnable;
    }
  }
  std::sort(ms.begin(), ms.end());
  const double n = static_cast<double>(ms.size());
  state.counters["decided_pct"] = 100.0 * decided / n;
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["peak_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  state.counters["winnable_pct"] = 100.0 * winnable / n;
}
BENCHMARK(BM_SolveSeededDeals)->Args({1, 200})->Args({3, 200})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
