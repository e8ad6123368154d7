// Costs of the widget layer alone: a renderer that only counts stands in for SDL.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Textures here carry nothing but a size, and clears and clips do nothing, so a timed frame holds
// the widget layer's own work and no pixel work. Text is measured by formula instead of from a
// font, which makes every layout the same on each machine.
class CountingRenderer : public IRenderer {
 public:
  struct Tex : Texture {
    int w, h;
    Tex(int w_, int h_) : w(w_), h(h_) {}
    int Width() const override { return w; }
    int Height() const override { return h; }
  };
  // Grows over the renderer's whole life and is not reset between frames, so a reader has to
  // divide it by the number of frames drawn. Textured and plain quads count alike.
  long quads = 0;
  Vec2 OutputSize() const override { return {1920, 1080}; }
  void Clear(Color) override {}
  std::shared_ptr<Texture> CreateTexture(const PixelImage& i) override { return std::make_shared<Tex>(i.width, i.height); }
  void DrawQuad(const Texture&, Rect, const Vec2[4], Color) override { ++quads; }
  void FillQuad(const Vec2[4], Color) override { ++quads; }
  void PushClip(Rect) override {}
  void PopClip() override {}
  // The cast cuts fractions off: 14 characters at pixelSize 28 measure 0.55 * 28 * 14 = 215.6 by
  // 28 and give a 215 x 28 texture.
  std::shared_ptr<Texture> RenderText(const TextStyle& s, const std::string& t) override {
    Vec2 m = MeasureText(s, t);
    return std::make_shared<Tex>(static_cast<int>(m.x), static_cast<int>(m.y));
  }
  Vec2 MeasureText(const TextStyle& s, const std::string& t) override {
    // The width grows with the byte count, so a multi-byte UTF-8 character counts more than once.
    // The height is that of one line whatever the text holds, and an empty string has zero width
    // but full height.
    return {0.55f * s.pixelSize * t.size(), static_cast<float>(s.pixelSize)};
  }
  PixelImage ReadPixels() override { return {}; }
};

// Both anchors and the pivot sit at (0, 0), so r reads as a plain rectangle: its x and y are the
// offset from the parent's corner and its w and h are the size. The world creates the object;
// callers get a plain pointer they must not delete.
GameObject* Place(World& w, GameObject* parent, const std::string& name, Rect r) {
  GameObject* o = w.CreateObject(name, parent);
  o->rect().anchorMin = o->rect().anchorMax = {0, 0};
  o->rect().pivot = {0, 0};
  o->rect().anchoredPosition = {r.x, r.y};
  o->rect().sizeDelta = {r.w, r.h};
  return o;
}

// A board-like screen: 60 card images over seven columns, 20 labels, a masked panel
// with a 9-slice frame and a few buttons, under an opacity group.
struct BoardScene {
  World world;
  // Kept under its concrete type beside the registered interface, because BM_UiRenderFrame reads
  // quads from it.
  std::shared_ptr<CountingRenderer> renderer = std::make_shared<CountingRenderer>();
  EventSystem* es;
  std::vector<GameObject*> cards;
  BoardScene() {
    world.Register<IRenderer>(renderer);
    es = &world.CreateObject("EventSystem")->AddComponent<EventSystem>();
    GameObject* board = Place(world, nullptr, "board", {0, 0, 1920, 1080});
    board->AddComponent<CanvasGroup>();
    // Only the size is filled in, with no pixels; that is enough because CreateTexture above reads
    // just width and height.
    PixelImage img;
    img.width = img.height = 64;
    auto sprite = Sprite::FromTexture(renderer->CreateTexture(img));
    // Borders of 16 on a 64-pixel picture leave a 32-pixel middle for the sliced images to
    // stretch.
    sprite->border = {16, 16, 16, 16};
    // Columns are 180 apart for cards 160 wide, so they never touch sideways, while rows 40 apart
    // for cards 230 high overlap heavily. Card 59 falls in column 59 % 7 = 3 and row 59 / 7 = 8,
    // at x = 740 and y = 380.
    for (int i = 0; i < 60; ++i) {
      GameObject* c = Place(world, board, "card" + std::to_string(i),
                            {200.0f + (i % 7) * 180.0f, 700.0f - (i / 7) * 40.0f, 160, 230});
      c->AddComponent<Image>(sprite);
      cards.push_back(c);
    }
    GameObject* panel = Place(world, nullptr, "panel", {1500, 100, 400, 800});
    panel->AddComponent<Image>(sprite, Image::Type::Sliced);
    panel->AddComponent<Mask>();
    // The labels run down from y = 760 to 760 - 19 * 40 = 0, so all twenty lie inside the 800-high
    // masked panel.
    for (int i = 0; i < 20; ++i) {
      GameObject* l = Place(world, panel, "label" + std::to_string(i), {20, 760.0f - i * 40.0f, 360, 36});
      l->AddComponent<Text>("Label number " + std::to_string(i), 28.0f);
    }
    for (int i = 0; i < 4; ++i) {
      GameObject* b = Place(world, nullptr, "button" + std::to_string(i), {40, 100.0f + i * 120.0f, 140, 100});
      b->AddComponent<Image>(sprite, Image::Type::Sliced);
      b->AddComponent<Button>();
    }
    // One step runs here so that the first frame's work is done before any benchmark starts its
    // loop.
    world.Step();
  }
};

