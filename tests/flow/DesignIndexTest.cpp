// A chosen design index outside the catalogue (a damaged or older settings file) reads
// as pack 0 on every screen that draws it: the deal's cards, the menu's table and card
// fan, the win banner's stand-in cards. Each bad value is logged once, and the store
// keeps what it held.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "economy/packs/PackResources.h"
#include "economy/packs/PacksManager.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"
#include "flow/screens/MenuScreen.h"
#include "flow/screens/WinBanner.h"
#include "tests/flow/GameplayFixture.h"
#include "tests/flow/MenuScreenFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

fs::path Res() { return testsupport::BinaryDir() / "res"; }

struct StoredCase {
  const char* name;
  int face, back, background;
  int refused;  // how many of the three lie outside the catalogue
};
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

// The real game's world pieces around the catalogue: generated pictures, the catalogue,
// and the stored indices written as a damaged file would hold them.
class StoredDesign : public ::testing::TestWithParam<StoredCase> {
 protected:
  void SetUp() override {
    if (!fs::exists(Res() / "cards/catalogue.json")) GTEST_SKIP() << "card art not generated";
    renderer = engine::SdlRenderer::CreateHeadless(64, 64);
    if (!renderer) GTEST_SKIP() << "no software renderer here";
    const StoredCase& c = GetParam();
    game.store.SetInt("CardFaceIndexKey", c.face);
    game.store.SetInt("CardBackIndexKey", c.back);
    game.store.SetInt("BackgroundIndexKey", c.background);
    resources = std::make_shared<engine::Resources>(std::vector<fs::path>{Res()}, renderer.get());
    game.world.Register(resources);
    game.world.Register<engine::IRenderer>(std::shared_ptr<engine::IRenderer>(renderer.get(), [](engine::IRenderer*) {}));
    source = std::make_unique<economy::ResourcesPackSource>(*resources, renderer.get());
    packs = std::make_shared<economy::PacksManager>(game.store, source.get());
    ASSERT_TRUE(packs->LoadCatalogueFromResources(*resources));
    ASSERT_GT(packs->PackCount(), 2);
    game.world.Register(packs);
  }
  void ExpectStoreUntouched() {
    EXPECT_EQ(game.store.GetInt("CardFaceIndexKey", 0), GetParam().face);
    EXPECT_EQ(game.store.GetInt("CardBackIndexKey", 0), GetParam().back);
    EXPECT_EQ(game.store.GetInt("BackgroundIndexKey", 0), GetParam().background);
  }

  engine::LogCapture log;
  std::unique_ptr<engine::SdlRenderer> renderer;
  gameplaytest::Game game;
  std::shared_ptr<engine::Resources> resources;
  std::unique_ptr<economy::ResourcesPackSource> source;
  std::shared_ptr<economy::PacksManager> packs;
};

TEST_P(StoredDesign, TheDealTheMenuAndTheBannerDrawPackZero) {
  game.StartDeal();
  ASSERT_NE(game.gameplay->GetDeal(), nullptr);
  ASSERT_EQ(game.Deal().Cards().size(), 52u);
  for (table::CardDisplay* card : game.Deal().Cards()) {
    SCOPED_TRACE(card->ToString());
    ASSERT_NE(card->Front(), nullptr);
    EXPECT_NE(card->Front()->sprite, nullptr);
    EXPECT_NE(card->Back()->sprite, nullptr);
  }
  flow::SingleplayerGameplayView* view = game.gameplay->_viewController;
  ASSERT_NE(view, nullptr);
  EXPECT_NE(view->Board().background->sprite, nullptr);
  EXPECT_NE(view->ExtraCards()->Marker()->sprite, nullptr);
  for (table::Pot* p : view->Pots()) EXPECT_NE(p->Marker()->sprite, nullptr);

  // The menu is built from the indices as stored.
  const StoredCase& c = GetParam();
  flow::BuildMenuScreens(*game.ui, game.world, *game.menu, {c.face, c.back, c.background});
  engine::GameObject* fan = game.world.Find("CardFan");
  ASSERT_NE(fan, nullptr);
  int cards = 0;
  for (const auto& child : fan->Children())
    if (auto* img = child->GetComponent<engine::Image>()) {
      EXPECT_NE(img->sprite, nullptr);
      ++cards;
    }
  EXPECT_EQ(cards, 5);
  engine::GameObject* table = game.world.Find("Table");
  ASSERT_NE(table, nullptr);
  EXPECT_NE(table->GetComponent<engine::Image>()->sprite, nullptr);

  EXPECT_EQ(log.Count("is outside the catalogue"), c.refused) << log.Dump();
  ExpectStoreUntouched();
}

// Without characters the banner's court cards stand in: from the chosen pack, or pack 0.
TEST_P(StoredDesign, TheWinBannersStandInCardsComeFromPackZero) {
  testsupport::TempDir dir;
  for (const char* card : {"Hearts/12", "Diamonds/11"})
    for (const char* pack : {"pack_0", "pack_1"}) {
      const fs::path to = dir / "cards" / pack / "cards" / (std::string(card) + ".png");
      fs::create_directories(to.parent_path());
      fs::copy_file(Res() / "cards" / pack / "cards" / (std::string(card) + ".png"), to);
    }
  engine::World world;
  world.Register(screens_test::EnglishTexts());
  world.Register(std::make_shared<engine::Resources>(std::vector<fs::path>{dir.Path()}, renderer.get()));
  world.Register(packs);
  ui::UIController ui(world);
  flow::BuildWinBanner(ui, world, {.cardFacePack = GetParam().face});
  for (const char* person : {"Person0", "Person1"}) {
    engine::GameObject* o = world.Find(person);
    ASSERT_NE(o, nullptr) << person;
    auto* img = o->GetComponent<engine::Image>();
    ASSERT_NE(img, nullptr) << person;
    EXPECT_NE(img->sprite, nullptr) << person;
  }
  ExpectStoreUntouched();
}

INSTANTIATE_TEST_SUITE_P(Indices, StoredDesign,
                         ::testing::Values(StoredCase{"FaceAndBackgroundPastTheEnd", 99, -5, 99, 3},
                                           StoredCase{"Negative", -5, -5, -5, 3},
                                           StoredCase{"OnlyTheBackBroken", 1, 99, 0, 1},
                                           StoredCase{"AllInTheCatalogue", 1, 2, 1, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
