// The league leaderboard of 100 people: building it anew (a league change or a start-up)
// and choosing the six rows the screen shows; and taking in new cups on the same board.
// Goal: under 50 µs for the build and the choice.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "flow/leagues/LeaderboardManager.h"

namespace {

struct Fixture {
  engine::World world;
  engine::MemorySettingsStore store;
  engine::SeededRandom random{5};
  flow::LeaderboardManager* manager = nullptr;
  int generated = 0;  // the first generated league's rank: 100 people

  Fixture() {
    auto people = std::make_shared<flow::PeopleManager>(flow::BuiltInPeopleDesign(), &store, &random);
    flow::LeaguesDesign d = flow::BuiltInLeaguesDesign();
    auto leagues = std::make_shared<flow::LeagueManager>(d.leagues, d.cups);
    generated = leagues->LeaguesCount();
    manager = &flow::LeaderboardManager::Instance();
    manager->Init({&store, people, leagues, &random, d.rewards});
  }
};

void BM_BuildHundredAndChooseSixRows(benchmark::State& state) {
  Fixture f;
  int i = 0;
  for (auto _ : state) {
    // Two generated leagues in turn, so every call builds a new board of 100.
    const int rank = f.generated + (i++ & 1);
    flow::Leaderboard& board = f.manager->GetCurrentLeaderboard(rank, 1500);
    const int L = board.FindScoreIndex(f.manager->YourScore());
    const int P = board.League.PeopleCount;
    std::vector<int> rows =
        flow::LeaderboardManager::GetNeighboursIndexes(flow::LeaderboardManager::GetYourSlotIndex(L, P), L, P);
    benchmark::DoNotOptimize(rows.data());
    if (P != 100 || rows.size() != 6) state.SkipWithError("not a board of 100 with six rows");
  }
}
BENCHMARK(BM_BuildHundredAndChooseSixRows)->Unit(benchmark::kMicrosecond);

void BM_SameBoardTakesNewCups(benchmark::State& state) {
  Fixture f;
  int cups = 0;
  for (auto _ : state) {
    cups = (cups + 37) % 3000;
    flow::Leaderboard& board = f.manager->GetCurrentLeaderboard(f.generated, cups);
    const int L = board.FindScoreIndex(f.manager->YourScore());
    std::vector<int> rows = flow::LeaderboardManager::GetNeighboursIndexes(
        flow::LeaderboardManager::GetYourSlotIndex(L, board.League.PeopleCount), L, board.League.PeopleCount);
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_SameBoardTakesNewCups)->Unit(benchmark::kMicrosecond);

}  // namespace
