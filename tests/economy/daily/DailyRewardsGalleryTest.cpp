// The "DailyRewards" popup drawn headless over the shipped table, catalogue, icons and
// translations, in its three states and with a claim announced, at 16:9 and 4:3, into
// <build>/screens/daily/ and compared with the goldens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "economy/daily/DailyRewardsScreen.h"
#include "economy/packs/PackResources.h"
#include "engine/render/RenderContext.h"
#include "tests/economy/daily/DailyFixture.h"
#include "tests/support/Golden.h"
#include "tests/support/LogSettingsGuard.h"
#include "ui/framework/ScreenNames.h"

namespace daily_test {
namespace {

// A file that cannot be opened gives an empty string; the manager refuses that, and the IsOn
// assertion then stops the test.
std::string ShippedTable() {
  std::ifstream in(testsupport::SourceDir() / "assets/daily/daily_rewards.csv");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One picture. The day is an index from 0, so 13 is shown as day 14, and 29 and 59 are Deck days.
struct ShotCase {
  const char* label;
  engine::Vec2 canvas;
  int day;
  bool claimedToday;
  bool claim;  // pressed, and the announcement shown
};
void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.label; }

// Does not use DailyFixture, because each case needs a world of its own canvas size and the real
// pack pictures in place of the small test catalogue.
class DailyRewardsGalleryTest : public ::testing::TestWithParam<ShotCase> {};

TEST_P(DailyRewardsGalleryTest, PopupRendersFullyShown) {
  const ShotCase& c = GetParam();
  testsupport::LogSettingsGuard quiet;
  quiet.SetConsoleEnabled(false);
  engine::World world(c.canvas);
  world.Register(screens_test::EnglishTexts());
  auto renderer = screens_test::RenderInto(world, c.canvas);
  ASSERT_NE(renderer, nullptr);
  auto* resources = world.Resolve<engine::Resources>();
  engine::MemorySettingsStore store;
  settings::GameSettings settings(store);
  world.Register(std::shared_ptr<settings::GameSettings>(&settings, [](settings::GameSettings*) {}));
  // Declared before packs, which keeps a pointer to it.
  economy::ResourcesPackSource source(*resources, renderer.get());
  economy::PacksManager packs(store, &source);
  ASSERT_TRUE(packs.LoadCatalogueFromResources(*resources));
  packs.LoadProducts();
  economy::Gold::Instance().SetStore(&store);
  // A fixed date keeps the pictures independent of the day the test runs.
  engine::ManualLocalClock clock{engine::DateTime{2027, 5, 4, 10, 0, 0}};

  auto& daily = DailyRewardManager::Instance();
  DailyRewardManager::Setup s;
  s.csv = ShippedTable();
  s.store = &store;
  s.clock = &clock;
  s.packs = &packs;
  s.gold = resources->LoadSprite("ui/daily/gold");
  s.hint = resources->LoadSprite("ui/daily/hint");
  s.undo = resources->LoadSprite("ui/daily/undo");
  daily.Init(s);
  ASSERT_TRUE(daily.IsOn());
  // The day and the claim date are set after Init, which supplies the store they go to, and before
  // the popup is shown, so that it opens in the state of the case.
  daily.SetDailyRewardDay(c.day);
  if (c.claimedToday) daily.SetLastDailyRewardClaimDate(clock.Now());

  ui::UIController ui(world);
  economy::DailyRewardsScreenOptions o;
  o.setup.packs = &packs;
  auto& popup = economy::BuildDailyRewardsScreen(ui, world, o);
  ui.ShowPopup(ui::ScreenNames::kDailyRewards, ui::ShowCanvasMode::SingleSync);
  // Gives the opening animation time to end, so the picture is not taken halfway through it.
  testsupport::StepSeconds(world, 1.0);
  if (c.claim) {
    popup.HandleClaimButton();
    // Long enough for the announcement to appear, yet short of the three seconds after which a
    // claimed popup closes itself.
    testsupport::StepSeconds(world, 1.0);
    ASSERT_TRUE(popup._dailyRewardDetails->ContentVisible());
  }

  const auto dir = testsupport::BinaryDir() / "screens" / "daily";
  std::filesystem::create_directories(dir);
  // Nothing is drawn behind the popup here, so an opaque black ground gives the comparison a fixed
  // background.
  renderer->Clear(engine::Color{0, 0, 0, 1});
  engine::RenderContext ctx(*renderer, world.CanvasSize());
  world.Render(ctx);
  const auto file = dir / (std::string("DailyRewards_") + c.label + ".png");
  // Saved before the comparison, so a failed case still leaves its picture to look at.
  ASSERT_TRUE(renderer->SavePng(file));
  testsupport::ExpectMatchesGolden(file, std::string("economy/DailyRewardsGallery_") + c.label);
}

// The cases cover a waiting reward, one already taken today, a Deck day before its claim, and the
// announcements for a deck and for gold, divided between the two canvas shapes.
INSTANTIATE_TEST_SUITE_P(Shots, DailyRewardsGalleryTest,
                         ::testing::Values(ShotCase{"Wide_Waiting", {1920, 1080}, 13, false, false},
                                           ShotCase{"Tablet_TakenToday", {1440, 1080}, 14, true, false},
                                           ShotCase{"Wide_DeckDay", {1920, 1080}, 29, false, false},
                                           ShotCase{"Tablet_DeckClaimed", {1440, 1080}, 59, false, true},
                                           ShotCase{"Wide_GoldClaimed", {1920, 1080}, 0, false, true}),
                         [](const auto& tc) { return std::string(tc.param.label); });

}  // namespace
}  // namespace daily_test
