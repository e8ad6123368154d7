// A dealt board drawn by the software renderer in both layouts, saved for a look.
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>

#include "engine/platform/SdlRenderer.h"
#include "engine/render/RenderContext.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"
#include "table/effects/CardsWinAnimation.h"
#include "tests/support/Golden.h"
#include "tests/support/TestEnvironment.h"
#include "tests/table/BoardSceneFixture.h"

using namespace boardtest;

namespace {

// Draws card boards with a headless software renderer, saves each picture as a PNG in the
// "screens" folder and compares it with a golden picture. Each test loads the card art, hands it
// to a scene before dealing, brings the board to the wanted state, renders the world and saves the
// file. A missing renderer or missing card art skips the test instead of failing it. The layout,
// draw mode and canvas size vary by case for the dealt board, while the celebration and the
// special cards are each drawn on one fixed layout.
struct ShotCase {
  const char* name;
  bool rightSide;
  rules::DrawMode mode;
  int width;
  int height = 1080;  // a tablet's canvas is the 16:9 width, taller
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShotCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

class BoardScreenshot : public ::testing::TestWithParam<ShotCase> {};

TEST_P(BoardScreenshot, DealtBoard) {
  const ShotCase& c = GetParam();
  auto renderer = engine::SdlRenderer::CreateHeadless(c.width, c.height);
  // GTEST_SKIP returns from the test body, so the null renderer is not dereferenced further down.
  if (!renderer) GTEST_SKIP() << "no software renderer here";
  const auto res = testsupport::BinaryDir() / "res";
  if (!std::filesystem::exists(res / "cards")) GTEST_SKIP() << "card art not generated";
  // The resources are given a raw pointer to the renderer. Locals are destroyed in reverse order,
  // so the renderer, declared first, outlives them.
  engine::Resources resources({res}, renderer.get());
  table::CardArt art = table::CardArt::Load(resources, 0, 0, nullptr);
  ASSERT_TRUE(art.fronts[0][0]);

  // The scene gets the same size as the renderer's canvas, so positions on screen can be compared
  // with c.width below.
  BoardScene s(c.mode, c.rightSide, 3, 52, {static_cast<float>(c.width), static_cast<float>(c.height)});
  s.setup.art = &art;
  s.view.background->SetSprite(art.background);
  for (table::Pot* p : s.view.pots) p->SetTheme(art.potMarker);
  for (table::AcePot* a : s.view.acePots) a->SetTheme(art.acePotMarker);
  s.view.extra->SetTheme(art.stockMarker);
  s.view.extra->SetEmptyTheme(art.potMarker);
  s.DealAndWait();
  // Turn a few stock cards and play one to a foundation if the deal offers it.
  for (int i = 0; i < 3; ++i) {
    s.Tap(s.ScreenOfStock());
    s.Settle();
  }
  engine::RenderContext ctx(*renderer, s.world.CanvasSize());
  // Opaque black first, so pixels the scene leaves uncovered have a known colour in the
  // comparison.
  renderer->Clear(engine::Color{0, 0, 0, 1});
  s.world.Render(ctx);
  const auto dir = testsupport::BinaryDir() / "screens";
  std::filesystem::create_directories(dir);
  const auto file = dir / (std::string("board_") + c.name + ".png");
  ASSERT_TRUE(renderer->SavePng(file));
  // The case name is part of both the PNG name and the golden name, so renaming a case also needs
  // a golden picture under the new name.
  testsupport::ExpectMatchesGolden(file, std::string("table/BoardScreenshot_") + c.name);

  // Every pile's top card lies inside the canvas, clear of the side columns.
  for (table::Pot* p : s.view.pots) {
    // The point is taken as the card's centre, so half a card width goes to each side and both
    // edges must fall strictly between 0 and the canvas width.
    engine::Vec2 at = s.ScreenOf(p->Last());
    EXPECT_GT(at.x - table::CardDisplay::kWidth / 2, 0);
    EXPECT_LT(at.x + table::CardDisplay::kWidth / 2, c.width);
  }
  const float stockX = s.ScreenOfStock().x;
  // One comparison serves both layouts: at a width of 1920 the middle is 960, so a right-hand case
  // needs the stock beyond 960 and a left-hand case needs it at 960 or less.
  EXPECT_EQ(stockX > c.width / 2.0f, c.rightSide);
}

INSTANTIATE_TEST_SUITE_P(Layouts, BoardScreenshot,
                         ::testing::Values(ShotCase{"right_draw1_1920", true, rules::DrawMode::Single, 1920},
                                           ShotCase{"left_draw3_1920", false, rules::DrawMode::Triple, 1920},
                                           ShotCase{"right_draw3_tablet", true, rules::DrawMode::Triple, 1920, 1440},
                                           ShotCase{"left_draw1_2400", false, rules::DrawMode::Single, 2400}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// A deal finished by auto-solve, then its celebration, drawn twice while the cards fly.
TEST(BoardScreenshotCelebration, WonDealMidCelebration) {
  auto renderer = engine::SdlRenderer::CreateHeadless(1920, 1080);
  if (!renderer) GTEST_SKIP() << "no software renderer here";
  const auto res = testsupport::BinaryDir() / "res";
  if (!std::filesystem::exists(res / "cards")) GTEST_SKIP() << "card art not generated";
  engine::Resources resources({res}, renderer.get());
  table::CardArt art = table::CardArt::Load(resources, 0, 0, nullptr);

  BoardScene s(rules::DrawMode::Single, true, 5);
  s.setup.art = &art;
  s.view.background->SetSprite(art.background);
  for (table::Pot* p : s.view.pots) p->SetTheme(art.potMarker);
  for (table::AcePot* a : s.view.acePots) a->SetTheme(art.acePotMarker);
  s.view.extra->SetTheme(art.stockMarker);
  s.view.extra->SetEmptyTheme(art.potMarker);
  s.DealAndWait();
  rules::model::BoardBuilder b;
  // Seven cards on each foundation make 28, the four columns below hold 16 and the stock 8, which
  // gives the full 52 with no card twice.
  b.AcePot(0, rules::CardColor::Hearts, 7).AcePot(1, rules::CardColor::Diamonds, 7).AcePot(2, rules::CardColor::Spades, 7)
      .AcePot(3, rules::CardColor::Clubs, 7);
  b.Pot(0, {"KH", "QS", "JH", "TS"}).Pot(1, {"KS", "QH", "JS", "TH"}).Pot(2, {"KD", "QC", "JD", "TC"}).Pot(3, {"KC", "QD", "JC", "TD"});
  b.Stock({"9S", "8H", "9H", "8D", "9D", "8S", "8C", "9C"});
  ASSERT_TRUE(s.deal->LoadBoard(b));
  bool won = false;
  // Subscribed before AutoSolve starts, so a win cannot come before the handler is there.
  s.deal->OnWin.Add([&] { won = true; });
  ASSERT_TRUE(s.deal->AutoSolve());
  // The cap of 900 steps turns a solve that does not finish into a failed assertion instead of an
  // endless loop.
  for (int i = 0; i < 900 && !won; ++i) s.Step();
  ASSERT_TRUE(won);
  ASSERT_TRUE(s.deal->StartCardsWinAnimation());

  const auto dir = testsupport::BinaryDir() / "screens";
  std::filesystem::create_directories(dir);
  for (int frame = 1; frame <= 150; ++frame) {
    s.Step();
    // The world steps on every frame, but only frames 60 and 150 are drawn, and the frame number
    // ends up in both file names.
    if (frame != 60 && frame != 150) continue;
    engine::RenderContext ctx(*renderer, s.world.CanvasSize());
    renderer->Clear(engine::Color{0, 0, 0, 1});
    s.world.Render(ctx);
    const auto file = dir / ("board_celebration_" + std::to_string(frame) + ".png");
    ASSERT_TRUE(renderer->SavePng(file));
    testsupport::ExpectMatchesGolden(file, "table/BoardScreenshotCelebration_" + std::to_string(frame));
  }
  // Still running after the last picture, so both were taken during the flight and not after its
  // end.
  EXPECT_TRUE(s.deal->GetCardsWinAnimation()->IsRunning());
}

}  // namespace

namespace {

// Two special cards uncovered one after the other: the first parked in the row of found
// cards, the second shown large by its reveal. Word and value must both read.
TEST(BoardScreenshotSpecialCards, RevealAndFoundRow) {
  auto renderer = engine::SdlRenderer::CreateHeadless(1920, 1080);
  if (!renderer) GTEST_SKIP() << "no software renderer here";
  const auto res = testsupport::BinaryDir() / "res";
  if (!std::filesystem::exists(res / "cards")) GTEST_SKIP() << "card art not generated";
  engine::Resources resources({res}, renderer.get());
  table::CardArt art = table::CardArt::Load(resources, 0, 0, nullptr);
  ASSERT_TRUE(art.specialFronts[0]);

  BoardScene s(rules::DrawMode::Single, true, 5, 54);
  s.setup.art = &art;
  s.view.background->SetSprite(art.background);
  s.DealAndWait();
  rules::model::BoardBuilder b;
  // The last card listed lies on top: 5D covers the first special card and 4C the second. Moving
  // 5D onto 6C and then 4C onto 5D are legal moves that uncover them in that order.
  b.Pot(0, {"#*G20", "5D"}).Pot(1, {"6C"}).Pot(2, {"#*H2", "4C"}).Pot(3, {"KS"});
  ASSERT_TRUE(s.deal->LoadBoard(b));
  s.Drag(s.Card("5D"), s.ScreenOf(s.Card("6C")));
  s.Settle();
  // The position of 5D is asked for again, because the card now lies on 6C in another column.
  s.Drag(s.Card("4C"), s.ScreenOf(s.Card("5D")));
  // A fixed 0.9 seconds instead of Settle, since the picture has to catch the second card while
  // its reveal shows it.
  testsupport::StepSeconds(s.world, 0.9);

  engine::RenderContext ctx(*renderer, s.world.CanvasSize());
  renderer->Clear(engine::Color{0, 0, 0, 1});
  s.world.Render(ctx);
  const auto dir = testsupport::BinaryDir() / "screens";
  std::filesystem::create_directories(dir);
  const auto file = dir / "board_special_cards.png";
  ASSERT_TRUE(renderer->SavePng(file));
  testsupport::ExpectMatchesGolden(file, "table/BoardScreenshotSpecialCards");
}

}  // namespace
