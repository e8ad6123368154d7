/*
 * Times single integer writes and reads on a SQLite settings store, opened before the timed loop
 * in a temporary folder named by process id and removed after it.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "engine/store/SettingsStore.h"

namespace {
std::filesystem::path BenchDb() {
  auto dir = std::filesystem::temp_directory_path() / ("klondike-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir / "settings.db";
}

void BM_SettingsSetInt(benchmark::State& state) {
  auto store = engine::SqliteSettingsStore::Open(BenchDb());
  int i = 0;
  // Counting up makes each write differ from the value stored before it: 1, 2, 3.
  for (auto _ : state) store->SetInt("GOLD_KEY", ++i);
  std::filesystem::remove_all(BenchDb().parent_path());
}
BENCHMARK(BM_SettingsSetInt)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SettingsGetInt(benchmark::State& state) {
  auto store = engine::SqliteSettingsStore::Open(BenchDb());
  store->SetInt("GOLD_KEY", 190);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("GOLD_KEY", 0));
  std::filesystem::remove_all(BenchDb().parent_path());
}
BENCHMARK(BM_SettingsGetInt)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace
