// The trophy screen and its details on a frame-stepped world: the header count, the
// locked and earned tiles, the banner, the paging and the way back.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/l10n/LocalizationService.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/scene/World.h"
#include "flow/trophies/AchievementManager.h"
#include "flow/trophies/TrophyScreens.h"
#include "tests/flow/MenuScreenFixture.h"
#include "tests/support/LogSettingsGuard.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestEnvironment.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/ScreenNames.h"

using testsupport::StepFrames;
using testsupport::StepSeconds;
using namespace flow;
namespace names = ui::ScreenNames;

namespace {

// Drives the trophy screens by calling their handlers and stepping the world by set amounts of
// time, then reads positions, colours, texts and flags straight from the view controllers. SetUp
// loads the English texts and registers them with the world before the screens are built, gives
// the manager a store and the shipped set, and adds a bare menu screen to switch to and from.
// Trophies are earned through the manager's triggers, and Open shows the screen and waits a second
// for it to settle. The last test stands apart from the fixture because it needs a renderer to
// load pictures.
struct TrophyScreen : ::testing::Test {
  engine::World world;
  engine::MemorySettingsStore store;
  ui::UIController ui{world};
  std::shared_ptr<engine::LocalizationService> l10n = std::make_shared<engine::LocalizationService>();
  AchievementManager* trophies = nullptr;
  TrophyScreens screens;

  void SetUp() override {
    l10n->LoadDirectory(testsupport::SourceDir() / "assets/i18n");
    l10n->SetCurrentLanguage("English");
    world.Register(l10n);
    std::ifstream in(testsupport::SourceDir() / "assets/trophies/trophies.json");
    auto set = ParseTrophySet(nlohmann::json::parse(in));
    ASSERT_TRUE(set);
    trophies = &AchievementManager::Instance();
    trophies->Init({&store, nullptr}, std::move(*set));
    ui::ScreenBuilder menu(ui, ui::UILayer::Screens, names::kMenu);
    menu.Finish();
    screens = BuildTrophyScreens(ui, world, *trophies);
  }
  void Open() {
    ui.ShowScreen(names::kTrophy, ui::ShowCanvasMode::SingleAsync);
    // The screen comes in over several frames; a full second leaves it at rest, so later steps
    // measure only the test's own action.
    StepSeconds(world, 1.0);
  }
  TrophyViewController& Screen() { return *screens.trophy; }
  // Looks a tile up by the trophy's ID_num, not by its place on the screen. An unknown number
  // throws, which GoogleTest reports as a failure of that test.
  TrophyDisplay& Tile(int idNum) {
    for (TrophyDisplay* t : Screen()._trophies)
      if (t->_achievement->ID_num == idNum) return *t;
    throw std::runtime_error("no trophy " + std::to_string(idNum));
  }
  // A screen that is not found on the layer counts as not up, so the null check comes first.
  bool Up(ui::UILayer layer, const char* name) {
    auto* c = ui.Layer(layer)->Find(name);
    return c && c->IsUp();
  }
};

TEST_F(TrophyScreen, HeaderCountsCompletedTrophiesAfreshEachTimeItComesIn) {
  trophies->TriggerFirstSingleplayerGame();
  trophies->TriggerVsWin();
  Open();
  EXPECT_EQ(Screen()._headerText->GetText(), "2/23");
  ui.ShowScreen(names::kMenu, ui::ShowCanvasMode::SingleAsync);
  StepSeconds(world, 1.0);
  // Earned while the menu is showing, so only a recount on the next entry can turn 2 into 3.
  trophies->TriggerLeagueWin(2);
  Open();
  EXPECT_EQ(Screen()._headerText->GetText(), "3/23");
  EXPECT_TRUE(Tile(10).Completed());
}

TEST_F(TrophyScreen, EarnedTilesShineAndLockedOnesAreDimmedUnderALock) {
  trophies->TriggerFirstSingleplayerGame();
  Open();
  TrophyDisplay& earned = Tile(1);
  TrophyDisplay& locked = Tile(2);
  EXPECT_FALSE(earned._lock->ActiveSelf());
  EXPECT_TRUE(locked._lock->ActiveSelf());
  EXPECT_EQ(earned._image->color, (engine::Color{1, 1, 1, 1}));
  // Locked pictures are drawn at half brightness and three quarters opacity, while earned ones
  // keep full white, which leaves a picture's colours unchanged.
  EXPECT_EQ(locked._image->color, (engine::Color{0.5f, 0.5f, 0.5f, 0.75f}));
  EXPECT_TRUE(earned._particles->IsEmitting());
  EXPECT_FALSE(locked._particles->IsEmitting());
  EXPECT_FALSE(earned._particles->Glints().empty()) << "the glints show after a second";
}

TEST_F(TrophyScreen, LockedTrophyNamesItselfInTheBannerAndASecondSwapsTheText) {
  Open();
  Tile(2).HandleButton();
  EXPECT_FALSE(Up(ui::UILayer::OverPopups, names::kTrophyDetails));
  EXPECT_TRUE(Screen().AchievHeaderActive());
  StepSeconds(world, 0.05);
  // Only 0.05 s have passed, so the banner is active but has not yet left its starting place.
  EXPECT_EQ(Screen()._achievRect->rect().anchoredPosition, (engine::Vec2{0, 0})) << "the slide waits 0.1 s";
  // Brings the total to 0.45 s, past the 0.1 s wait and the slide itself. The banner is then in
  // place and the count header has moved aside for it.
  StepSeconds(world, 0.4);
  EXPECT_EQ(Screen()._achievRect->rect().anchoredPosition, TrophyViewController::kBannerShown);
  EXPECT_EQ(Screen()._headerRect->rect().anchoredPosition, TrophyViewController::kHeaderAside);
  EXPECT_FLOAT_EQ(Screen()._achievGroup->alpha, 1.0f);
  EXPECT_EQ(Screen()._achievText->GetText(), "Win 10 single-player games.");
  EXPECT_FLOAT_EQ(Screen()._achievText->color.a, 1.0f);

  // With the banner already up, a second locked tile changes only the text. The old line is still
  // fading at 0.1 s, the new one is in place at 0.2 s and fully opaque by 0.5 s.
  Tile(5).HandleButton();
  StepSeconds(world, 0.1);
  EXPECT_EQ(Screen()._achievText->GetText(), "Win 10 single-player games.") << "the old text fades out first";
  EXPECT_LT(Screen()._achievText->color.a, 1.0f);
  StepSeconds(world, 0.1);
  EXPECT_EQ(Screen()._achievText->GetText(), "Win your first versus battle.");
  StepSeconds(world, 0.3);
  EXPECT_FLOAT_EQ(Screen()._achievText->color.a, 1.0f);
  // The banner stays put during the swap and does not slide in again.
  EXPECT_EQ(Screen()._achievRect->rect().anchoredPosition, TrophyViewController::kBannerShown);

  // Coming in again starts with the banner hidden and the header back.
  ui.ShowScreen(names::kMenu, ui::ShowCanvasMode::SingleAsync);
  StepSeconds(world, 1.0);
  Open();
  EXPECT_FALSE(Screen().AchievHeaderActive());
  EXPECT_FLOAT_EQ(Screen()._achievGroup->alpha, 0.0f);
  EXPECT_EQ(Screen()._headerRect->rect().anchoredPosition, (engine::Vec2{0, 0}));
}

TEST_F(TrophyScreen, EarnedTrophyOpensItsDetailsWithGlintsWhileUp) {
  trophies->TriggerFirstLose(rules::DrawMode::Triple);
  Open();
  // Tile 18 is the draw-three loss trophy earned above, so the tap leads to the details popup
  // instead of the banner.
  Tile(18).HandleButton();
  StepSeconds(world, 1.0);
  ASSERT_TRUE(Up(ui::UILayer::OverPopups, names::kTrophyDetails));
  TrophyDetailsViewController& d = *screens.details;
  // Compares pointers: the popup must refer to the very trophy the tile holds, not to a copy.
  EXPECT_EQ(d.Trophy(), Tile(18)._achievement);
  EXPECT_EQ(d._trophyName->GetText(), "Tough deal");
  EXPECT_EQ(d._trophyText->GetText(), "Lose a game in draw-three mode.");
  EXPECT_TRUE(d._particles->IsEmitting());
  EXPECT_FALSE(Screen().AchievHeaderActive()) << "an earned trophy does not use the banner";
  d.OnBack();
  // Checked before any step of time, so the glints stop at once and not when the popup has
  // finished leaving.
  EXPECT_FALSE(d._particles->IsEmitting()) << "the glints stop as the popup goes out";
  StepSeconds(world, 1.0);
  EXPECT_FALSE(Up(ui::UILayer::OverPopups, names::kTrophyDetails));
  EXPECT_TRUE(Up(ui::UILayer::Screens, names::kTrophy));
}

TEST_F(TrophyScreen, ArrowsPageOverThreeTenthsOfASecond) {
  Open();
  // Nine to a page gives pages of 9, 9 and 5. Rounding down would lose the last five trophies.
  ASSERT_EQ(Screen().PageCount(), 3) << "23 trophies, nine to a page";
  const engine::Vec2 start = Screen()._contentStart;
  EXPECT_EQ(Screen()._content->rect().anchoredPosition, start);
  EXPECT_TRUE(Screen()._rightArrow->ActiveSelf());
  // The first page has nothing before it, so only the right arrow shows.
  EXPECT_FALSE(Screen()._leftArrow->ActiveSelf());
  // The default selection is the first tile of the current page, at index page times nine: 0, 9
  // and 18.
  EXPECT_EQ(Screen().FirstSelected(), Screen()._trophies[0]->_button);

  Screen().ScrollScreen(true);
  // Both arrows hide as soon as a move starts and come back only when it has ended, each only if
  // there is a page on its side.
  EXPECT_FALSE(Screen()._rightArrow->ActiveSelf());
  EXPECT_FALSE(Screen()._leftArrow->ActiveSelf());
  // At 0.2 s the 0.3 s move is still under way; the further 0.15 s take it past the end, where the
  // position must match the target exactly.
  StepSeconds(world, 0.2);
  EXPECT_NE(Screen()._content->rect().anchoredPosition, Screen().ContentPositionFor(1));
  EXPECT_FALSE(Screen()._leftArrow->ActiveSelf());
  StepSeconds(world, 0.15);
  EXPECT_EQ(Screen()._content->rect().anchoredPosition, Screen().ContentPositionFor(1));
  EXPECT_TRUE(Screen()._leftArrow->ActiveSelf());
  EXPECT_TRUE(Screen()._rightArrow->ActiveSelf()) << "a middle page has both arrows";
  EXPECT_TRUE(Screen().pages_[1]->interactable);
  EXPECT_FALSE(Screen().pages_[0]->interactable) << "the page out of view takes no taps or keys";
  EXPECT_FALSE(Screen().pages_[2]->interactable);
  EXPECT_EQ(Screen().FirstSelected(), Screen()._trophies[9]->_button);

  Screen().ScrollScreen(true);
  StepSeconds(world, 0.35);
  // Page 0 rests at _contentStart and the last page at zero, with the pages between them at
  // offsets in between.
  EXPECT_EQ(Screen()._content->rect().anchoredPosition, (engine::Vec2{0, 0})) << "the last page at the origin";
  EXPECT_EQ(Screen().CurrentPage(), 2);
  EXPECT_FALSE(Screen()._rightArrow->ActiveSelf());
  EXPECT_TRUE(Screen()._leftArrow->ActiveSelf());
  EXPECT_TRUE(Screen().pages_[2]->interactable);
  EXPECT_EQ(Screen().FirstSelected(), Screen()._trophies[18]->_button);
  Screen().ScrollScreen(true);  // past the last page: nothing moves
  StepSeconds(world, 0.35);
  EXPECT_EQ(Screen().CurrentPage(), 2);
  EXPECT_EQ(Screen()._content->rect().anchoredPosition, (engine::Vec2{0, 0}));

  // From page 2 the first press heads for page 1 and the second for page 0. Counting from where
  // the content was at the time of the press would stop at page 1.
  Screen().ScrollScreen(false);
  Screen().ScrollScreen(false);  // a second press during the move goes on from where the first was headed
  StepSeconds(world, 0.35);
  EXPECT_EQ(Screen()._content->rect().anchoredPosition, start);
  EXPECT_EQ(Screen().CurrentPage(), 0);
  EXPECT_TRUE(Screen()._rightArrow->ActiveSelf());
  EXPECT_FALSE(Screen()._leftArrow->ActiveSelf());
  EXPECT_TRUE(Screen().pages_[0]->interactable);
}

// Every tile lies on its own page, in screen order, and the last page holds the rest.
TEST_F(TrophyScreen, TilesFillThePagesInOrder) {
  Open();
  const auto& tiles = Screen()._trophies;
  ASSERT_EQ(tiles.size(), 23u);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    // Integer division picks the page: tiles 0 to 8 go to page 0, 9 to 17 to page 1, and 18 to 22
    // to page 2.
    const engine::GameObject* page = &Screen().pages_[i / 9]->gameObject();
    // The parent is compared by address, so a tile that merely sits in the right place under
    // another page fails.
    EXPECT_EQ(tiles[i]->_button->Parent(), page) << "tile " << i;
  }
}

