// One frame of a 1280x720 table: 60 card pictures, 20 text labels, every card under a
// running tween, updated and drawn with the software renderer; a second case turns nine
// of the cards. Reports the CPU time per
// frame with its median and 99th percentile over the repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "engine/anim/TweenManager.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Sprite.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class CardPicture : public Component {
 public:
  std::shared_ptr<Sprite> sprite;
  void Render(RenderContext& ctx) override {
    ctx.DrawTexture(*sprite->texture, sprite->uv, gameObject().LocalToWorld(), gameObject().LocalRect(),
                    Color::White());
  }
};

// A label as the text widget draws one: the string rasterised at the output pixel size
// (through the renderer's text cache) and drawn over its rectangle.
class Label : public Component {
 public:
  std::string text;
  void Render(RenderContext& ctx) override {
    TextStyle style{kFont, static_cast<int>(36 * ctx.PixelsPerUnit()), false};
    auto tex = ctx.Renderer().RenderText(style, text);
    if (!tex) return;
    float ppu = ctx.PixelsPerUnit();
    Rect local{0, 0, tex->Width() / ppu, tex->Height() / ppu};
    ctx.DrawTexture(*tex, Rect{0, 0, static_cast<float>(tex->Width()), static_cast<float>(tex->Height())},
                    gameObject().LocalToWorld(), local, Color(1, 1, 0.8f));
  }
};

PixelImage CardFace(int w, int h) {
  PixelImage img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto* p = &img.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      bool edge = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
      p[0] = edge ? 40 : 250;
      p[1] = edge ? 40 : static_cast<std::uint8_t>(240 - (x + y) % 40);
      p[2] = edge ? 40 : 235;
      p[3] = 255;
    }
  return img;
}

struct Table {
  std::unique_ptr<SdlRenderer> renderer = SdlRenderer::CreateHeadless(1280, 720);
  World world{{1920, 1080}};
  TweenManager tweens;
  std::vector<GameObject*> cards;

  explicit Table(int turnedCards) {
    // Card pictures at their on-screen size (the generator makes them per resolution).
    auto face = Sprite::FromTexture(renderer->CreateTexture(CardFace(93, 131)), 93.0f / 140.0f);
    GameObject* bg = world.CreateObject("table");
    bg->rect().Stretch();
    for (int i = 0; i < 60; ++i) {
      GameObject* c = world.CreateObject("card" + std::to_string(i));
      c->rect().anchorMin = c->rect().anchorMax = {0, 0};
      c->rect().sizeDelta = {140, 197};
      c->rect().anchoredPosition = {150.0f + (i % 12) * 140.0f, 200.0f + (i / 12) * 150.0f};
      c->rect().localRotation = i < turnedCards ? 8.0f : 0.0f;
      c->AddComponent<CardPicture>().sprite = face;
      Vec2 start = c->rect().anchoredPosition;
      tweens
          .To<Vec2>([c] { return c->rect().anchoredPosition; }, [c](Vec2 v) { c->rect().anchoredPosition = v; },
                    start + Vec2(60, 30), 1.0f + (i % 5) * 0.1f)
          .SetLoops(-1, LoopType::Yoyo);
      cards.push_back(c);
    }
    for (int i = 0; i < 20; ++i) {
      GameObject* l = world.CreateObject("label" + std::to_string(i));
      l->rect().anchorMin = l->rect().anchorMax = {0, 0};
      l->rect().pivot = {0, 0};
      l->rect().anchoredPosition = {40.0f + (i % 5) * 380.0f, 40.0f + (i / 5) * 36.0f + (i >= 10 ? 800 : 0)};
      l->AddComponent<Label>().text = (i % 2 ? "Score " : "Moves ") + std::to_string(i * 37);
    }
    world.AddFrameHook([this](const FrameTime& t) {
      tweens.Update(t);
      world.MarkDirty();
    });
  }

  void Frame() {
    world.Step();
    RenderContext ctx(*renderer, world.CanvasSize());
    renderer->Clear(Color(0.05f, 0.35f, 0.15f));
    world.Render(ctx);
    renderer->Present();
  }
};

double ThreadCpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

void BM_SoftwareFrame(benchmark::State& state) {
  Table table(static_cast<int>(state.range(0)));
  for (int i = 0; i < 10; ++i) table.Frame();  // warm the text cache
  std::vector<double> samples;
  for (auto _ : state) {
    double t0 = ThreadCpuMicros();
    table.Frame();
    samples.push_back(ThreadCpuMicros() - t0);
  }
  std::sort(samples.begin(), samples.end());
  if (!samples.empty()) {
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  }
}
// Arg: how many of the cards are turned (drawn as triangles rather than blitted).
BENCHMARK(BM_SoftwareFrame)->Arg(0)->Arg(9)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(2000);

}  // namespace
}  // namespace engine
