#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "engine/scene/World.h"
#include "flow/screens/StatisticsViewController.h"
#include "flow/statistics/Statistics.h"
#include "settings/GameSettings.h"
#include "tests/support/TestClock.h"
#include "ui/framework/ScreenNames.h"

using testsupport::StepFrames;

using namespace flow;

namespace {

struct DurationCase {
  int seconds;
  const char* text;
};
void PrintTo(const DurationCase& c, std::ostream* os) { *os << c.seconds << " s"; }
class DurationFormatTest : public ::testing::TestWithParam<DurationCase> {};
TEST_P(DurationFormatTest, HoursMinutesSecondsWithoutDays) {
  EXPECT_EQ(FormatHoursMinutesSeconds(GetParam().seconds), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Table, DurationFormatTest,
                         ::testing::Values(DurationCase{0, "00:00:00"}, DurationCase{3725, "01:02:05"},
                                           DurationCase{90061, "01:01:01"}, DurationCase{36000, "10:00:00"},
                                           DurationCase{-4, "00:00:00"}),
                         [](const auto& tp) { return "s" + std::to_string(tp.param.seconds < 0 ? 0 : tp.param.seconds) +
                                                     (tp.param.seconds < 0 ? "Negative" : ""); });

struct StatisticsScreen : ::testing::Test {
  engine::World world;
  engine::MemorySettingsStore store;
  settings::GameSettings settings{store};
  ui::UIController ui{world};
  StatisticsViewController* screen = nullptr;

  void SetUp() override {
    world.Register(std::shared_ptr<settings::GameSettings>(&settings, [](auto*) {}));
    screen = &BuildStatisticsScreen(ui);
  }
  MiniDrawStatistic& Panel(int i) { return screen->View->_views[static_cast<std::size_t>(i)]; }
  void Open() {
    ui.ShowOverPopup(ui::ScreenNames::kStatistics);
    StepFrames(world, 30);
  }
};

TEST_F(StatisticsScreen, FreshInstallShowsZerosAndEmptyTimes) {
  Open();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Panel(i)._totalGamesText->GetText(), "0");
    EXPECT_EQ(Panel(i)._bestScoreText->GetText(), "0");
    EXPECT_EQ(Panel(i)._bestTimeText->GetText(), "00:00:00");
    EXPECT_EQ(Panel(i)._totalTimeText->GetText(), "00:00:00");
  }
  EXPECT_TRUE(Panel(0).View.IsShown());
  EXPECT_FALSE(Panel(1).View.IsShown());
}

TEST_F(StatisticsScreen, EachPanelShowsItsModeAndTabsSwitch) {
  Statistics::RegisterGame(rules::DrawMode::Triple, true, 3725, 900, 0, 120, 2);
  Open();
  EXPECT_EQ(Panel(0)._winText->GetText(), "0");
  EXPECT_EQ(Panel(1)._winText->GetText(), "1");
  EXPECT_EQ(Panel(1)._bestTimeText->GetText(), "01:02:05");
  EXPECT_EQ(Panel(1)._bestScoreText->GetText(), "900");
  EXPECT_EQ(Panel(1)._averageMovesText->GetText(), "120");
  EXPECT_EQ(Panel(1)._winsWithoutHintText->GetText(), "0");
  screen->View->HandleThreeDrawButton();
  EXPECT_EQ(screen->View->Current(), &Panel(1));
  EXPECT_TRUE(Panel(1).View.IsShown());
  EXPECT_FALSE(Panel(0).View.IsShown());
  EXPECT_EQ(Panel(0).View.View->alpha, 0.0f);
  screen->View->HandleThreeDrawButton();
  EXPECT_TRUE(Panel(1).View.IsShown());
  screen->HandleBackButton();
  StepFrames(world, 30);
  EXPECT_FALSE(screen->Canvas()->IsUp());
}

TEST_F(StatisticsScreen, ReopeningRefreshesTheNumbers) {
  Open();
  screen->HandleBackButton();
  StepFrames(world, 30);
  Statistics::RegisterGame(rules::DrawMode::Single, false, 95, 10, 0, 5, 0);
  Open();
  EXPECT_EQ(Panel(0)._totalGamesText->GetText(), "1");
  EXPECT_EQ(Panel(0)._totalTimeText->GetText(), "00:01:35");
}

}  // namespace
