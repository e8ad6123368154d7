// The game summary with every bonus and both kinds of special-card tile, rendered
// headless at a phone and a tablet aspect and compared with its golden picture.
#include <filesystem>
#include <memory>

#include "engine/platform/SdlRenderer.h"
#include "engine/render/RenderContext.h"
#include "engine/resources/Resources.h"
#include "flow/results/GameSummaryData.h"
#include "flow/screens/GameSummaryViewController.h"
#include "tests/flow/MenuScreenFixture.h"
#include "tests/support/Golden.h"
#include "ui/framework/ScreenNames.h"

namespace screens_test {
namespace {

// Runs once per aspect. The size of the canvas is the only thing that differs, and the label of
// the case names both the written picture and its golden one.
class SummaryGalleryTest : public ::testing::TestWithParam<AspectCase> {};

TEST_P(SummaryGalleryTest, EveryBonusInOneRowAndWhatEachButtonPays) {
  const AspectCase& p = GetParam();
  engine::World world(p.canvas);
  world.Register(EnglishTexts());
  // The renderer must exist before anything is drawn, so a null result ends the test here.
  auto renderer = RenderInto(world, p.canvas);
  ASSERT_NE(renderer, nullptr);
  ui::UIController ui(world);
  engine::MemorySettingsStore store;
  settings::GameSettings settings(store);
  settings::GameHelper helper;
  // The streak stands at 2 before this win. The win makes it 3, which is a key of this table and
  // pays 30.
  helper.WinStreakDictionary = {{1, 10}, {3, 30}};
  settings.SetWinStreak(2);
  flow::GameSummaryViewController& summary = flow::BuildGameSummaryScreen(ui, settings, {});

  flow::PlayerResult result;
  result.ResultType = flow::GameResultType::Win;
  result.SetScore(1250);
  result.SetTime(142.0f);
  // One found gold card and one hint card that was not found give the two kinds of tile. Only the
  // found one pays.
  result.SetSpecialCards(
      {std::make_shared<rules::SpecialCardData>(rules::SpecialCardData{rules::SpecialCardType::Gold, 25, true}),
       std::make_shared<rules::SpecialCardData>(rules::SpecialCardData{rules::SpecialCardType::Hint, 2, false})});
  // A fixed date keeps the first-win bonus the same on each run. No win date is stored, so this
  // counts as the first win.
  const engine::ManualLocalClock clock(engine::DateTime{2026, 5, 2, 20, 0, 0});
  // Building the data already settles the streak and the win date in the settings, so it is built
  // once and then handed to the screen.
  const flow::GameSummaryData data(result, helper, settings, clock);
  ui.ShowScreen(ui::ScreenNames::kGameSummary);
  summary.Init(result, data, nullptr);
  // Waits for the screen change to end, then gives the summary 20 more frames, so that the picture
  // does not catch it halfway through the transition.
  testsupport::StepUntil(world, [&] { return !ui.IsTransitioning(); });
  testsupport::StepFrames(world, 20);
  // 125 score + 20 fast + 50 first win + 30 streak 3 + 25 gold card
  EXPECT_EQ(summary._collectGoldText->GetText(), "250");
  // The advertised reward is twice the total: 2 * 250.
  EXPECT_EQ(summary._collectX2GoldText->GetText(), "500");

  // The background is painted first, because the scene is drawn over it and a later clear would
  // wipe it out.
  renderer->Clear(engine::Color{0.07f, 0.36f, 0.20f, 1});
  engine::RenderContext ctx(*renderer, world.CanvasSize());
  world.Render(ctx);
  const auto dir = testsupport::BinaryDir() / "screens" / "summary";
  // Saving needs the directory to exist. Creating it again when it is already there is no error.
  std::filesystem::create_directories(dir);
  const auto file = dir / (std::string("GameSummary_") + p.label + ".png");
  EXPECT_TRUE(renderer->SavePng(file));
  testsupport::ExpectMatchesGolden(file, std::string("flow/SummaryGallery_") + p.label);
}

INSTANTIATE_TEST_SUITE_P(Aspects, SummaryGalleryTest,
                         ::testing::Values(AspectCase{"Phone", {1920, 1080}}, AspectCase{"Tablet", {1920, 1440}}),
                         [](const auto& tp) { return std::string(tp.param.label); });

}  // namespace
}  // namespace screens_test
