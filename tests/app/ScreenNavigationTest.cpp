// Keyboard navigation on the game's own screens, as the game builds them: each popup is
// shown the way the game shows it and walked with arrow keys through the real input
// stream; the focus must land where the eye expects, and every button must be reachable.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "economy/daily/DailyRewardManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/ImageIO.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "tests/support/TestEnvironment.h"
#include "ui/framework/ScreenFocus.h"
#include "ui/framework/UIButton.h"
#include "ui/framework/UIController.h"

namespace {

struct NavCase {
  const char* label;
  ui::UILayer layer;
  const char* screen;
  const char* keys;     // space separated engine key names
  const char* focused;  // the selected object's name after them
};
void PrintTo(const NavCase& c, std::ostream* os) { *os << c.label; }

// One game booted for a whole suite; each case shows its screen afresh.
class RealGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    dir_ = std::make_unique<testsupport::TempDir>();
    app::GameOptions o;
    // A fixed noon: a walk that starts before midnight would meet the next day's reward.
    o.date = "2027-03-10 12:00:00";
    o.headless = true;
    o.audio = false;
    o.dataDir = *dir_ / "data";
    // The versus tile is open whatever this machine's network.
    std::filesystem::create_directories(o.dataDir);
    std::ofstream(o.dataDir / "developer.json") << R"({"network": "online"})";
    o.seed = 5;
    game_ = std::make_unique<app::Game>(o);
    ASSERT_TRUE(game_->Boot());
    // Today's reward taken: the menu's calendar stays shut unless a case shows it.
    auto& daily = economy::DailyRewardManager::Instance();
    daily.SetLastDailyRewardClaimDate(daily.Today());
    game_->App().StepFrames(90);
  }
  static void TearDownTestSuite() {
    game_.reset();
    dir_.reset();
  }

  static engine::EventSystem& Events() { return *engine::EventSystem::ForWorld(game_->World()); }
  static std::string Selected() {
    engine::GameObject* s = Events().CurrentSelectedGameObject();
    return s ? s->Name() : "";
  }
  static void Settle() {
    for (int i = 0; i < 600 && game_->UI().IsTransitioning(); ++i) game_->App().StepFrames(1);
    game_->App().StepFrames(2);
  }
  // Only the one screen up above the layers below it, the player on keys.
  static void ShowAlone(ui::UILayer layer, const char* screen) {
    ui::UIController& ui = game_->UI();
    for (int l = static_cast<int>(ui::UILayer::Popups); l < ui::kLayerCount; ++l)
      if (l != static_cast<int>(layer)) ui.HideLayer(static_cast<ui::UILayer>(l));
    Settle();
    Events().SetNavigatingByKeys(true);
    ASSERT_NE(ui.ShowOn(layer, screen, ui::ShowCanvasMode::SingleSync), nullptr) << screen;
    Settle();
  }
  static void Press(const std::string& key) {
    auto k = engine::KeyFromName(key);
    ASSERT_TRUE(k) << key;
    game_->App().TapKey(*k);
    game_->App().StepFrames(2);
  }

  static std::unique_ptr<testsupport::TempDir> dir_;
  static std::unique_ptr<app::Game> game_;
};
std::unique_ptr<testsupport::TempDir> RealGame::dir_;
std::unique_ptr<app::Game> RealGame::game_;

class ScreenNavigation : public RealGame, public ::testing::WithParamInterface<NavCase> {};

TEST_P(ScreenNavigation, ArrowsLandOnTheButtonInThatDirection) {
  const NavCase& c = GetParam();
  ShowAlone(c.layer, c.screen);
  std::istringstream keys(c.keys);
  std::vector<std::string> path{Selected()};
  for (std::string k; keys >> k;) {
    Press(k);
    path.push_back(Selected());
  }
  std::string walked;
  for (auto& p : path) walked += p + " > ";
  EXPECT_EQ(path.back(), c.focused) << walked;
}

