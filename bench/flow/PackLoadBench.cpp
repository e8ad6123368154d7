// Loading the pictures of a deal the way the game does, from the generated resource
// folder through the engine's resources and the headless software renderer: the 52
// fronts of one design, the back and its animated frames of another, the table and its
// markers of a third, the special cards and the suit icons.
// Cold: fresh caches every iteration (what a deal pays after a design change), taken at
// once (a deal that was not prepared ahead: uploads overlap the decoding).
// Ahead: the same loaded over frames as the menu does, a share of each 60 Hz frame;
// frames counts the frames it took, max_pump_ms the longest share.
// Warm: the caches already hold the pictures (what a later deal with other designs of
// the same packs pays; the animated frames are rendered again).
// Counters: art_MB is the texture memory of the deal's pictures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>

#include "engine/platform/SdlRenderer.h"
#include "engine/resources/Resources.h"
#include "table/CardArt.h"

namespace {

std::filesystem::path Res() { return std::filesystem::path(KLONDIKE_BINARY_DIR) / "res"; }

std::size_t ArtBytes(const table::CardArt& art) {
  std::set<const engine::Texture*> seen;
  std::size_t total = 0;
  auto add = [&](const std::shared_ptr<engine::Sprite>& s) {
    if (s && s->texture && seen.insert(s->texture.get()).second) total += s->texture->Bytes();
  };
  for (auto& suit : art.fronts)
    for (auto& f : suit) add(f);
  for (const table::CardBackArt* b : {&art.back, &art.specialBack}) {
    add(b->still);
    if (b->frames)
      for (auto& f : *b->frames) add(f);
  }
  for (auto& s : art.specialFronts) add(s);
  for (auto& s : {art.background, art.potMarker, art.acePotMarker, art.stockMarker}) add(s);
  for (auto& s : art.icons) add(s);
  return total;
}

table::CardArtDesigns DesignsOf(const benchmark::State& state) {
  return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
          static_cast<int>(state.range(2))};
}

struct Fixture {
  Fixture() : renderer(engine::SdlRenderer::CreateHeadless(1280, 720)) { Reset(); }
  void Reset() {
    resources =
        std::make_unique<engine::Resources>(std::vector<std::filesystem::path>{Res()}, renderer.get());
  }
  bool Ok() const { return renderer && std::filesystem::is_directory(Res() / "cards"); }
  std::unique_ptr<engine::SdlRenderer> renderer;
  std::unique_ptr<engine::Resources> resources;
};

void BM_DealArtCold(benchmark::State& state) {
  Fixture f;
  if (!f.Ok()) {
    state.SkipWithError("no generated resource folder or renderer");
    return;
  }
  const table::CardArtDesigns d = DesignsOf(state);
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.Reset();
    state.ResumeTiming();
    table::CardArt art = table::CardArt::Load(*f.resources, d.front, d.back, f.renderer.get(), d.table);
    state.PauseTiming();
    bytes = ArtBytes(art);
    art = {};
    state.ResumeTiming();
  }
  state.counters["art_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void BM_DealArtAhead(benchmark::State& state) {
  Fixture f;
  if (!f.Ok()) {
    state.SkipWithError("no generated resource folder or renderer");
    return;
  }
  const table::CardArtDesigns d = DesignsOf(state);
  constexpr std::chrono::microseconds kShare{4000}, kFrame{16667};
  double frames = 0, maxPump = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.Reset();
    state.ResumeTiming();
    table::CardArtLoader loader;
    loader.Start(*f.resources, d, f.renderer.get());
    int n = 0;
    for (bool done = false; !done; ++n) {
      auto t0 = std::chrono::steady_clock::now();
      done = loader.Pump(kShare);
      auto spent = std::chrono::steady_clock::now() - t0;
      maxPump = std::max(maxPump, std::chrono::duration<double, std::milli>(spent).count());
      // The rest of the frame belongs to the game.
      if (!done) std::this_thread::sleep_for(kFrame - std::min<std::chrono::nanoseconds>(spent, kFrame));
    }
    frames = n;
    benchmark::DoNotOptimize(loader.Take());
  }
  state.counters["frames"] = frames;
  state.counters["max_pump_ms"] = maxPump;
}

void BM_DealArtWarm(benchmark::State& state) {
  Fixture f;
  if (!f.Ok()) {
    state.SkipWithError("no generated resource folder or renderer");
    return;
  }
  const table::CardArtDesigns d = DesignsOf(state);
  table::CardArt held = table::CardArt::Load(*f.resources, d.front, d.back, f.renderer.get(), d.table);
  for (auto _ : state) {
    table::CardArt art = table::CardArt::Load(*f.resources, d.front, d.back, f.renderer.get(), d.table);
    benchmark::DoNotOptimize(art.back.frames);
  }
  state.counters["art_MB"] = static_cast<double>(ArtBytes(held)) / (1024.0 * 1024.0);
}

// Arguments: the fronts', the back's and the table's designs. 0/9/0 is a back design
// other than the table's.
#define DEAL_DESIGNS ArgNames({"front", "back", "table"})->Args({0, 0, 0})->Args({0, 9, 0})
BENCHMARK(BM_DealArtCold)->DEAL_DESIGNS->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DealArtAhead)->DEAL_DESIGNS->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DealArtWarm)->DEAL_DESIGNS->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
