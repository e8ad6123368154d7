// Loading one design pack into textures: the 52 fronts, the animated back (every
// sampled frame rendered by rlottie), the still back, the table background with its
// thumbnail and the three markers, from the generated resource folder through the
// engine's resources and the software renderer.
// Cold: fresh caches every iteration (what a deal pays after a design change).
// Warm: the caches already hold the pack (what every further deal pays).
// Counters: pack_MB is the texture memory of one loaded pack, textures how many.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <set>

#include "economy/packs/PacksManager.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/store/SettingsStore.h"

namespace {

std::filesystem::path Res() { return std::filesystem::path(KLONDIKE_BINARY_DIR) / "res"; }

struct Loaded {
  std::vector<std::shared_ptr<engine::Sprite>> sprites;
  std::shared_ptr<engine::VectorAnimation> back;

  std::size_t Bytes() const {
    std::set<const engine::Texture*> seen;
    std::size_t total = back ? back->Bytes() : 0;
    for (auto& s : sprites)
      if (s && seen.insert(s->texture.get()).second) total += s->texture->Bytes();
    return total;
  }
  std::size_t Textures() const { return sprites.size() + (back ? back->UniqueTextureCount() : 0); }
};

Loaded LoadPack(const economy::Pack& pack) {
  Loaded l;
  for (auto& [suit, fronts] : pack.GetCardsDictionary())
    for (auto& f : fronts) l.sprites.push_back(f);
  for (auto& s : {pack.GetBackSprite(), pack.GetBackground(), pack.GetBackgroundSmall(), pack.GetAce(),
                  pack.GetExtra(), pack.GetFrame()})
    l.sprites.push_back(s);
  l.back = pack.GetBackAnimation();
  return l;
}

class PackFixture {
 public:
  PackFixture() : renderer(engine::SdlRenderer::CreateHeadless(1280, 720)) {
    resources = std::make_unique<engine::Resources>(std::vector<std::filesystem::path>{Res()}, renderer.get());
    source = std::make_unique<economy::ResourcesPackSource>(*resources, renderer.get());
    packs = std::make_unique<economy::PacksManager>(store, source.get());
    ok = renderer && packs->LoadCatalogueFromResources(*resources) && packs->PackCount() > 0;
  }
  void Reset() {
    source.reset();
    resources = std::make_unique<engine::Resources>(std::vector<std::filesystem::path>{Res()}, renderer.get());
    source = std::make_unique<economy::ResourcesPackSource>(*resources, renderer.get());
    packs->SetResources(source.get());
  }
  std::unique_ptr<engine::SdlRenderer> renderer;
  engine::MemorySettingsStore store;
  std::unique_ptr<engine::Resources> resources;
  std::unique_ptr<economy::ResourcesPackSource> source;
  std::unique_ptr<economy::PacksManager> packs;
  bool ok = false;
};

void Report(benchmark::State& state, const Loaded& l) {
  state.counters["pack_MB"] = static_cast<double>(l.Bytes()) / (1024.0 * 1024.0);
  state.counters["textures"] = static_cast<double>(l.Textures());
}

void BM_PackLoadCold(benchmark::State& state) {
  PackFixture f;
  if (!f.ok) {
    state.SkipWithError("no generated resource folder or renderer");
    return;
  }
  const economy::Pack& pack = *f.packs->GetPack(static_cast<int>(state.range(0)));
  Loaded last;
  for (auto _ : state) {
    state.PauseTiming();
    last = Loaded{};
    f.Reset();
    state.ResumeTiming();
    if (state.range(1)) f.source->Preload(pack);
    last = LoadPack(pack);
    benchmark::DoNotOptimize(last.back);
  }
  Report(state, last);
}
// Second argument: 1 preloads on worker threads first (as a deal start does), 0 loads
// everything through the getters on this thread.
BENCHMARK(BM_PackLoadCold)
    ->ArgNames({"pack", "preload"})
    ->Args({0, 1})
    ->Args({9, 1})
    ->Args({0, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_PackLoadWarm(benchmark::State& state) {
  PackFixture f;
  if (!f.ok) {
    state.SkipWithError("no generated resource folder or renderer");
    return;
  }
  const economy::Pack& pack = *f.packs->GetPack(static_cast<int>(state.range(0)));
  Loaded held = LoadPack(pack);
  for (auto _ : state) {
    Loaded l = LoadPack(pack);
    benchmark::DoNotOptimize(l.back);
  }
  Report(state, held);
}
BENCHMARK(BM_PackLoadWarm)->Arg(0)->Arg(9)->Unit(benchmark::kMicrosecond);

}  // namespace