using ui::UILayer;
INSTANTIATE_TEST_SUITE_P(
    EndToEnd, ScreenNavigation,
    ::testing::Values(
        NavCase{"PauseStartsOnResume", UILayer::Popups, "Pause", "", "pause.resumeButton"},
        // Under the wide button lies the row of two: Down must stop there, not skip it.
        NavCase{"PauseDownFromResumeReachesTheRowOfTwo", UILayer::Popups, "Pause", "Down", "pause.restartButton"},
        NavCase{"PauseMainMenuBesideNewDeal", UILayer::Popups, "Pause", "Down Right", "pause.homeButton"},
        NavCase{"PauseUpFromMainMenuBackToResume", UILayer::Popups, "Pause", "Down Right Up", "pause.resumeButton"},
        NavCase{"PauseDownFromNewDealToTheSwitchUnderIt", UILayer::Popups, "Pause", "Down Down", "options.soundButton"},
        NavCase{"PauseLeftOnTheSwitches", UILayer::Popups, "Pause", "Down Down Left", "options.musicButton"},
        NavCase{"PauseLinksUnderTheSwitches", UILayer::Popups, "Pause", "Down Down Left Down",
                "options.statisticsButton"},
        NavCase{"PauseRightAlongTheLinks", UILayer::Popups, "Pause", "Down Down Left Down Right",
                "options.how_to_playButton"},
        NavCase{"PauseProfileAtTheEndOfTheLinks", UILayer::Popups, "Pause", "Down Down Left Down Right Right",
                "options.profileButton"},
        NavCase{"PauseUpFromTheLinksStraightUp", UILayer::Popups, "Pause", "Down Down Left Down Right Up",
                "options.soundButton"},
        NavCase{"OptionsStartsOnMusic", UILayer::Popups, "Options", "", "options.musicSwitch"},
        NavCase{"OptionsUpTheSwitches", UILayer::Popups, "Options", "Up Up Up", "options.sideSwitch"},
        NavCase{"OptionsBackAboveTheSwitches", UILayer::Popups, "Options", "Up Up Up Up", "common.backButton"},
        NavCase{"OptionsDownToTheRightColumn", UILayer::Popups, "Options", "Down", "options.soundSwitch"},
        NavCase{"OptionsReadAloudUnderTheSound", UILayer::Popups, "Options", "Down Down", "options.read_aloudSwitch"},
        NavCase{"OptionsUnderTheSwitchesTheLanguageArrow", UILayer::Popups, "Options", "Down Down Down",
                "NextLanguageButton"},
        NavCase{"OptionsLanguageArrowsSideBySide", UILayer::Popups, "Options", "Down Down Down Left",
                "PreviousLanguageButton"},
        // The left arrow stands over "Your profile".
        NavCase{"OptionsUnderTheLanguageTheButtons", UILayer::Popups, "Options", "Down Down Down Left Down",
                "options.profileButton"},
        NavCase{"OptionsDownTheLeftColumn", UILayer::Popups, "Options", "Down Down Down Left Down Left Down",
                "options.how_to_playButton"},
        NavCase{"OptionsTheLinkAlongTheBottom", UILayer::Popups, "Options", "Down Down Down Left Down Down Down",
                "privacy.policy_linkButton"},
        NavCase{"OptionsProfileBesideTheStatistics", UILayer::Popups, "Options", "Down Down Down Left Down Left Right",
                "options.profileButton"},
        NavCase{"IdStartsOnTheFirstFlag", UILayer::ExtraPopups, "Id", "", "Flag0Button"},
        NavCase{"IdRightAlongTheFlags", UILayer::ExtraPopups, "Id", "Right Right", "Flag2Button"},
        NavCase{"IdDownTheFlagsToPlay", UILayer::ExtraPopups, "Id", "Down Down Down Down Down", "PlayButton"},
        NavCase{"IdUpFromTheFlagsToTheName", UILayer::ExtraPopups, "Id", "Right Right Right Right Right Right Right Right Up",
                "RandomNameButton"},
        // Single player, then versus; the back button above it. The backdrop that closes
        // the popup is no neighbour.
        NavCase{"PlayChoiceRightToVersus", UILayer::Popups, "PlayChoice", "Right", "playchoice.versusTile"},
        NavCase{"PlayChoiceUpFromVersusToBack", UILayer::Popups, "PlayChoice", "Right Up", "BackButton"},
        NavCase{"PointsInfoStartsOnTheWayOn", UILayer::OverPopups, "PointsInfo", "", "ArrowRight"},
        NavCase{"PlayChoiceNeverOntoTheBackdrop", UILayer::Popups, "PlayChoice", "Right Down Left",
                "playchoice.singleTile"},
        NavCase{"HowToPlayTabs", UILayer::OverPopups, "HowToPlay", "Up Right", "howto.points_tabButton"},
        NavCase{"HowToPlayBackUnderTheTabs", UILayer::OverPopups, "HowToPlay", "Up Right Down", "common.backButton"},
        NavCase{"AutoSolveBothAnswers", UILayer::Screens, "AutoSolveOption", "Left Right", "autosolve.yesButton"},
        NavCase{"AreYouSureBothAnswers", UILayer::OverPopups, "AreYouSure", "Left Right", "areyousure.yesButton"},
        NavCase{"PrivacyFirstPageBothAnswers", UILayer::OverPopups, "PrivacyPolicy", "Left", "privacy.page0.noButton"},
        NavCase{"PrivacyFirstPageNothingAbove", UILayer::OverPopups, "PrivacyPolicy", "Up", "privacy.page0.yesButton"},
        NavCase{"DailyRewardsTakenStartsOnClose", UILayer::Popups, "DailyRewards", "", "CloseButton"}),
    [](const auto& info) { return std::string(info.param.label); });

