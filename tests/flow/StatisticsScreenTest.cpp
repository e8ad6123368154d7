/*
 * Drives the statistics screen from stored numbers to the text on its labels. The fixture
 * registers settings over an in-memory store and the translation service in a world, then builds
 * the screen. The tests write games through Statistics, open the screen and step frames until its
 * texts and tabs have settled. Panel 0 shows the one-card draw mode and panel 1 the three-card
 * mode, with one of the two visible at a time. A small table covers the time format by itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/l10n/LocalizationService.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "flow/screens/StatisticsViewController.h"
#include "flow/statistics/Statistics.h"
#include "settings/GameSettings.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestEnvironment.h"
#include "ui/framework/ScreenNames.h"

using testsupport::StepFrames;

using namespace flow;

namespace {

struct DurationCase {
  int seconds;
  const char* text;
};
// GoogleTest finds this by argument lookup and prints the seconds in a failure message instead of
// the raw bytes of the struct.
void PrintTo(const DurationCase& c, std::ostream* os) { *os << c.seconds << " s"; }
class DurationFormatTest : public ::testing::TestWithParam<DurationCase> {};
TEST_P(DurationFormatTest, HoursMinutesSecondsWithoutDays) {
  EXPECT_EQ(FormatHoursMinutesSeconds(GetParam().seconds), GetParam().text);
}
// 3725 s is 1 h, 2 min and 5 s. 90061 s is one day plus 3661 s, and the day is dropped, which
// leaves 01:01:01. A negative duration reads as zero. Test names may not contain a minus sign, so
// -4 becomes "s0Negative", which also keeps it apart from the "s0" of the zero case.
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
  std::shared_ptr<engine::LocalizationService> l10n = std::make_shared<engine::LocalizationService>();

  void SetUp() override {
    // The settings are a member of the fixture, so the shared pointer gets a deleter that does
    // nothing. With the default one the world would delete an object it does not own.
    world.Register(std::shared_ptr<settings::GameSettings>(&settings, [](auto*) {}));
    l10n->LoadDirectory(testsupport::SourceDir() / "assets/i18n");
    l10n->SetCurrentLanguage("English");
    world.Register(l10n);
    screen = &BuildStatisticsScreen(ui);
  }
  MiniDrawStatistic& Panel(int i) { return screen->View->_views[static_cast<std::size_t>(i)]; }
  // The 30 frames let the opening transition finish before a test reads labels or visibility.
  void Open() {
    ui.ShowOverPopup(ui::ScreenNames::kStatistics);
    StepFrames(world, 30);
  }
};

// Without a win the stored record holds the extreme int values as best time and best score. The
// screen has to turn these into 00:00:00 and 0 instead of printing them.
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
  // The arguments after the mode are win, seconds, score, undos, moves and hints. The two hints
  // are why the wins without hint stay at 0 below.
  Statistics::RegisterGame(rules::DrawMode::Triple, true, 3725, 900, 0, 120, 2);
  Open();
  // The other mode's panel must not pick up the win.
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
  // The hidden panel is also fully transparent, not just flagged as not shown.
  EXPECT_EQ(Panel(0).View.View->alpha, 0.0f);
  // Pressing the tab that is already open must leave its panel visible, not toggle it off.
  screen->View->HandleThreeDrawButton();
  EXPECT_TRUE(Panel(1).View.IsShown());
  screen->HandleBackButton();
  // Closing takes frames too, so the canvas is checked after the transition.
  StepFrames(world, 30);
  EXPECT_FALSE(screen->Canvas()->IsUp());
}

// Every caption, tab and button comes from the translation tables and follows the
// language; a stored negative counter shows as 0, like a fresh one.
TEST_F(StatisticsScreen, CaptionsFollowTheLanguageAndNegativeCountersShowZero) {
  ASSERT_TRUE(l10n->SetCurrentLanguage("German"));
  // Written straight into the store, because registering games could not produce a negative count.
  store.SetInt("Single_wins", -4);
  Open();
  std::vector<engine::Text*> labels;
  // Collects the text components below the screen object, so a caption is found wherever it sits
  // in the layout.
  screen->gameObject().GetComponentsInChildren(labels);
  std::vector<std::string> shown;
  for (engine::Text* t : labels) shown.push_back(t->GetText());
  for (const char* key : {"stats.title", "stats.draw_one", "stats.draw_three", "stats.total_games", "stats.wins",
                          "stats.best_time", "stats.best_score", "stats.wins_without_undo",
                          "stats.wins_without_hint", "stats.total_time", "stats.longest_streak",
                          "stats.average_moves", "common.back"}) {
    const std::string german = l10n->Translate(key);
    EXPECT_NE(std::find(shown.begin(), shown.end(), german), shown.end()) << key << " (" << german << ")";
  }
  // Guards against a fixed English title left beside the translated one.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "Statistics"), 0) << "no English left";
  EXPECT_EQ(Panel(0)._winText->GetText(), "0");

  // Here the language changes while the screen is open. Two frames are stepped and the title must
  // have followed without a reopen.
  ASSERT_TRUE(l10n->SetCurrentLanguage("Japanese"));
  StepFrames(world, 2);
  EXPECT_EQ(screen->gameObject().FindDescendant("Title")->GetComponent<engine::Text>()->GetText(),
            l10n->Translate("stats.title"));
}

TEST_F(StatisticsScreen, ReopeningRefreshesTheNumbers) {
  Open();
  screen->HandleBackButton();
  StepFrames(world, 30);
  // The game is registered while the screen is closed, so the new numbers can appear only if
  // opening reads them again and does not show what was filled in the first time. The 95 s become
  // 00:01:35.
  Statistics::RegisterGame(rules::DrawMode::Single, false, 95, 10, 0, 5, 0);
  Open();
  EXPECT_EQ(Panel(0)._totalGamesText->GetText(), "1");
  EXPECT_EQ(Panel(0)._totalTimeText->GetText(), "00:01:35");
}

}  // namespace
