// Opening the "Cards" screen on each tab at 1280x720 headless, with the generated art:
// First: a fresh screen and fresh caches every iteration, the tab shown for the first
// time (tiles made, previews loaded). Again: the same tab shown again on a screen that
// has shown it before (tiles read again from the store).
// Counters: preview_MB is the picture memory the tab's previews hold (textures and the
// animated backs' frames, each counted once); rss_MB what the process's resident set
// grew by over the first display (worker threads' arenas included).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "economy/cards/CardsScreen.h"
#include "economy/packs/PackResources.h"
#include "economy/packs/PacksManager.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "settings/GameSettings.h"
#include "ui/framework/UIController.h"

namespace {

std::filesystem::path Res() { return std::filesystem::path(KLONDIKE_BINARY_DIR) / "res"; }

double ResidentMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

struct Screen {
  std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::CreateHeadless(1280, 720);
  engine::World world{engine::Vec2{1920, 1080}};
  engine::MemorySettingsStore store;
  settings::GameSettings settings{store};
  std::unique_ptr<engine::Resources> resources;
  std::unique_ptr<economy::ResourcesPackSource> source;
  std::unique_ptr<economy::PacksManager> packs;
  std::unique_ptr<ui::UIController> ui;
  economy::CardsScreen cards;
  bool ok = false;

  Screen() {
    if (!renderer) return;
    resources = std::make_unique<engine::Resources>(std::vector<std::filesystem::path>{Res()}, renderer.get());
    source = std::make_unique<economy::ResourcesPackSource>(*resources, renderer.get());
    packs = std::make_unique<economy::PacksManager>(store, source.get());
    if (!packs->LoadCatalogueFromResources(*resources)) return;
    packs->LoadProducts();
    world.Register<engine::IRenderer>(std::shared_ptr<engine::IRenderer>(renderer.get(), [](engine::IRenderer*) {}));
    ui = std::make_unique<ui::UIController>(world);
    economy::CardsScreenOptions o;
    o.setup.packsManager = packs.get();
    o.setup.gameSettings = &settings;
    cards = economy::BuildCardsScreen(*ui, world, o);
    // The screen is up, as when its mask starts to grow over the first tab.
    cards.controller->gameObject().SetActive(true);
    ok = true;
  }
  economy::CardsProductView& Tab(int i) {
    return i == 0 ? static_cast<economy::CardsProductView&>(*cards.faces)
           : i == 1 ? static_cast<economy::CardsProductView&>(*cards.backs)
                    : *cards.backgrounds;
  }
  // What the tab switch does when the mask starts to grow: the tab made current and shown.
  void ShowTab(int i) {
    economy::CardsProductView& tab = Tab(i);
    tab.gameObject().SetActive(true);
    tab.Show();
  }
};

const char* kTabNames[] = {"faces", "backs", "backgrounds"};

double PreviewMB(economy::CardsProductView& tab) {
  std::set<const void*> seen;
  std::size_t bytes = 0;
  auto sprite = [&](const std::shared_ptr<engine::Sprite>& s) {
    if (s && s->texture && seen.insert(s->texture.get()).second) bytes += s->texture->Bytes();
  };
  for (economy::CardProduct* tile : tab.Products()) {
    if (auto* f = dynamic_cast<economy::CardFaceDisplay*>(tile))
      for (engine::Image* img : f->_cards) sprite(img->sprite);
    if (auto* b = dynamic_cast<economy::CardBackDisplay*>(tile)) {
      sprite(b->_still->sprite);
      if (auto a = b->_animation->Animation(); a && seen.insert(a.get()).second) bytes += a->Bytes();
    }
    if (auto* g = dynamic_cast<economy::CardBackgroundDisplay*>(tile)) sprite(g->_thumbnail->sprite);
  }
  return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void BM_CardsTabFirstShow(benchmark::State& state) {
  const int tab = static_cast<int>(state.range(0));
  double added = 0, preview = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<Screen>();
    if (!s->ok) {
      state.SkipWithError("no generated resource folder or renderer");
      return;
    }
    const double before = ResidentMB();
    state.ResumeTiming();
    s->ShowTab(tab);
    state.PauseTiming();
    added = std::max(added, ResidentMB() - before);
    preview = PreviewMB(s->Tab(tab));
    s.reset();
    state.ResumeTiming();
  }
  state.SetLabel(kTabNames[tab]);
  state.counters["preview_MB"] = preview;
  state.counters["rss_MB"] = added;
}
BENCHMARK(BM_CardsTabFirstShow)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CardsTabShownAgain(benchmark::State& state) {
  const int tab = static_cast<int>(state.range(0));
  Screen s;
  if (!s.ok) {
    state.SkipWithError("no generated resource folder or renderer");
    return;
  }
  s.ShowTab(tab);
  for (auto _ : state) {
    s.Tab(tab).Hide();
    s.ShowTab(tab);
  }
  state.SetLabel(kTabNames[tab]);
}
BENCHMARK(BM_CardsTabShownAgain)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
