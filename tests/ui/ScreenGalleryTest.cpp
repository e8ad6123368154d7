// Screens built with the builder, walked by the gallery and rendered headless at a phone
// and a tablet aspect.
#include <cstdlib>
#include <filesystem>

#include "engine/platform/SdlRenderer.h"
#include "engine/render/RenderContext.h"
#include "tests/support/Golden.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/ScreenNames.h"
#include "ui/gallery/ScreenGallery.h"

namespace screentest {
namespace {

using ui::ScreenBuilder;
using ui::UILayer;
namespace names = ui::ScreenNames;

// A small set of screens the way the game declares them.
struct Built {
  ui::UICanvas* menu;
  ui::UICanvas* pause;
  ui::UIAttachedCanvas* gold;
  ui::UIButton* play;
};

// Both references are kept by click handlers: Play adds to plays and Resume calls ui.HidePopups().
// The counter and the controller must therefore live as long as the buttons can be clicked.
Built Build(ui::UIController& ui, int& plays) {
  Built b{};
  auto& gold = ui.CreateCanvas<ui::UIAttachedCanvas>(UILayer::Screens, names::kGoldView);
  {
    engine::GameObject* panel = gold.gameObject().CreateChild("Gold");
    panel->rect().SetAnchors({1, 1}, {1, 1});
    panel->rect().sizeDelta = {320, 96};
    panel->rect().anchoredPosition = {-200, -70};
    panel->AddComponent<engine::Image>().color = engine::Color{0.3f, 0.25f, 0.05f, 1};
    ScreenBuilder::SlideIn(panel->AddComponent<ui::UIElement>(), {0, 200});
  }
  // The panel and its slide are in place before the canvas is registered.
  ui.Register(gold);
  b.gold = &gold;

  ScreenBuilder menu(ui, UILayer::Screens, names::kMenu);
  menu.Title("Klondike");
  b.play = &menu.Button("Play", {0, 0}, [&plays] { ++plays; });
  menu.Button("Cards", {0, -150}, nullptr, nullptr, false);
  // The height asked for here is 40, under the 88 that the touch-size test demands, so this button
  // passes only if the builder raises it.
  menu.Button("Shop", {0, -300}, nullptr, nullptr, false, {420, 40});
  menu.Canvas().AddAttachedCanvas(gold);
  b.menu = &menu.Finish();

  ScreenBuilder pause(ui, UILayer::Popups, names::kPause);
  pause.Backdrop();
  auto& panel = pause.Panel({900, 640});
  pause.Title("Pause", &panel.gameObject());
  pause.Button("Resume", {0, -20}, [&ui] { ui.HidePopups(); }, &panel.gameObject());
  pause.Button("Menu", {0, -170}, nullptr, &panel.gameObject(), false);
  b.pause = &pause.Finish();
  return b;
}

TEST(ScreenBuilderTest, ButtonsAreBigEnoughToTouchAndClickThroughTheFramework) {
  engine::World world;
  ui::UIController ui(world);
  int plays = 0;
  Built b = Build(ui, plays);
  for (ui::UICanvas* c : {b.menu, b.pause})
    for (ui::UIElement* e : c->Elements())
      if (e->gameObject().GetComponent<engine::Button>()) {
        EXPECT_GE(e->gameObject().Size().y, 88) << e->gameObject().Name();
      }

  ui.ShowScreen(names::kMenu);
  while (ui.IsTransitioning()) world.Step();
  // Raises the click directly, with no pointer event, and only once the menu's show has finished.
  b.play->Button->OnClick.Invoke();
  EXPECT_EQ(plays, 0) << "the click animation runs first";
  // By the end of these steps the click animation must be over and the handler run. The exact
  // count of 1 also fails a handler that runs twice.
  for (int i = 0; i < 18; ++i) world.Step();
  EXPECT_EQ(plays, 1);
}

struct AspectCase {
  const char* label;
  // World size in layout units. The output keeps its aspect at half the size: 1920 by 1440 is
  // drawn to 960 by 720.
  engine::Vec2 canvas;
  int width, height;  // output pixels
};
void PrintTo(const AspectCase& c, std::ostream* os) { *os << c.label; }

class ScreenGalleryTest : public ::testing::TestWithParam<AspectCase> {};

TEST_P(ScreenGalleryTest, ShotsEveryScreenAloneAndFullyShown) {
  const AspectCase& p = GetParam();
  engine::World world(p.canvas);
  ui::UIController ui(world);
  auto renderer = engine::SdlRenderer::CreateHeadless(p.width, p.height);
  ASSERT_NE(renderer, nullptr);
  // The local renderer keeps ownership; the empty deleter lets the world hold a shared_ptr without
  // a second delete. This has to come before Build, which draws its panels differently when a
  // renderer is registered.
  world.Register<engine::IRenderer>(std::shared_ptr<engine::IRenderer>(renderer.get(), [](engine::IRenderer*) {}));
  int plays = 0;
  Build(ui, plays);  // with a renderer: rounded panels and buttons
  testsupport::TempDir dir;
  const char* keep = std::getenv("SCREEN_GALLERY_DIR");  // to look at the shots

  ui::ScreenGallery gallery(world, ui);
  std::vector<std::string> saved;
  // The callback runs with one screen up at a time, and Run returns the names it went through,
  // checked below to be Menu and then Pause.
  auto shot = gallery.Run([&](const std::string& name) {
    std::vector<std::string> visible;
    // Every layer is searched, so a screen left over on another layer fails too. The attached gold
    // panel does not count as visible and is absent from the list.
    for (int l = 0; l < ui::kLayerCount; ++l)
      for (ui::UICanvas* c : ui.Layer(static_cast<UILayer>(l))->Visible()) visible.push_back(c->CanvasName());
    EXPECT_EQ(visible, std::vector<std::string>{name});
    EXPECT_TRUE(engine::InputSystem::AllowInput());

    renderer->Clear(engine::Color{0.05f, 0.3f, 0.15f, 1});
    engine::RenderContext ctx(*renderer, world.CanvasSize());
    world.Render(ctx);
    engine::PixelImage px = renderer->ReadPixels();
    // The middle of the screen shows the screen's own widgets, not the table colour.
    const std::size_t mid = (static_cast<std::size_t>(px.height / 2) * px.width + px.width / 2) * 4;
    // The clear colour times 255 is 12.75, 76.5 and 38.25, which round to 13, 77 and 38. On the
    // 960 by 540 phone, mid is (270 * 960 + 480) * 4 = 1038720, at four bytes a pixel.
    EXPECT_FALSE(px.rgba[mid] == 13 && px.rgba[mid + 1] == 77 && px.rgba[mid + 2] == 38) << name;
    auto file = (keep ? std::filesystem::path(keep) : dir.Path()) / (name + "_" + p.label + ".png");
    EXPECT_TRUE(renderer->SavePng(file));
    saved.push_back(file.string());
    // The label is part of the name, so each aspect has its own reference picture.
    testsupport::ExpectMatchesGolden(px, "ui/ScreenGallery_" + name + "_" + p.label,
                                     testsupport::BinaryDir() / "screens" / "gallery");
  });
  EXPECT_EQ(shot, (std::vector<std::string>{names::kMenu, names::kPause}));
  for (const auto& f : saved) EXPECT_GT(std::filesystem::file_size(f), 1000u) << f;
  // The walk must leave nothing behind: no running transition, no visible screen, and no button
  // pressed on the way.
  EXPECT_FALSE(ui.IsTransitioning());
  EXPECT_TRUE(ui.Layer(UILayer::Screens)->Visible().empty());
  EXPECT_EQ(plays, 0);
}

INSTANTIATE_TEST_SUITE_P(Aspects, ScreenGalleryTest,
                         ::testing::Values(AspectCase{"Phone", {1920, 1080}, 960, 540},
                                           AspectCase{"Tablet", {1920, 1440}, 960, 720}),
                         [](const auto& tp) { return std::string(tp.param.label); });

}  // namespace
}  // namespace screentest
