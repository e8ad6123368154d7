// A design bought and chosen on the "Cards" screen is what the next deal is dealt with:
// the fronts, the table background and its markers come from the chosen packs, and the
// choice is still there for a new start on the same store.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "economy/cards/CardsScreen.h"
#include "economy/gold/Gold.h"
#include "economy/packs/PackResources.h"
#include "economy/packs/PacksManager.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/resources/Resources.h"
#include "tests/flow/GameplayFixture.h"
#include "tests/flow/MenuScreenFixture.h"
#include "tests/support/TestEnvironment.h"
#include "ui/framework/ScreenNames.h"

namespace {

namespace fs = std::filesystem;

// ProductsIndexes runs parallel to Products and holds pack numbers, so a tile is found by its pack
// and not by its place in the tab. There is no reference to return when the pack has no tile; the
// exception then fails the test.
economy::CardProduct& TileOf(economy::CardsProductView& tab, int pack) {
  for (std::size_t i = 0; i < tab.Products().size(); ++i)
    if (tab.ProductsIndexes()[i] == pack) return *tab.Products()[i];
  throw std::runtime_error("no tile");
}

// Buys a face and picks a background through the real tiles, then compares sprite pointers on the
// dealt table with those the packs hand out. Comparing pointers works because the screen and the
// table share one PacksManager.
TEST(CardsChoiceFlow, TheNextDealWearsTheBoughtFaceAndTheChosenBackground) {
  const fs::path res = testsupport::BinaryDir() / "res";
  if (!fs::exists(res / "cards/catalogue.json")) GTEST_SKIP() << "card art not generated";
  auto renderer = engine::SdlRenderer::CreateHeadless(64, 64);
  if (!renderer) GTEST_SKIP() << "no software renderer here";
  gameplaytest::Game game;
  game.world.Register(screens_test::EnglishTexts());
  auto resources = std::make_shared<engine::Resources>(std::vector<fs::path>{res}, renderer.get());
  game.world.Register(resources);
  // The no-op deleter leaves ownership with the local renderer. That one is declared before the
  // game, so it is destroyed after the world that points at it.
  game.world.Register<engine::IRenderer>(std::shared_ptr<engine::IRenderer>(renderer.get(), [](engine::IRenderer*) {}));
  economy::ResourcesPackSource source(*resources, renderer.get());
  auto packs = std::make_shared<economy::PacksManager>(game.store, &source);
  ASSERT_TRUE(packs->LoadCatalogueFromResources(*resources));
  packs->LoadProducts();
  game.world.Register(packs);
  // Gold is a singleton, so it has to be pointed at this game's store before anything is bought.
  economy::Gold::Instance().SetStore(&game.store);

  // A Normal face the player cannot own yet, and a background already owned.
  const economy::Pack* face = nullptr;
  // A price above zero matters: with a free face, the later check that the gold is used up would
  // prove nothing.
  for (const economy::Pack* p : packs->GetPacks(economy::PackType::Normal))
    if (!packs->IsCardFaceUnlocked(p->ID()) && p->CardFacePrice() > 0) {
      face = p;
      break;
    }
  ASSERT_NE(face, nullptr);
  const int background = 1;
  // Exactly the price, so the purchase succeeds and must leave a balance of 0.
  game.store.SetInt("GOLD_KEY", face->CardFacePrice());

  economy::CardsScreenOptions o;
  o.setup.packsManager = packs.get();
  o.setup.gameSettings = game.settings.get();
  economy::CardsScreen cards = economy::BuildCardsScreen(*game.ui, game.world, o);
  game.ui->ShowScreen(ui::ScreenNames::kCards, ui::ShowCanvasMode::SingleAsync);
  // The tiles are pressed only once both the screen change and the screen's own animation are
  // over; the same wait follows the switch to the backgrounds.
  testsupport::StepUntil(game.world, [&] { return !cards.controller->WhileAnim() && !game.ui->IsTransitioning(); });

  // One press both buys the face and chooses it.
  EXPECT_EQ(TileOf(*cards.faces, face->ID()).HandleButton(), economy::CardProduct::Outcome::Chosen);
  EXPECT_EQ(economy::Gold::Instance().Amount(), 0);
  cards.controller->HandleCardBackgroundButton();
  testsupport::StepUntil(game.world, [&] { return !cards.controller->WhileAnim(); });
  EXPECT_EQ(TileOf(*cards.backgrounds, background).HandleButton(), economy::CardProduct::Outcome::Chosen);
  game.ui->HideScreens();

  // The deal starts after both choices, so its cards and table are set up from them.
  game.StartDeal();
  ASSERT_NE(game.gameplay->GetDeal(), nullptr);
  int fronts = 0;
  for (table::CardDisplay* card : game.Deal().Cards()) {
    if (card->Data().IsSpecial()) continue;
    ASSERT_NE(card->Front(), nullptr);
    EXPECT_EQ(card->Front()->sprite, face->GetCardFront(card->Data().Color(), card->Data().Index()))
        << card->ToString();
    ++fronts;
  }
  // Proves the loop really compared a full deck, 4 × 13 cards; with no cards at all it would have
  // passed unnoticed.
  EXPECT_EQ(fronts, 52);
  flow::SingleplayerGameplayView* view = game.gameplay->_viewController;
  ASSERT_NE(view, nullptr);
  const economy::Pack* table = packs->GetPack(background);
  EXPECT_EQ(view->Board().background->sprite, table->GetBackground());
  for (table::Pot* p : view->Pots()) EXPECT_EQ(p->Marker()->sprite, table->GetFrame());

  // A new launch on the same store reads the same choice and ownership.
  settings::GameSettings relaunched(game.store);
  // These objects share only the store with the first ones, so what they report must have been
  // saved there.
  EXPECT_EQ(relaunched.CardFaceIndex(), face->ID());
  EXPECT_EQ(relaunched.BackgroundIndex(), background);
  economy::PacksManager again(game.store);
  ASSERT_TRUE(again.LoadCatalogueFromResources(*resources));
  again.LoadProducts();
  EXPECT_TRUE(again.IsCardFaceUnlocked(face->ID()));
  EXPECT_FALSE(again.IsCardBackUnlocked(face->ID())) << "only the face was bought";
}

}  // namespace