void BM_UiHitTestTopMost(benchmark::State& state) {
  BoardScene s;
  int i = 0;
  for (auto _ : state) {
    // The periods 7 and 9 share no factor, so the point repeats after 63 iterations. Each point
    // lies on several overlapping cards: y = 750 is covered by rows 0 to 4 of its column, so the
    // search has to settle which one is on top.
    Vec2 p{250.0f + (i % 7) * 180.0f, 750.0f - (i % 9) * 30.0f};
    benchmark::DoNotOptimize(s.es->RaycastTop(p));
    ++i;
  }
}
BENCHMARK(BM_UiHitTestTopMost);

void BM_UiDragGesture(benchmark::State& state) {
  // Press, 10 moves (a drag begins), release: what one card drag costs the event system.
  BoardScene s;
  for (auto _ : state) {
    // One event object serves the whole gesture, so the release keeps the last move's position,
    // (310, 430). The press at (260, 400) lands on card 56, the lowest card of the first column.
    PointerEvent e;
    e.type = PointerEvent::Type::Down;
    e.position = {260, 400};
    s.es->OnPointer(e);
    e.type = PointerEvent::Type::Move;
    for (int k = 1; k <= 10; ++k) {
      e.position = {260.0f + 5 * k, 400.0f + 3 * k};
      s.es->OnPointer(e);
    }
    e.type = PointerEvent::Type::Up;
    s.es->OnPointer(e);
  }
}
BENCHMARK(BM_UiDragGesture);

void BM_UiRenderFrame(benchmark::State& state) {
  BoardScene s;
  for (auto _ : state) {
    // The context is built anew for each frame and so counts towards the cost. The world is not
    // stepped, which keeps the scene the same in every iteration.
    RenderContext ctx(*s.renderer, s.world.CanvasSize());
    s.world.Render(ctx);
  }
  state.counters["quads"] = benchmark::Counter(static_cast<double>(s.renderer->quads) / state.iterations());
}
BENCHMARK(BM_UiRenderFrame);

void BM_UiLayoutRebuild50Rows(benchmark::State& state) {
  World world;
  world.Register<IRenderer>(std::make_shared<CountingRenderer>());
  // The height of 10 and the rows' 1 x 1 sizes are mere starting values: the layout groups control
  // their children's sizes and the fitter sets the list's height.
  GameObject* list = Place(world, nullptr, "list", {0, 0, 600, 10});
  auto& v = list->AddComponent<VerticalLayoutGroup>();
  v.childControlWidth = v.childControlHeight = true;
  v.spacing = 8;
  list->AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < 50; ++i) {
    GameObject* row = Place(world, list, "row", {0, 0, 1, 1});
    auto& h = row->AddComponent<HorizontalLayoutGroup>();
    h.childControlWidth = h.childControlHeight = true;
    h.spacing = 10;
    GameObject* icon = Place(world, row, "icon", {0, 0, 60, 60});
    auto& le = icon->AddComponent<LayoutElement>();
    le.preferredWidth = le.preferredHeight = 60;
    icon->AddComponent<Image>();
    Place(world, row, "name", {0, 0, 1, 1})->AddComponent<Text>("Player " + std::to_string(i), 30.0f);
  }
  // Calling the rebuild directly leaves the rest of a frame out of the measurement.
  for (auto _ : state) LayoutRebuilder::ForceRebuild(list);
}
BENCHMARK(BM_UiLayoutRebuild50Rows);

void BM_UiTextWrapParagraph(benchmark::State& state) {
  World world;
  world.Register<IRenderer>(std::make_shared<CountingRenderer>());
  GameObject* o = Place(world, nullptr, "rules", {0, 0, 900, 600});
  auto& t = o->AddComponent<Text>(
      "Move cards between the seven piles in descending order and alternating colours. Build each "
      "foundation up by suit from Ace to King. Turn cards from the stock one or three at a time; the "
      "waste may be recycled without limit. A tap sends a card to its automatic place.",
      30.0f);
  // With best fit on, the size is sought between 16 and 40, so one layout can mean wrapping the
  // paragraph at more than one size.
  t.bestFit = true;
  t.minSize = 16;
  t.maxSize = 40;
  // Equal to the width given to Place, so the very first iteration already changes it, to 901.
  float w = 900;
  for (auto _ : state) {
    w = w == 900 ? 901 : 900;  // a new width each time: no cached layout
    o->rect().sizeDelta.x = w;
    benchmark::DoNotOptimize(t.GetLayout().lines.size());
  }
}
BENCHMARK(BM_UiTextWrapParagraph);

void BM_UiNavigationStep(benchmark::State& state) {
  World world;
  auto& es = world.CreateObject("EventSystem")->AddComponent<EventSystem>();
  std::vector<GameObject*> all;
  for (int i = 0; i < 60; ++i) {
    // Ten buttons a row and six rows, 150 apart and 100 wide, leave gaps of 50; button 59 sits at
    // (1350, 750).
    GameObject* o = Place(world, nullptr, "s", {(i % 10) * 150.0f, (i / 10) * 150.0f, 100, 100});
    o->AddComponent<Image>();
    o->AddComponent<Button>();
    all.push_back(o);
  }
  es.SetSelectedGameObject(all[0]);
  int i = 0;
  for (auto _ : state) {
    // Even steps go right and odd ones left, so the selection swings between the first button and
    // its neighbour instead of running to the end of the row.
    es.SendMove(i++ % 2 ? MoveDirection::Left : MoveDirection::Right);
  }
}
BENCHMARK(BM_UiNavigationStep);

}  // namespace