// A tap on a popup lets the selection go; Escape and pad B still close the popup.
struct CancelCase {
  const char* label;
  ui::UILayer layer;
  const char* screen;
  const char* tapped;  // a button whose press changes nothing lasting
  bool pad;
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.label; }

class CancelAfterATap : public RealGame, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelAfterATap, ClosesThePopup) {
  const CancelCase& c = GetParam();
  ShowAlone(c.layer, c.screen);
  ui::UICanvas* canvas = game_->UI().Layer(c.layer)->Find(c.screen);
  ASSERT_NE(canvas, nullptr);
  engine::GameObject* button = canvas->gameObject().FindDescendant(c.tapped);
  ASSERT_NE(button, nullptr) << c.tapped;
  // Pressed twice: whatever it toggles is back as it was.
  for (int i = 0; i < 2; ++i) {
    game_->App().InjectPointer({engine::PointerEvent::Type::Down, button->WorldPosition(), 0});
    game_->App().InjectPointer({engine::PointerEvent::Type::Up, button->WorldPosition(), 0});
    game_->App().StepFrames(40);
  }
  ASSERT_EQ(Selected(), "");
  ASSERT_TRUE(canvas->IsUp());
  if (c.pad) {
    game_->App().InjectGamepadButton({engine::GamepadButton::B, true, 0});
    game_->App().StepFrames(1);
    game_->App().InjectGamepadButton({engine::GamepadButton::B, false, 0});
  } else {
    game_->App().TapKey(engine::Key::Escape);
  }
  Settle();
  EXPECT_FALSE(canvas->IsUp());
}

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, CancelAfterATap,
    ::testing::Values(CancelCase{"OptionsEscape", UILayer::Popups, "Options", "options.sideSwitch", false},
                      CancelCase{"OptionsPadB", UILayer::Popups, "Options", "options.soundSwitch", true},
                      CancelCase{"HowToPlayEscape", UILayer::OverPopups, "HowToPlay", "howto.points_tabButton", false}),
    [](const auto& info) { return std::string(info.param.label); });

// What lies under a popup does not show through it: the statistics over the options
// look the same, inside their panel, as the statistics alone over the menu.
class EndToEndPopupLook : public RealGame {
 protected:
  static engine::PixelImage Shot(const std::string& name) {
    std::filesystem::path file = *dir_ / (name + ".png");
    EXPECT_TRUE(game_->App().Screenshot(file));
    std::filesystem::create_directories(testsupport::BinaryDir() / "screens/app");
    std::filesystem::copy_file(file, testsupport::BinaryDir() / "screens/app" / ("PopupLook_" + name + ".png"),
                               std::filesystem::copy_options::overwrite_existing);
    auto image = engine::LoadImageFile(file);
    return image ? *image : engine::PixelImage{};
  }
};

TEST_F(EndToEndPopupLook, APopupOverAnotherHidesItBehindItsPanel) {
  ShowAlone(ui::UILayer::OverPopups, "Statistics");
  const engine::PixelImage alone = Shot("StatisticsAlone");
  ShowAlone(ui::UILayer::Popups, "Options");
  game_->UI().ShowOverPopup("Statistics");
  Settle();
  const engine::PixelImage over = Shot("StatisticsOverOptions");
  ASSERT_EQ(alone.width, over.width);
  ASSERT_GT(alone.width, 0);
  // Well inside the statistics panel (1300 x 900 canvas units, centred).
  const float k = static_cast<float>(alone.width) / 1920.0f;
  int differing = 0, total = 0;
  for (int y = static_cast<int>((540 - 380) * k); y < static_cast<int>((540 + 380) * k); ++y)
    for (int x = static_cast<int>((960 - 580) * k); x < static_cast<int>((960 + 580) * k); ++x) {
      std::size_t i = (static_cast<std::size_t>(y) * alone.width + x) * 4;
      ++total;
      for (int ch = 0; ch < 3; ++ch)
        if (std::abs(alone.rgba[i + ch] - over.rgba[i + ch]) > 1) {
          ++differing;
          break;
        }
    }
  EXPECT_EQ(differing, 0) << "of " << total << " pixels";
}