TEST_F(TrophyScreen, ComingBackStartsOnTheFirstPage) {
  Open();
  Screen().ScrollScreen(true);
  StepSeconds(world, 0.5);
  // Leaves from page 1, so the checks after reopening can tell a reset from a screen that was
  // never moved.
  Screen().OnBack();
  StepSeconds(world, 1.0);
  EXPECT_TRUE(Up(ui::UILayer::Screens, names::kMenu));
  EXPECT_FALSE(Up(ui::UILayer::Screens, names::kTrophy));
  Open();
  EXPECT_EQ(Screen()._content->rect().anchoredPosition, Screen()._contentStart);
  EXPECT_EQ(Screen().CurrentPage(), 0);
  EXPECT_TRUE(Screen()._rightArrow->ActiveSelf());
}

TEST_F(TrophyScreen, DetailsWithoutATrophyKeepWhatTheyShow) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleEnabled(false);
  // A null trophy is accepted: the call returns and Trophy() reads null. The screen has had no
  // trophy before this.
  screens.details->Init(nullptr);
  EXPECT_EQ(screens.details->Trophy(), nullptr);
}

}  // namespace

// The tiles' large pictures are held only while the screen shows, and are back, each
// its own, whenever it comes in again.
TEST(TrophyTilePictures, HeldOnlyWhileTheScreenShows) {
  engine::World world({1920, 1080});
  // Gives the world a renderer before the screens are built, since this test needs real sprites on
  // the tiles.
  auto renderer = screens_test::RenderInto(world, {1920, 1080});
  ASSERT_NE(renderer, nullptr);
  ui::UIController ui(world);
  engine::MemorySettingsStore store;
  std::ifstream in(testsupport::SourceDir() / "assets/trophies/trophies.json");
  auto set = ParseTrophySet(nlohmann::json::parse(in));
  ASSERT_TRUE(set);
  auto& trophies = AchievementManager::Instance();
  trophies.Init({&store, nullptr}, std::move(*set));
  ui::ScreenBuilder menu(ui, ui::UILayer::Screens, names::kMenu);
  menu.Finish();
  TrophyScreens screens = BuildTrophyScreens(ui, world, trophies);
  ASSERT_FALSE(screens.trophy->_trophies.empty());
  auto held = [&] {
    int n = 0;
    // The comparison yields 0 or 1, so the sum counts the tiles that hold a picture. The pointer
    // is tested first, so a tile without an image counts as 0.
    for (TrophyDisplay* t : screens.trophy->_trophies) n += t->_image && t->_image->sprite != nullptr;
    return n;
  };
  const int tiles = static_cast<int>(screens.trophy->_trophies.size());
  EXPECT_EQ(held(), 0) << "built hidden, nothing loaded";
  // The second round shows that pictures let go on leaving are loaded again, not just loaded once
  // on the first entry.
  for (int round = 0; round < 2; ++round) {
    ui.ShowScreen(names::kTrophy, ui::ShowCanvasMode::SingleAsync);
    StepSeconds(world, 1.0);
    EXPECT_EQ(held(), tiles) << "round " << round;
    const TrophyDisplay& first = *screens.trophy->_trophies.front();
    auto* resources = world.Resolve<engine::Resources>();
    ASSERT_NE(resources, nullptr);
    // Checks the first tile against the sprite Resources returns for its own HiResSprite, so a
    // tile showing another trophy's picture would fail even though the count is right.
    EXPECT_EQ(first._image->sprite, resources->LoadSprite(first._achievement->HiResSprite));
    ui.ShowScreen(names::kMenu, ui::ShowCanvasMode::SingleAsync);
    StepSeconds(world, 1.0);
    // Counted after the leaving screen has had a second to go out.
    EXPECT_EQ(held(), 0) << "round " << round;
  }
}
