// A window keeps its last frame and redraws only the area a swapped picture covers. What
// it builds up that way must be exactly what a whole redraw of the same scene gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/ImageIO.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "tests/support/TestEnvironment.h"

namespace engine {
namespace {

struct MarkCase {
  const char* name;
  std::vector<Rect> areas;  // marked in order; a NaN width stands for MarkDirty()
  World::DirtyRegion expect;
};
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

constexpr float kWhole = std::numeric_limits<float>::quiet_NaN();

class DirtyRegionTest : public testing::TestWithParam<MarkCase> {};

TEST_P(DirtyRegionTest, AreasJoinAndAnythingElseMeansTheWholeFrame) {
  World world;
  world.ConsumeDirtyRegion();
  for (const Rect& a : GetParam().areas) {
    if (std::isnan(a.w) && a.x == 0) world.MarkDirty();
    else world.MarkDirty(a);
  }
  const World::DirtyRegion got = world.ConsumeDirtyRegion(), want = GetParam().expect;
  EXPECT_EQ(got.any, want.any);
  EXPECT_EQ(got.whole, want.whole);
  if (want.any && !want.whole) {
    EXPECT_FLOAT_EQ(got.area.x, want.area.x);
    EXPECT_FLOAT_EQ(got.area.y, want.area.y);
    EXPECT_FLOAT_EQ(got.area.w, want.area.w);
    EXPECT_FLOAT_EQ(got.area.h, want.area.h);
  }
  EXPECT_FALSE(world.ConsumeDirtyRegion().any) << "consumed once";
}

INSTANTIATE_TEST_SUITE_P(
    Marks, DirtyRegionTest,
    testing::Values(
        MarkCase{"nothing", {}, {false, false, {}}},
        MarkCase{"one_area", {{10, 20, 30, 40}}, {true, false, {10, 20, 30, 40}}},
        MarkCase{"two_areas_join", {{10, 20, 30, 40}, {100, 0, 10, 10}}, {true, false, {10, 0, 100, 60}}},
        MarkCase{"then_the_whole", {{10, 20, 30, 40}, {0, 0, kWhole, 0}}, {true, true, {}}},
        MarkCase{"the_whole_then_an_area", {{0, 0, kWhole, 0}, {10, 20, 30, 40}}, {true, true, {}}},
        MarkCase{"an_empty_area_changes_nothing", {{10, 20, 0, 40}}, {false, false, {}}},
        MarkCase{"an_area_that_cannot_be_told", {{1, 1, kWhole, 5}}, {true, true, {}}},
        MarkCase{"a_negative_size", {{10, 20, -3, 4}}, {true, true, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

class Unrendered final : public Texture {
 public:
  int Width() const override { return 4; }
  int Height() const override { return 4; }
};

std::shared_ptr<Sprite> Solid(IRenderer* r, std::uint8_t red, std::uint8_t green) {
  PixelImage img{4, 4, {}};
  for (int i = 0; i < 16; ++i) img.rgba.insert(img.rgba.end(), {red, green, 40, 255});
  return Sprite::FromTexture(r ? r->CreateTexture(img) : std::make_shared<Unrendered>(), 1.0f);
}

GameObject* Place(World& world, const char* name, Vec2 at, Vec2 size) {
  GameObject* o = world.CreateObject(name);
  o->rect().anchorMin = o->rect().anchorMax = {0, 0};
  o->rect().pivot = {0, 0};
  o->rect().anchoredPosition = at;
  o->rect().sizeDelta = size;
  return o;
}

TEST(ImageDirtyArea, ASwappedPictureMarksItsOwnBoundsOnly) {
  World world;
  GameObject* o = Place(world, "pic", {100, 200}, {50, 80});
  auto& image = o->AddComponent<Image>();
  world.ConsumeDirtyRegion();
  image.SetSprite(Solid(nullptr, 255, 0));
  World::DirtyRegion d = world.ConsumeDirtyRegion();
  ASSERT_TRUE(d.any);
  EXPECT_FALSE(d.whole);
  EXPECT_FLOAT_EQ(d.area.x, 100);
  EXPECT_FLOAT_EQ(d.area.y, 200);
  EXPECT_FLOAT_EQ(d.area.w, 50);
  EXPECT_FLOAT_EQ(d.area.h, 80);

  // Turned a quarter about its corner: the bounds turn with it.
  o->rect().localRotation = 90;
  world.ConsumeDirtyRegion();
  image.SetSprite(Solid(nullptr, 0, 255));
  d = world.ConsumeDirtyRegion();
  ASSERT_FALSE(d.whole);
  EXPECT_NEAR(d.area.x, 20, 0.01);
  EXPECT_NEAR(d.area.y, 200, 0.01);
  EXPECT_NEAR(d.area.w, 80, 0.01);
  EXPECT_NEAR(d.area.h, 50, 0.01);

  // Hidden, its change is not drawn anyway; it is marked as the whole frame, as before.
  o->SetActive(false);
  world.ConsumeDirtyRegion();
  image.SetSprite(Solid(nullptr, 9, 9));
  EXPECT_TRUE(world.ConsumeDirtyRegion().whole);
}

class Backdrop : public Component {
 public:
  void Render(RenderContext& ctx) override {
    ctx.FillRect(gameObject().LocalToWorld(), gameObject().LocalRect(), Color(0.1f, 0.4f, 0.2f));
  }
};

// A small real window without sound; each test skips where none can open.
ApplicationOptions SmallWindow(int width, int height) {
  ApplicationOptions o;
  o.audio = false;
  o.width = width;
  o.height = height;
  return o;
}

TEST(KeptFrame, AreasRedrawnAloneAddUpToTheWholeFrame) {
  Log::SetConsoleMinLevel(LogLevel::Warning);
  World world;
  Application app(SmallWindow(160, 90));
  ASSERT_TRUE(app.Start(world));
  if (app.IsHeadless()) GTEST_SKIP() << "no window could open here";
  Place(world, "felt", {0, 0}, world.CanvasSize())->AddComponent<Backdrop>();
  auto& left = Place(world, "left", {200, 300}, {300, 400})->AddComponent<Image>();
  auto& right = Place(world, "right", {1300, 200}, {400, 300})->AddComponent<Image>();
  // Half across the left one, so its redrawn area holds part of another picture.
  auto& over = Place(world, "over", {400, 500}, {300, 300})->AddComponent<Image>();
  left.SetSprite(Solid(&app.Renderer(), 200, 30));
  right.SetSprite(Solid(&app.Renderer(), 30, 200));
  over.SetSprite(Solid(&app.Renderer(), 250, 250));
  over.SetColor(Color(1, 1, 1, 0.5f));
  app.StepFrames(1);
  EXPECT_EQ(app.PartialFrames(), 0) << "stepped frames draw whole";

  left.SetSprite(Solid(&app.Renderer(), 90, 90));
  EXPECT_EQ(app.Advance(16'667), 1);
  EXPECT_EQ(app.PartialFrames(), 1);
  right.SetSprite(Solid(&app.Renderer(), 10, 120));
  EXPECT_EQ(app.Advance(16'667), 1);
  EXPECT_EQ(app.PartialFrames(), 2);

  const PixelImage kept = app.Renderer().ReadPixels();
  testsupport::TempDir dir;
  ASSERT_TRUE(app.Screenshot(dir / "whole.png"));
  const auto whole = LoadImageFile(dir / "whole.png");
  ASSERT_TRUE(whole);
  ASSERT_EQ(kept.rgba.size(), whole->rgba.size());
  int differing = 0;
  for (std::size_t i = 0; i + 3 < kept.rgba.size(); i += 4)
    if (kept.rgba[i] != whole->rgba[i] || kept.rgba[i + 1] != whole->rgba[i + 1] || kept.rgba[i + 2] != whole->rgba[i + 2])
      ++differing;
  EXPECT_EQ(differing, 0);
  // The left picture's new colour is on screen, blended under the half-clear one.
  const std::size_t at = (static_cast<std::size_t>(60) * 160 + 25) * 4;  // inside left, outside over
  EXPECT_EQ(kept.rgba[at], 90);

  // A change anywhere else redraws everything.
  world.MarkDirty();
  app.Advance(16'667);
  EXPECT_EQ(app.PartialFrames(), 2);
}

int Differing(const PixelImage& a, const PixelImage& b) {
  if (a.rgba.size() != b.rgba.size()) return -1;
  int n = 0;
  for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4)
    if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) ++n;
  return n;
}

// A picture of many colours, so a stretch of it samples something different at every pixel.
std::shared_ptr<Sprite> Gradient(IRenderer& r, int size) {
  PixelImage img{size, size, {}};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      img.rgba.insert(img.rgba.end(), {static_cast<std::uint8_t>(x * 255 / (size - 1)),
                                       static_cast<std::uint8_t>(y * 255 / (size - 1)), static_cast<std::uint8_t>((x * 37 + y * 11) % 256), 255});
  return Sprite::FromTexture(r.CreateTexture(img), 1.0f);
}

TEST(KeptFrame, APictureStretchedAcrossTheRedrawnAreaSamplesAsInAWholeFrame) {
  Log::SetConsoleMinLevel(LogLevel::Warning);
  World world;
  Application app(SmallWindow(320, 180));
  ASSERT_TRUE(app.Start(world));
  if (app.IsHeadless()) GTEST_SKIP() << "no window could open here";
  Place(world, "felt", {0, 0}, world.CanvasSize())->AddComponent<Backdrop>();
  // Stretched up several times, at a size no scaled copy serves; the swapped picture
  // beside it reaches over part of it, so the area cuts the stretch.
  Place(world, "stretched", {130, 170}, {610, 530})->AddComponent<Image>().SetSprite(Gradient(app.Renderer(), 9));
  auto& swapped = Place(world, "swapped", {500, 400}, {400, 500})->AddComponent<Image>();
  swapped.SetSprite(Solid(&app.Renderer(), 200, 30));
  swapped.SetColor(Color(1, 1, 1, 0.5f));
  app.StepFrames(2);

  for (std::uint8_t red : {90, 10, 240}) {
    SCOPED_TRACE(static_cast<int>(red));
    const std::int64_t partial = app.PartialFrames();
    swapped.SetSprite(Solid(&app.Renderer(), red, 120));
    app.Advance(16'667);
    EXPECT_EQ(app.PartialFrames(), partial + 1);
    const PixelImage kept = app.Renderer().ReadPixels();
    world.MarkDirty();
    app.StepFrames(1);
    EXPECT_EQ(Differing(kept, app.Renderer().ReadPixels()), 0) << "kept frame equals a whole redraw";
  }
}

// A card-like picture: a body of one alpha with soft, clear corners.
std::shared_ptr<Sprite> Card(IRenderer& r, std::uint8_t body, std::uint8_t red) {
  constexpr int kW = 24, kH = 34;
  PixelImage img{kW, kH, {}};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int dx = std::max({0, 4 - x, x - (kW - 5)}), dy = std::max({0, 4 - y, y - (kH - 5)});
      const int d2 = dx * dx + dy * dy;
      const int a = d2 <= 4 ? body : d2 >= 16 ? 0 : body * (16 - d2) / 12;
      img.rgba.insert(img.rgba.end(), {red, static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 7),
                                       static_cast<std::uint8_t>(a)});
    }
  return Sprite::FromTexture(r.CreateTexture(img), 1.0f);
}

struct StackCase {
  const char* name;
  std::uint8_t body;  // 255: the top card hides what is under its middle
  int odd;            // a card of the stack that shows another picture (-1: none)
  bool tinted;
};
void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }

class KeptStackTest : public testing::TestWithParam<StackCase> {};

// A stack of cards in one place whose pictures all change at once, as the stock's looping
// backs do: however little of each card the area redraw blends, the frame it builds must be
// the one a whole redraw gives.
TEST_P(KeptStackTest, AStackRedrawnInItsAreaEqualsAWholeRedraw) {
  const auto& c = GetParam();
  Log::SetConsoleMinLevel(LogLevel::Warning);
  World world;
  Application app(SmallWindow(320, 180));
  ASSERT_TRUE(app.Start(world));
  if (app.IsHeadless()) GTEST_SKIP() << "no window could open here";
  Place(world, "felt", {0, 0}, world.CanvasSize())->AddComponent<Backdrop>();
  // Under the stack's corner, so the area holds some of it.
  Place(world, "under", {150, 150}, {200, 200})->AddComponent<Image>().SetSprite(Gradient(app.Renderer(), 7));
  std::vector<Image*> stack;
  for (int i = 0; i < 12; ++i) {
    auto& card = Place(world, "card", {200, 200}, {570, 800})->AddComponent<Image>();
    if (c.tinted) card.SetColor(Color(0.9f, 0.8f, 1.0f, 1.0f));
    stack.push_back(&card);
  }
  // Over the stack, half clear: drawn after the top card.
  auto& over = Place(world, "over", {600, 600}, {300, 300})->AddComponent<Image>();
  over.SetSprite(Solid(&app.Renderer(), 250, 250));
  over.SetColor(Color(1, 1, 1, 0.5f));
  auto show = [&](std::uint8_t red) {
    auto picture = Card(app.Renderer(), c.body, red);
    auto other = Card(app.Renderer(), c.body, static_cast<std::uint8_t>(255 - red));
    for (int i = 0; i < static_cast<int>(stack.size()); ++i) stack[static_cast<std::size_t>(i)]->SetSprite(i == c.odd ? other : picture);
  };
  show(10);
  app.StepFrames(2);
  for (std::uint8_t red : {90, 200, 30}) {
    SCOPED_TRACE(static_cast<int>(red));
    const std::int64_t partial = app.PartialFrames();
    show(red);
    app.Advance(16'667);
    EXPECT_EQ(app.PartialFrames(), partial + 1);
    const PixelImage kept = app.Renderer().ReadPixels();
    world.MarkDirty();
    app.StepFrames(1);
    EXPECT_EQ(Differing(kept, app.Renderer().ReadPixels()), 0) << "kept frame equals a whole redraw";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stacks, KeptStackTest,
    testing::Values(StackCase{"nearly_opaque_cards_blend_to_their_fixed_point", 253, -1, false},
                    StackCase{"opaque_cards_hide_what_lies_under_the_top_one", 255, -1, false},
                    StackCase{"one_card_of_another_picture_splits_the_stack", 253, 5, false},
                    StackCase{"the_top_card_differs", 255, 11, false},
                    StackCase{"tinted_cards", 240, -1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeptFrame, ALabelWhoseWordsChangeRedrawsItsLinesAlone) {
  Log::SetConsoleMinLevel(LogLevel::Warning);
  World world;
  Application app(SmallWindow(320, 180));
  ASSERT_TRUE(app.Start(world));
  if (app.IsHeadless()) GTEST_SKIP() << "no window could open here";
  Place(world, "felt", {0, 0}, world.CanvasSize())->AddComponent<Backdrop>();
  // Unwrapped and narrower than its words, so the lines overflow the rectangle.
  GameObject* clockObj = Place(world, "clock", {600, 500}, {120, 100});
  auto& clock = clockObj->AddComponent<Text>("0:00", 80);
  clock.wrap = false;
  clock.alignment = TextAnchor::MiddleCenter;
  auto& turned = Place(world, "turned", {1200, 300}, {300, 120})->AddComponent<Text>("abc", 60);
  turned.rect().localRotation = 30;
  // A label sized by its words moves what is around it: the whole frame.
  GameObject* fitted = Place(world, "fitted", {200, 800}, {10, 10});
  auto& grows = fitted->AddComponent<Text>("1", 50);
  fitted->AddComponent<ContentSizeFitter>().horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  app.StepFrames(2);

  struct Change {
    Text* label;
    const char* words;
    bool partial;
  };
  const Change changes[] = {{&clock, "10:59", true}, {&clock, "1:00:00", true}, {&clock, "", true},
                            {&clock, "2:01", true},  {&turned, "wxyz W", true}, {&grows, "12345", false}};
  int partial = app.PartialFrames();
  for (const Change& c : changes) {
    SCOPED_TRACE(c.words);
    c.label->SetText(c.words);
    app.Advance(16'667);
    if (c.partial) ++partial;
    EXPECT_EQ(app.PartialFrames(), partial);
    const PixelImage kept = app.Renderer().ReadPixels();
    world.MarkDirty();
    app.StepFrames(1);
    EXPECT_EQ(Differing(kept, app.Renderer().ReadPixels()), 0) << "kept frame equals a whole redraw";
  }

  // Hidden, the label has no drawn lines to go by.
  clockObj->SetActive(false);
  world.ConsumeDirtyRegion();
  clock.SetText("3:33");
  EXPECT_TRUE(world.ConsumeDirtyRegion().whole);
}

}  // namespace
}  // namespace engine