// On and off differ by the track's colour, not only by the knob's side.
TEST_F(EndToEndPopupLook, SwitchTracksShowTheirState) {
  ShowAlone(ui::UILayer::Popups, "Options");
  ui::UICanvas* options = game_->UI().Layer(ui::UILayer::Popups)->Find("Options");
  auto track = [&](const char* name) {
    engine::GameObject* o = options->gameObject().FindDescendant(name);
    EXPECT_NE(o, nullptr) << name;
    auto* image = o ? o->GetComponent<engine::Image>() : nullptr;
    return image ? image->color : engine::Color{};
  };
  // A new player: right hand on, draw three off, winnable deals only off, music on.
  const engine::Color on = track("options.sideSwitch"), off = track("options.drawSwitch");
  EXPECT_NE(on, off);
  EXPECT_EQ(track("options.musicSwitch"), on);
  EXPECT_EQ(track("options.winnableSwitch"), off);
  // Up from the music switch to the winnable switch, turned on and off by keys and stored.
  Press("Up");
  ASSERT_EQ(Selected(), "options.winnableSwitch");
  Press("Return");
  game_->App().StepFrames(30);
  EXPECT_EQ(track("options.winnableSwitch"), on);
  EXPECT_EQ(game_->Store().GetInt("WINNABLE_ONLY_KEY", -1), 1);
  Press("Return");
  game_->App().StepFrames(30);
  EXPECT_EQ(track("options.winnableSwitch"), off);
  EXPECT_EQ(game_->Store().GetInt("WINNABLE_ONLY_KEY", -1), 0);
  // On up to the draw switch, and it is turned on by keys.
  Press("Up");
  ASSERT_EQ(Selected(), "options.drawSwitch");
  Press("Return");
  game_->App().StepFrames(30);
  EXPECT_EQ(track("options.drawSwitch"), on);
  Press("Return");
  game_->App().StepFrames(30);
  EXPECT_EQ(track("options.drawSwitch"), off);
}

// From where a screen puts the focus, the arrows reach every button it offers.
struct ReachCase {
  ui::UILayer layer;
  const char* screen;
};
void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.screen; }

class ScreenReach : public RealGame, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ScreenReach, EveryButtonIsReachedByArrows) {
  const ReachCase& c = GetParam();
  ShowAlone(c.layer, c.screen);
  ui::UICanvas* canvas = game_->UI().Layer(c.layer)->Find(c.screen);
  ASSERT_NE(canvas, nullptr);
  std::vector<engine::Selectable*> all;
  canvas->gameObject().GetComponentsInChildren(all, false);
  std::set<std::string> wanted;
  for (engine::Selectable* s : all)
    if (s->IsActiveAndEnabled() && s->IsInteractable() && s->gameObject().GetComponent<ui::UIButton>())
      wanted.insert(s->gameObject().Name());
  ASSERT_FALSE(wanted.empty()) << c.screen << " offers no button";
  engine::GameObject* start = Events().CurrentSelectedGameObject();
  ASSERT_NE(start, nullptr) << "no focus on " << c.screen;
  std::vector<engine::Selectable*> todo{start->GetComponent<engine::Selectable>()};
  std::set<engine::Selectable*> seen{todo.front()};
  while (!todo.empty()) {
    engine::Selectable* s = todo.back();
    todo.pop_back();
    for (engine::Selectable* n : {s->FindSelectableOnUp(), s->FindSelectableOnDown(), s->FindSelectableOnLeft(),
                                  s->FindSelectableOnRight()})
      if (n && seen.insert(n).second) todo.push_back(n);
  }
  for (engine::Selectable* s : seen) wanted.erase(s->gameObject().Name());
  EXPECT_TRUE(wanted.empty()) << "out of reach on " << c.screen << ": " << *wanted.begin();
}

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, ScreenReach,
    ::testing::Values(ReachCase{UILayer::Screens, "Menu"}, ReachCase{UILayer::Popups, "PlayChoice"},
                      ReachCase{UILayer::Popups, "Pause"}, ReachCase{UILayer::Popups, "Options"},
                      ReachCase{UILayer::OverPopups, "Statistics"}, ReachCase{UILayer::OverPopups, "HowToPlay"},
                      ReachCase{UILayer::OverPopups, "PrivacyPolicy"}, ReachCase{UILayer::OverPopups, "AreYouSure"},
                      ReachCase{UILayer::Screens, "NoMoves"}, ReachCase{UILayer::Screens, "AutoSolveOption"},
                      ReachCase{UILayer::Screens, "Shop"}, ReachCase{UILayer::Screens, "GameSummary"},
                      ReachCase{UILayer::Screens, "SingleplayerWin"}, ReachCase{UILayer::Screens, "SingleplayerLose"},
                      ReachCase{UILayer::Popups, "DailyRewards"},
                      ReachCase{UILayer::OverPopups, "PointsInfo"}),
    [](const auto& info) { return std::string(info.param.screen); });

}  // namespace
