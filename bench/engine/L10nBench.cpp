// Cost of loading the shipped tables at start-up and of the per-label lookups a
// language switch triggers.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/l10n/LocalizationService.h"

namespace {

// The global instance's constructor turns console logging off while globals are being set up,
// before a timed loop runs.
struct Quiet {
  Quiet() { engine::Log::SetConsoleEnabled(false); }
} quiet;

std::filesystem::path I18nDir() { return std::filesystem::path(KLONDIKE_SOURCE_DIR) / "assets" / "i18n"; }

void BM_LoadShippedTables(benchmark::State& state) {
  // A new service each pass means every load starts from empty; making and destroying the service
  // is timed too.
  for (auto _ : state) {
    engine::LocalizationService s;
    benchmark::DoNotOptimize(s.LoadDirectory(I18nDir()));
  }
}
BENCHMARK(BM_LoadShippedTables)->Unit(benchmark::kMillisecond);

void BM_TranslateCurrent(benchmark::State& state) {
  engine::LocalizationService s;
  s.LoadDirectory(I18nDir());
  s.SetCurrentLanguage("Japanese");
  // Loading and choosing the language stay outside the loop, so only the lookup is timed.
  for (auto _ : state) benchmark::DoNotOptimize(s.Translate("howto.rules.page4"));
}
BENCHMARK(BM_TranslateCurrent);

void BM_TranslateFormat(benchmark::State& state) {
  engine::LocalizationService s;
  s.LoadDirectory(I18nDir());
  s.SetCurrentLanguage("Chinese");
  for (auto _ : state) benchmark::DoNotOptimize(s.TranslateFormat("ui_day_n", {"12"}));
}
BENCHMARK(BM_TranslateFormat);

// A language switch with n listening labels, each looking its text up again.
void BM_SwitchLanguage(benchmark::State& state) {
  engine::LocalizationService s;
  s.LoadDirectory(I18nDir());
  // Declared after the service, so the subscriptions are destroyed before it.
  std::vector<engine::LocalizationService::Subscription> subs;
  std::string sink;
  for (int i = 0; i < state.range(0); ++i)
    subs.push_back(s.Subscribe([&](const std::string&) { sink = s.Translate("menu.play"); }));
  bool flip = false;
  for (auto _ : state) {
    // The flag flips before it is tested: the first pass picks French, the second German, and so
    // on. Each pass is thus a real change of language, never a repeat of the current one.
    s.SetCurrentLanguage((flip = !flip) ? "French" : "German");
    benchmark::DoNotOptimize(sink);
  }
}
BENCHMARK(BM_SwitchLanguage)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
