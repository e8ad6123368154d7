// The next deal's pictures load once the player heads for a deal, over frames: the deal
// then finds them ready; designs changed since are loaded for the deal all the same.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <memory>

#include "economy/packs/PackResources.h"
#include "economy/packs/PacksManager.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/resources/Resources.h"
#include "tests/flow/GameplayFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

fs::path Res() { return testsupport::BinaryDir() / "res"; }

class DealArtAhead : public ::testing::Test {
 protected:
  // Game is already built and in its menu when this runs, so the art services join its world late,
  // before any test steps a frame.
  void SetUp() override {
    if (!fs::exists(Res() / "cards/catalogue.json")) GTEST_SKIP() << "card art not generated";
    renderer = engine::SdlRenderer::CreateHeadless(64, 64);
    if (!renderer) GTEST_SKIP() << "no software renderer here";
    resources = std::make_shared<engine::Resources>(std::vector<fs::path>{Res()}, renderer.get());
    game.world.Register(resources);
    // The fixture keeps ownership: the empty deleter stops the world's pointer from freeing the
    // renderer a second time.
    game.world.Register<engine::IRenderer>(
        std::shared_ptr<engine::IRenderer>(renderer.get(), [](engine::IRenderer*) {}));
    source = std::make_unique<economy::ResourcesPackSource>(*resources, renderer.get());
    packs = std::make_shared<economy::PacksManager>(game.store, source.get());
    ASSERT_TRUE(packs->LoadCatalogueFromResources(*resources));
    // The tests choose packs 0 and 2, so at least three packs must exist.
    ASSERT_GT(packs->PackCount(), 2);
    game.world.Register(packs);
  }
  // One card stands for the pack's faces. It can be cached while others are still loading, so a
  // test that needs the whole set waits on PrepareCardArt as well.
  bool Cached(int pack) {
    return resources->CachedSprite("cards/pack_" + std::to_string(pack) + "/cards/Spades/12") != nullptr;
  }
  // Frames as the real loop steps them, paced so the workers get somewhere meanwhile.
  bool StepPacedUntil(const std::function<bool()>& done, int frames = 10000) {
    // The condition is tested before each step, so one that already holds costs no frame. With 1
    // ms of sleep per step, the default limit lasts at least ten seconds before the wait gives up
    // with false.
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      game.world.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // The king of spades the deal draws.
  std::shared_ptr<engine::Sprite> DealtKing() {
    // Reads the sprite off the dealt card and not out of the cache, so comparing it with a cached
    // sprite shows whether both are the same object. Null when no such card was dealt.
    for (table::CardDisplay* card : game.Deal().Cards())
      if (!card->Data().IsSpecial() && card->Data().Color() == rules::CardColor::Spades &&
          card->Data().Index() == 12)
        return card->Front()->sprite;
    return nullptr;
  }

  // Declared ahead of game, so it is destroyed after the world that holds a non-owning pointer to
  // it.
  std::unique_ptr<engine::SdlRenderer> renderer;
  gameplaytest::Game game;
  std::shared_ptr<engine::Resources> resources;
  std::unique_ptr<economy::ResourcesPackSource> source;
  std::shared_ptr<economy::PacksManager> packs;
};

TEST_F(DealArtAhead, OpeningThePlayChoiceLoadsTheNextDealsPicturesAndTheDealTakesThem) {
  game.Seconds(3);
  // This wait is expected to run out, hence 300 frames instead of the long default.
  EXPECT_FALSE(StepPacedUntil([&] { return Cached(0); }, 300)) << "the menu at rest holds no deal pictures";
  game.menu->HandleSingleplayerButton();
  ASSERT_TRUE(StepPacedUntil([&] { return Cached(0); }));
  ASSERT_TRUE(StepPacedUntil([&] { return game.gameplay->PrepareCardArt(); }));
  // Holding the sprite keeps its address taken, so a second copy loaded by the deal would compare
  // unequal below.
  auto king = resources->CachedSprite("cards/pack_0/cards/Spades/12");
  game.StartDeal();
  ASSERT_NE(game.gameplay->GetDeal(), nullptr);
  EXPECT_EQ(DealtKing(), king);
  EXPECT_TRUE(game.gameplay->PrepareCardArt()) << "the deal's own designs need nothing more";
}

TEST_F(DealArtAhead, DesignsChosenAfterThePreparationAreTheOnesDealt) {
  ASSERT_TRUE(StepPacedUntil([&] { return game.gameplay->PrepareCardArt(); }));
  game.settings->SetCardFaceIndex(2);
  EXPECT_FALSE(game.gameplay->PrepareCardArt()) << "another design is not ready at once";
  // Entering before it is ready still deals with it, finished on the spot.
  game.StartDeal();
  ASSERT_NE(game.gameplay->GetDeal(), nullptr);
  EXPECT_TRUE(Cached(2));
  EXPECT_EQ(DealtKing(), resources->CachedSprite("cards/pack_2/cards/Spades/12"));
}

}  // namespace
