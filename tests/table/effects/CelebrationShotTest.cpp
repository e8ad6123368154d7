// A headless picture of the celebration with the generated card art, for judging the
// look: Kings first, bouncing along the floor, each with its trail.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
#include "tests/support/Golden.h"
#include "tests/support/TestEnvironment.h"

namespace table {
namespace {

// Lays out 52 cards as four full foundations, starts the win animation on them and steps the world
// for 150 frames, saving a picture at frames 75 and 150 and comparing each with its golden image.
// The suit names serve both as folder names for the art and as parts of the object names. The
// canvas is 1920 by 1080 units and is drawn by a 1280 by 720 headless renderer.
const char* kSuits[] = {"Hearts", "Diamonds", "Spades", "Clubs"};

TEST(CelebrationShot, BouncingCardsWithTrails) {
  auto res = testsupport::BinaryDir() / "res";
  if (!std::filesystem::exists(res / "cards/pack_0/cards/Spades/12.png")) GTEST_SKIP() << "no generated card art";
  auto renderer = engine::SdlRenderer::CreateHeadless(1280, 720);
  ASSERT_NE(renderer, nullptr);
  engine::Resources resources({res}, renderer.get());
  engine::World world{{1920, 1080}};
  // The launch direction and the pool are shared by the whole process, so both are set up here
  // instead of being taken as an earlier test left them. Three trail copies for each of 52 cards
  // make 156.
  CardPhysics::ResetDirection();
  CardDummy::AddPool(engine::ObjectPooler::Instance(), 52 * 3, false);

  engine::GameObject* table = world.CreateObject("Table");
  table->rect().Stretch();
  table->AddComponent<engine::Image>(resources.LoadSprite("cards/pack_0/background/bg"));
  engine::GameObject* board = world.CreateObject("Board");
  board->rect().Stretch();
  auto* anim = &world.CreateObject("Win")->AddComponent<CardsWinAnimation>();
  // A fixed seed gives the same flights on each run; without it the golden comparison could not
  // hold.
  engine::SeededRandom random(2024);
  anim->SetRandom(&random);

  // The four full foundations at the top right, King on top; launched King to Ace.
  std::vector<WinCard> cards;
  // Rank is the outer loop, so the list runs through four Kings, then four Queens, down to the
  // Aces, and that is the launch order.
  for (int rank = 12; rank >= 0; --rank)
    for (int s = 0; s < 4; ++s) {
      auto face = resources.LoadSprite(std::string("cards/pack_0/cards/") + kSuits[s] + "/" + std::to_string(rank));
      engine::GameObject* c = board->CreateChild(std::string(kSuits[s]) + std::to_string(rank));
      c->rect().anchorMin = c->rect().anchorMax = {0, 0};
      c->rect().sizeDelta = {126, 180};
      c->rect().anchoredPosition = {1150.0f + 160.0f * s, 940.0f};
      c->SetSiblingIndex(0);  // the King lies on top
      c->AddComponent<engine::Image>(face);
      cards.push_back({c, face});
    }
  anim->StartAnimation(cards);

  auto shots = testsupport::BinaryDir() / "screenshots";
  std::filesystem::create_directories(shots);
  for (int frame = 1; frame <= 150; ++frame) {
    world.Step();
    if (frame == 75 || frame == 150) {
      engine::RenderContext ctx(*renderer, world.CanvasSize());
      renderer->Clear(engine::Color(0.05f, 0.3f, 0.12f));
      world.Render(ctx);
      auto file = shots / ("celebration_" + std::to_string(frame) + ".png");
      // The picture is read before Present, because SDL does not promise the back buffer's content
      // afterwards.
      ASSERT_TRUE(renderer->SavePng(file));
      testsupport::ExpectMatchesGolden(file, "table/CelebrationShot_" + std::to_string(frame));
      renderer->Present();
    }
  }
  EXPECT_TRUE(anim->IsRunning());
  // With a launch about every fifth frame, some 30 of the 52 cards are out by frame 150, which
  // leaves room above 20 and means the show is still going.
  EXPECT_GT(anim->LaunchedCount(), 20);
}

}  // namespace
}  // namespace table
