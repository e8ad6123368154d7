// solve --draw 1|3 --from N --count K [--budget-ms M] [--max-mb X] [--max-nodes N]
// One line a deal (seed, answer, moves, nodes, ms, peak KB), then a summary.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "rules/PackDeck.h"
#include "rules/model/Board.h"
#include "rules/model/DeckSetup.h"
#include "solver/Solver.h"

namespace {

struct Options {
  int draw = 1;
  std::uint64_t from = 1;
  int count = 100;
  double budgetMs = 1000;
  double maxMb = 64;
  double maxNodes = 0;
};

int Usage(const char* why) {
  std::fprintf(stderr, "solve: %s\nusage: solve --draw 1|3 --from N --count K [--budget-ms M] [--max-mb X] [--max-nodes N]\n", why);
  return 2;
}

// The whole text must be a number: "12x" fails because end stops short of the terminator, and an
// empty argument fails because end never moves. Negative values fail too, and so does NaN, since
// comparing it with 0 is false.
bool ParseNumber(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Options come in pairs, so a last argument standing alone is refused here before its name is
    // even looked at.
    if (i + 1 >= argc) return Usage(("a value is missing after " + a).c_str());
    double v = 0;
    if (!ParseNumber(argv[++i], v)) return Usage(("not a number after " + a).c_str());
    if (a == "--draw") {
      if (v != 1 && v != 3) return Usage("--draw takes 1 or 3");
      o.draw = static_cast<int>(v);
    } else if (a == "--from") {
      o.from = static_cast<std::uint64_t>(v);
    } else if (a == "--count") {
      o.count = static_cast<int>(v);
    } else if (a == "--budget-ms") {
      o.budgetMs = v;
    } else if (a == "--max-mb") {
      o.maxMb = v;
    } else if (a == "--max-nodes") {
      o.maxNodes = v;
    } else {
      return Usage(("unknown option " + a).c_str());
    }
  }
  engine::Log::SetConsoleMinLevel(engine::LogLevel::Warning);
  const rules::DrawMode mode = o.draw == 3 ? rules::DrawMode::Triple : rules::DrawMode::Single;
  solver::Budget budget;
  // The solver counts in seconds and bytes: the default 1000 ms becomes 1.0 and 64 MB becomes
  // 67108864.
  budget.MaxSeconds = o.budgetMs / 1000.0;
  budget.MaxBytes = static_cast<std::size_t>(o.maxMb * 1024 * 1024);
  budget.MaxNodes = static_cast<std::uint64_t>(o.maxNodes);

  std::vector<double> ms;
  int decidedFast = 0, winnable = 0, unwinnable = 0;
  std::size_t peak = 0;
  std::printf("%-8s %-10s %6s %10s %9s %9s\n", "seed", "answer", "moves", "nodes", "ms", "peakKB");
  for (int k = 0; k < o.count; ++k) {
    const std::uint64_t seed = o.from + static_cast<std::uint64_t>(k);
    // One generator goes through both calls below, specials first and deck second. Swapping them
    // or drawing from it in between can give the same seed another deal.
    engine::SeededRandom random(seed);
    auto specials = rules::PackDeck::GetRandomSpecialCardsSequence(random);
    rules::model::Board board;
    // A refused deck ends the run with 1 and no summary, while bad arguments end it with 2.
    if (!board.Init(rules::model::PrepareDeck(specials, random), mode)) return 1;
    board.DealAll();
    const solver::Result r = solver::Solve(solver::Position::FromBoard(board), budget);
    const double t = r.Seconds * 1000.0;
    ms.push_back(t);
    // The largest single search, not a sum over the deals.
    peak = std::max(peak, r.PeakBytes);
    if (r.Verdict == solver::Answer::Winnable) ++winnable;
    if (r.Verdict == solver::Answer::Unwinnable) ++unwinnable;
    // The 100 ms mark is fixed and does not follow --budget-ms; a quick Unknown does not count as
    // decided.
    if (r.Verdict != solver::Answer::Unknown && t <= 100.0) ++decidedFast;
    std::printf("%-8llu %-10s %6zu %10llu %9.2f %9zu\n", static_cast<unsigned long long>(seed), solver::AnswerName(r.Verdict),
                r.Line.size(), static_cast<unsigned long long>(r.Nodes), t, r.PeakBytes / 1024);
  }
  // With --count 0 only the header is printed. Past this point the list has an entry, which the
  // index and the divisions below rely on.
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  // Takes the entry at q times the count, rounded down, from the sorted times. With 100 deals the
  // median is ms[50] and p99 is ms[99], the slowest one; the min keeps q = 1 inside the list.
  auto pct = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))]; };
  const double n = static_cast<double>(ms.size());
  std::printf("\nsummary: draw %d, seeds %llu..%llu, budget %.0f ms, %.0f MB\n", o.draw, static_cast<unsigned long long>(o.from),
              static_cast<unsigned long long>(o.from + ms.size() - 1), o.budgetMs, o.maxMb);
  std::printf("| deals | decided within 100 ms | median ms | p99 ms | peak MB of one search | winnable | unwinnable | unknown |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  // Unknown is what remains, so the three shares add up to 100: 70 winnable and 20 unwinnable of
  // 100 deals leave 10 %.
  std::printf("| %zu | %.1f %% | %.2f | %.2f | %.1f | %.1f %% | %.1f %% | %.1f %% |\n", ms.size(), 100.0 * decidedFast / n, pct(0.5),
              pct(0.99), static_cast<double>(peak) / (1024.0 * 1024.0), 100.0 * winnable / n, 100.0 * unwinnable / n,
              100.0 * (n - winnable - unwinnable) / n);
  return 0;
}
