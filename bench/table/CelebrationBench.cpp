// One frame of the win celebration: 52 cards under physics with three trailing copies
// each, stepped and drawn with the software renderer over the table picture at 1280x720.
// Every iteration is one frame; a finished celebration is dealt again outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/game/ObjectPooler.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/render/RenderContext.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "table/effects/CardDummy.h"
#include "table/effects/CardsWinAnimation.h"

namespace table {
namespace {

const char* kSuits[] = {"Hearts", "Diamonds", "Spades", "Clubs"};

// Owns the world but only borrows the renderer and the resources, so both must outlive it. Deal
// builds a fresh world; Frame, or a bare world step, then advances it.
struct Scene {
  engine::SdlRenderer& renderer;
  engine::Resources& resources;
  std::unique_ptr<engine::World> world;
  CardsWinAnimation* anim = nullptr;
  // Kept outside the world so that a new deal continues the number sequence instead of replaying
  // the first one.
  engine::SeededRandom random{99};

  bool withTable = true;
  Scene(engine::SdlRenderer& r, engine::Resources& res, bool table) : renderer(r), resources(res), withTable(table) {
    Deal();
  }

  void Deal() {
    // The old world goes before the new one is built, so the two never exist side by side.
    world.reset();
    world = std::make_unique<engine::World>(engine::Vec2{1920, 1080});
    CardPhysics::ResetDirection();
    // Three trailing copies for each of 52 cards: 156 dummies.
    CardDummy::AddPool(engine::ObjectPooler::Instance(), 52 * 3, false);
    engine::GameObject* table = world->CreateObject("Table");
    table->rect().Stretch();
    if (withTable) table->AddComponent<engine::Image>(resources.LoadSprite("cards/pack_0/background/bg"));
    engine::GameObject* board = world->CreateObject("Board");
    board->rect().Stretch();
    anim = &world->CreateObject("Win")->AddComponent<CardsWinAnimation>();
    anim->SetRandom(&random);
    std::vector<WinCard> cards;
    for (int rank = 12; rank >= 0; --rank)
      for (int s = 0; s < 4; ++s) {
        auto face = resources.LoadSprite(std::string("cards/pack_0/cards/") + kSuits[s] + "/" + std::to_string(rank));
        engine::GameObject* c = board->CreateChild("card");
        c->rect().anchorMin = c->rect().anchorMax = {0, 0};
        c->rect().sizeDelta = {126, 180};
        // The thirteen ranks of a suit share one spot; the columns stand at x = 1150, 1310, 1470
        // and 1630 of the 1920-wide canvas.
        c->rect().anchoredPosition = {1150.0f + 160.0f * s, 940.0f};
        // Each new card becomes the first sibling, so the sibling order ends up the reverse of the
        // order in cards.
        c->SetSiblingIndex(0);
        c->AddComponent<engine::Image>(face);
        cards.push_back({c, face});
      }
    anim->StartAnimation(cards);
  }

  void Frame() {
    world->Step();
    engine::RenderContext ctx(renderer, world->CanvasSize());
    // Needed when no table picture is there to cover the previous frame.
    renderer.Clear(engine::Color(0.05f, 0.3f, 0.12f));
    world->Render(ctx);
    renderer.Present();
  }
};

// CPU time of the calling thread in microseconds, so waits and the work of other threads do not
// count. For example, 2 s and 500,000 ns give 2,000,500.
double ThreadCpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

std::filesystem::path ResRoot() { return std::filesystem::path(KLONDIKE_BINARY_DIR) / "res"; }

// Arg 0: update only (physics, trails, routines); 1: update and draw over the table
// picture; 2: update and draw over a plain clear, to tell the table's cost from the cards'.
void BM_CelebrationFrame(benchmark::State& state) {
  if (!std::filesystem::exists(ResRoot() / "cards/pack_0/cards/Spades/12.png")) {
    state.SkipWithError("no generated card art; build generated_assets");
    return;
  }
  // The scene is declared last and so destroyed first, while the renderer and resources it refers
  // to still exist.
  auto renderer = engine::SdlRenderer::CreateHeadless(1280, 720);
  engine::Resources resources({ResRoot()}, renderer.get());
  Scene scene(*renderer, resources, state.range(0) == 1);
  const bool draw = state.range(0) != 0;
  std::vector<double> samples;
  int bodiesPeak = 0;
  for (auto _ : state) {
    // The constructor has already dealt once. t0 is read after a new deal, which keeps dealing out
    // of the samples as well.
    if (!scene.anim->IsRunning()) {
      state.PauseTiming();
      scene.Deal();
      state.ResumeTiming();
    }
    double t0 = ThreadCpuMicros();
    if (draw) {
      scene.Frame();
    } else {
      scene.world->Step();
    }
    samples.push_back(ThreadCpuMicros() - t0);
    bodiesPeak = std::max(bodiesPeak, scene.anim->Physics().BodyCount());
  }
  std::sort(samples.begin(), samples.end());
  if (!samples.empty()) {
    // With 1200 samples the median is element 600 and p99 element 1188 of the sorted list.
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters["max_us"] = samples.back();
    state.counters["bodies_peak"] = bodiesPeak;
  }
}
BENCHMARK(BM_CelebrationFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace
}  // namespace table
