/*
 * Tests the options controllers one by one on small screens wired by hand, without the shipped
 * layouts or any translation service, so captions show their keys. OptionsRun stands for one run
 * of the game over a settings store; two runs over one database imitate a restart. Tests call the
 * controllers' handlers directly and step a fixed number of frames at 60 a second, which lets them
 * look into the middle of a slide or fade. Further down, links are tried against a recording
 * browser and the system browser against a small script, and the last test covers the button
 * disabler.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/platform/Browser.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Selectable.h"
#include "settings/DealSettings.h"
#include "settings/GameSettings.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestEnvironment.h"
#include "ui/framework/ScreenNames.h"
#include "ui/framework/UIController.h"
#include "ui/options/ButtonDisabler.h"
#include "ui/options/HowToPlayViewController.h"
#include "ui/options/OpenURL.h"
#include "ui/options/OptionsViewController.h"

using testsupport::StepFrames;

namespace {

// The knob's place when a switch is on. Off is the same vector negated, so the tests compare with
// kKnob and -kKnob.
constexpr engine::Vec2 kKnob{40, 0};

// One run of the game over a settings store: the shared settings, a silent mixer wired
// as at start-up, and the "Options" popup with its four switches.
struct OptionsRun {
  // The order matters: the mixer is set before LoadSounds so that the stored levels reach the
  // audio object, and the settings are registered before the popup is built.
  explicit OptionsRun(engine::ISettingsStore& s) : store(s) {
    settings->SetMixer([this](std::string_view p, float db) { audio.SetVolumeDb(p, db); });
    settings->LoadSounds();
    deal->Load();
    world.Register(settings);
    world.Register(deal);

    auto& canvas = ui.CreateCanvas(ui::UILayer::Popups, ui::ScreenNames::kOptions);
    engine::GameObject& root = canvas.gameObject();
    options = &root.AddComponent<ui::OptionsViewController>();
    options->_uiController = &ui;
    options->_sideSwitch = &AddSwitch<ui::SideSwitch>(root, "Side", "options.side_right", "options.side_left");
    options->_drawSwitch = &AddSwitch<ui::DrawSwitch>(root, "Draw", "options.draw_three", "options.draw_one");
    options->_musicSwitch = &AddSwitch<ui::MusicSwitch>(root, "Music", "ui_on", "ui_off");
    options->_sfxSwitch = &AddSwitch<ui::SfxSwitch>(root, "Sfx", "ui_on", "ui_off");
    // Starts out active like any new child; opening the popup is expected to hide it.
    options->_debugGroup = root.CreateChild("Debug");
    engine::GameObject* linkRow = root.CreateChild("LinkRow");
    // The row is 640 wide and the link inside it 200, so the widening test can tell the two sizes
    // apart.
    linkRow->rect().sizeDelta = {640, 80};
    options->_privacyLink = linkRow->CreateChild("PrivacyLink");
    options->_privacyLink->rect().sizeDelta = {200, 60};
    // Comes after the controller's fields are filled in, as the controller works with them once
    // the popup is shown.
    ui.Register(canvas);
    // Empty canvases are enough for the navigation tests, which only ask whether a screen is up.
    // Each name must be known to ScreenNames::Find, because the layer is read from the entry it
    // returns.
    for (const char* name : {ui::ScreenNames::kStatistics, ui::ScreenNames::kHowToPlay,
                             ui::ScreenNames::kPrivacyPolicy, ui::ScreenNames::kId}) {
      const auto* e = ui::ScreenNames::Find(name);
      ui.Register(ui.CreateCanvas(e->layer, name));
    }
  }

  // Builds one switch with the parts its controller moves and writes to: a knob and a caption. The
  // on and off texts are translation keys, and with no service registered they appear unchanged.
  template <class S>
  S& AddSwitch(engine::GameObject& root, const std::string& name, std::string on, std::string off) {
    engine::GameObject* obj = root.CreateChild(name);
    S& s = obj->AddComponent<S>();
    s._handler = obj->CreateChild("Knob");
    s._text = &obj->CreateChild("Caption")->AddComponent<engine::Text>();
    s._handlerEnabledPosition = kKnob;
    s._enabledText = std::move(on);
    s._disabledText = std::move(off);
    return s;
  }

  void Open() {
    ui.ShowPopup(ui::ScreenNames::kOptions);
    // Two frames bring the popup up without waiting for its transition; tests that need the end of
    // it step further themselves.
    StepFrames(world, 2);
  }
  bool Shown(const char* name) const {
    // Find is not callable on a const world, hence the cast; nothing is changed through it.
    engine::GameObject* o = const_cast<engine::World&>(world).Find(name);
    return o && o->ActiveSelf();
  }
  static engine::Vec2 Knob(const ui::UISwitch& s) { return s._handler->rect().anchoredPosition; }

  // Only borrowed, so a test can put a second run over the same database. It must outlive the run
  // and stay declared above settings and deal, which are initialised from it.
  engine::ISettingsStore& store;
  engine::World world;
  engine::Audio audio;
  std::shared_ptr<settings::GameSettings> settings = std::make_shared<settings::GameSettings>(store);
  std::shared_ptr<settings::SingleplayerDealSettings> deal = std::make_shared<settings::SingleplayerDealSettings>(store);
  ui::UIController ui{world};
  // Owned by the canvas object in the world, so it is valid only as long as the world is.
  ui::OptionsViewController* options;
};

// An empty store must yield the defaults. Sound is stored as mute flags, so the music and effects
// switches are on when their flags are not set.
TEST(OptionsSwitches, ANewPlayerSeesSideOnDrawOffAndSoundOn) {
  engine::MemorySettingsStore store;
  OptionsRun run(store);
  run.Open();
  EXPECT_TRUE(run.options->_sideSwitch->IsOn());
  EXPECT_FALSE(run.options->_drawSwitch->IsOn());
  EXPECT_TRUE(run.options->_musicSwitch->IsOn());
  EXPECT_TRUE(run.options->_sfxSwitch->IsOn());
  EXPECT_EQ(OptionsRun::Knob(*run.options->_sideSwitch), kKnob);
  EXPECT_EQ(OptionsRun::Knob(*run.options->_drawSwitch), -kKnob);
  EXPECT_EQ(*run.audio.VolumeDb(engine::Audio::kMasterVolume), 0.0f);
  EXPECT_FALSE(run.options->_debugGroup->ActiveSelf());
}

// ---- Each switch handler: stores its setting, then slides its switch.

struct HandlerCase {
  // Names the test and also picks the switch in SwitchOf, so the two have to agree.
  std::string label;
  void (ui::OptionsViewController::*handler)();
  std::string key;
  // The value after one press on a new store. Side starts on and goes to 0, Draw starts off and
  // goes to 1, and for Music and Sfx switching off means storing 1, since the keys hold mute
  // flags.
  int storedAfter;
};
void PrintTo(const HandlerCase& c, std::ostream* os) { *os << c.label; }

class OptionsHandlers : public ::testing::TestWithParam<HandlerCase> {};

// Any label other than the first three gives the effects switch, so a new case needs a line of its
// own.
ui::UISwitch* SwitchOf(ui::OptionsViewController& o, const std::string& label) {
  if (label == "Side") return o._sideSwitch;
  if (label == "Draw") return o._drawSwitch;
  if (label == "Music") return o._musicSwitch;
  return o._sfxSwitch;
}

// Separates the two effects of a press: the stored value and IsOn change within the handler call,
// while the knob needs 15 frames to get to the other side.
TEST_P(OptionsHandlers, StoreAtOnceAndSlideTheKnobOverAQuarterSecond) {
  const HandlerCase& c = GetParam();
  engine::MemorySettingsStore store;
  OptionsRun run(store);
  run.Open();
  ui::UISwitch* sw = SwitchOf(*run.options, c.label);
  bool before = sw->IsOn();
  engine::Vec2 start = OptionsRun::Knob(*sw);

  (run.options->*c.handler)();
  // With -1 as the default, a key that was never written cannot be mistaken for a stored 0.
  EXPECT_EQ(store.GetInt(c.key, -1), c.storedAfter) << "not stored at once";
  EXPECT_EQ(sw->IsOn(), !before);

  StepFrames(run.world, 7);
  // After 7 of 15 frames the knob must have left its start and not yet be at the far end, which
  // rules out both a late start and a jump.
  engine::Vec2 mid = OptionsRun::Knob(*sw);
  EXPECT_NE(mid, start);
  EXPECT_NE(mid, -start) << "the knob jumped instead of sliding";
  StepFrames(run.world, 8);  // 15 frames = 0.25 s
  EXPECT_EQ(OptionsRun::Knob(*sw), -start);
}

INSTANTIATE_TEST_SUITE_P(Table, OptionsHandlers,
                         ::testing::Values(HandlerCase{"Side", &ui::OptionsViewController::HandleSideButton,
                                                       "SIDE_KEY", 0},
                                           HandlerCase{"Draw", &ui::OptionsViewController::HandleDrawButton,
                                                       "DRAW_KEY", 1},
                                           HandlerCase{"Music", &ui::OptionsViewController::HandleMusicButton,
                                                       "MusicMuteKey", 1},
                                           HandlerCase{"Sfx", &ui::OptionsViewController::HandleSfxButton,
                                                       "SoundMuteKey", 1}),
                         [](const auto& param_info) { return param_info.param.label; });

// The inner scope ends the first run and closes its database before the second opens the same
// file, so everything checked afterwards has come from disk.
TEST(OptionsSwitches, StateAndMixerLevelsSurviveARestart) {
  testsupport::TempDir dir;
  {
    auto store = engine::SqliteSettingsStore::Open(dir / "settings.db");
    ASSERT_TRUE(store);
    OptionsRun run(*store);
    run.Open();
    run.options->HandleMusicButton();
    run.options->HandleDrawButton();
    run.options->HandleSideButton();
    EXPECT_EQ(*run.audio.VolumeDb(engine::Audio::kMusicVolume), -80.0f) << "music not silenced at once";
    // Muting the music must leave the effects channel alone.
    EXPECT_EQ(*run.audio.VolumeDb(engine::Audio::kSfxVolume), 0.0f) << "effects followed the music";
  }
  auto store = engine::SqliteSettingsStore::Open(dir / "settings.db");
  ASSERT_TRUE(store);
  OptionsRun run(*store);
  // Read before the popup is opened, so these levels come from loading the settings at start-up
  // and not from the switches.
  EXPECT_EQ(*run.audio.VolumeDb(engine::Audio::kMusicVolume), -80.0f);
  EXPECT_EQ(*run.audio.VolumeDb(engine::Audio::kSfxVolume), 0.0f);
  EXPECT_EQ(*run.audio.VolumeDb(engine::Audio::kMasterVolume), 0.0f);
  run.Open();
  EXPECT_FALSE(run.options->_musicSwitch->IsOn());
  EXPECT_TRUE(run.options->_sfxSwitch->IsOn());
  EXPECT_TRUE(run.options->_drawSwitch->IsOn());
  EXPECT_FALSE(run.options->_sideSwitch->IsOn());
  // Open steps only two frames and a slide takes 15, so the knob can be at its end only if it was
  // placed there directly.
  EXPECT_EQ(OptionsRun::Knob(*run.options->_musicSwitch), -kKnob) << "placed at once on opening";
  EXPECT_EQ(run.options->_drawSwitch->_text->GetText(), "options.draw_three");
}

// The switches live on while the popup is closed and still hold their old state. Opening has to
// read the settings again and place the knob without a slide.
TEST(OptionsSwitches, ReopeningForcesTheStoredStateEvenIfChangedElsewhere) {
  engine::MemorySettingsStore store;
  OptionsRun run(store);
  run.Open();
  run.options->HandleBackButton();
  StepFrames(run.world, 30);
  // Changes the setting without the switch being told.
  run.settings->SetMuteSfx(true);  // the pause popup's switch, for one
  run.Open();
  EXPECT_FALSE(run.options->_sfxSwitch->IsOn());
  EXPECT_EQ(OptionsRun::Knob(*run.options->_sfxSwitch), -kKnob);
}

// ---- Navigation.

TEST(OptionsNavigation, ButtonsOpenTheirScreens) {
  struct Nav {
    void (ui::OptionsViewController::*handler)();
    const char* screen;
  };
  for (Nav n : {Nav{&ui::OptionsViewController::HandleStatisticButton, ui::ScreenNames::kStatistics},
                Nav{&ui::OptionsViewController::HandleHowToPlayButton, ui::ScreenNames::kHowToPlay},
                Nav{&ui::OptionsViewController::HandlePrivacyButton, ui::ScreenNames::kPrivacyPolicy}}) {
    // A new run for each screen, so that one opened by the previous case cannot satisfy the check.
    engine::MemorySettingsStore store;
    OptionsRun run(store);
    run.Open();
    (run.options->*n.handler)();
    StepFrames(run.world, 2);
    EXPECT_TRUE(run.Shown(n.screen)) << n.screen;
    EXPECT_TRUE(run.Shown(ui::ScreenNames::kOptions)) << "the options stay below " << n.screen;
  }
}

TEST(OptionsNavigation, IdPopupIsInitialisedFromTheSettingsAndBackCloses) {
  engine::MemorySettingsStore store;
  OptionsRun run(store);
  std::vector<std::string> inits;
  // Stands in for whatever prepares the id popup and records the name of the canvas it is handed;
  // exactly one call with the id screen is expected.
  run.options->_initIdPopup = [&](ui::UICanvas* c) { inits.push_back(c->CanvasName()); };
  run.Open();
  run.options->HandleIdButton();
  EXPECT_EQ(inits, std::vector<std::string>{ui::ScreenNames::kId});
  run.options->HandleLogo();
  run.options->HandleBackButton();
  StepFrames(run.world, 30);
  EXPECT_FALSE(run.Shown(ui::ScreenNames::kOptions));
}

TEST(OptionsNavigation, PrivacyLinkIsWidenedToItsParentWhenThePopupComesIn) {
  engine::MemorySettingsStore store;
  OptionsRun run(store);
  run.Open();
  StepFrames(run.world, 30);
  // The link was created 200 wide, so 640 shows that it took over the width of its row.
  EXPECT_FLOAT_EQ(run.options->_privacyLink->Size().x, 640.0f);
}

// ---- How to play.

struct HowToPlayRig {
  HowToPlayRig() {
    auto& canvas = ui.CreateCanvas(ui::UILayer::OverPopups, ui::ScreenNames::kHowToPlay);
    c = &canvas.gameObject().AddComponent<ui::HowToPlayViewController>();
    c->_uiController = &ui;
    // Both pages are bare canvas groups, since the tests look only at alpha and interactable.
    c->_rulesContent = &canvas.gameObject().CreateChild("Rules")->AddComponent<engine::CanvasGroup>();
    c->_pointsContent = &canvas.gameObject().CreateChild("Points")->AddComponent<engine::CanvasGroup>();
    // Notes each time the points view is prepared and with which entry, so a repeated preparation
    // shows up as a second number.
    c->_pointsInfoView = [this](int entry) { pointsInits.push_back(entry); };
    ui.Register(canvas);
  }
  void Open() {
    ui.ShowOverPopup(ui::ScreenNames::kHowToPlay);
    StepFrames(world, 2);
  }
  engine::World world;
  ui::UIController ui{world};
  ui::HowToPlayViewController* c;
  std::vector<int> pointsInits;
};

// Follows the fade by frame count. At 9 of 18 both pages are at one half, at 17 the new page still
// refuses input, and at 18 the fade is complete and the page becomes interactive.
TEST(OptionsHowToPlay, CrossFadesToPointsOverPointThreeSecondsAndBecomesInteractiveAtTheEnd) {
  HowToPlayRig r;
  r.Open();
  r.c->HandlePointsButton();
  // Both pages are locked from the first moment of the fade, so no click can reach either of them
  // while they overlap.
  EXPECT_FALSE(r.c->_pointsContent->interactable);
  EXPECT_FALSE(r.c->_rulesContent->interactable);
  EXPECT_EQ(r.pointsInits, std::vector<int>{0});
  StepFrames(r.world, 9);
  EXPECT_NEAR(r.c->_pointsContent->alpha, 0.5f, 0.02f) << "the fade is linear";
  EXPECT_NEAR(r.c->_rulesContent->alpha, 0.5f, 0.02f);
  StepFrames(r.world, 8);
  EXPECT_FALSE(r.c->_pointsContent->interactable);
  StepFrames(r.world, 1);  // 18 frames = 0.3 s
  EXPECT_EQ(r.c->_pointsContent->alpha, 1.0f);
  EXPECT_EQ(r.c->_rulesContent->alpha, 0.0f);
  EXPECT_TRUE(r.c->_pointsContent->interactable);
  EXPECT_FALSE(r.c->_rulesContent->interactable);

  // The way back takes the same 18 frames and hands interaction back to the rules page.
  r.c->HandleRulesButton();
  StepFrames(r.world, 18);
  EXPECT_EQ(r.c->_rulesContent->alpha, 1.0f);
  EXPECT_TRUE(r.c->_rulesContent->interactable);
}

TEST(OptionsHowToPlay, PressingPointsTwiceFadesOnceAndRulesFromRulesDoesNothing) {
  HowToPlayRig r;
  r.Open();
  // The rules page is already open, so nothing may fade and it must stay interactive.
  r.c->HandleRulesButton();
  EXPECT_EQ(r.c->_rulesContent->alpha, 1.0f);
  EXPECT_TRUE(r.c->_rulesContent->interactable);
  r.c->HandlePointsButton();
  StepFrames(r.world, 9);
  float mid = r.c->_pointsContent->alpha;
  r.c->HandlePointsButton();  // would restart the fade from 0
  EXPECT_EQ(r.c->_pointsContent->alpha, mid);
  // The ignored press must not prepare the points view a second time either.
  EXPECT_EQ(r.pointsInits.size(), 1u);
}

TEST(OptionsHowToPlay, AlwaysOpensOnAnInteractiveRulesPage) {
  HowToPlayRig r;
  r.Open();
  r.c->HandlePointsButton();
  // Only 5 of the 18 frames have passed, so both pages are half faded and locked when the popup
  // closes.
  StepFrames(r.world, 5);  // closed in the middle of the fade
  r.c->HandleBackButton();
  StepFrames(r.world, 30);
  r.Open();
  EXPECT_EQ(r.c->_rulesContent->alpha, 1.0f);
  EXPECT_TRUE(r.c->_rulesContent->interactable);
  EXPECT_EQ(r.c->_pointsContent->alpha, 0.0f);
  EXPECT_FALSE(r.c->_pointsContent->interactable);
  // Longer than the 13 frames the interrupted fade had left, so one that was still running would
  // show itself by now.
  StepFrames(r.world, 30);
  EXPECT_EQ(r.c->_rulesContent->alpha, 1.0f) << "a stale fade went on after reopening";
}

// ---- Links.

struct UrlCase {
  std::string label;
  std::string url;
  // Used for both OpenLink's return value and the number of addresses the browser gets, 1 or 0.
  bool opened;
};
void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.label; }
class OptionsLinks : public ::testing::TestWithParam<UrlCase> {};

TEST_P(OptionsLinks, OnlyWebAddressesReachTheBrowser) {
  engine::World world;
  engine::RecordingBrowser browser;
  auto& link = world.CreateObject("Link")->AddComponent<ui::OpenURL>(GetParam().url, &browser);
  engine::LogCapture log;
  EXPECT_EQ(link.OpenLink(), GetParam().opened);
  EXPECT_EQ(browser.Opened.size(), GetParam().opened ? 1u : 0u);
  if (GetParam().url.empty()) {
    EXPECT_TRUE(log.Contains("URL link is empty!"));
  }
  // A refusal must leave a line in the log, whatever the reason for it.
  if (!GetParam().opened) {
    EXPECT_FALSE(log.Records().empty()) << "refused without a line";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OptionsLinks,
    ::testing::Values(UrlCase{"Https", "https://example.org/privacy?lang=en#top", true},
                      UrlCase{"HttpUpperCaseScheme", "HTTP://example.org", true},
                      UrlCase{"Empty", "", false}, UrlCase{"Javascript", "javascript:alert(1)", false},
                      UrlCase{"File", "file:///etc/passwd", false}, UrlCase{"Option", "--help", false},
                      UrlCase{"NoHost", "https://", false}, UrlCase{"PortOnly", "https://:80/x", false},
                      UrlCase{"Space", "https://example.org/a b", false},
                      UrlCase{"Newline", "https://example.org/\n--new-window", false}),
    [](const auto& param_info) { return param_info.param.label; });

// No browser is passed to the component, so it turns to the world. The same link fails first and
// works once a browser is registered, which shows that the lookup happens at each opening and not
// when the component is added.
TEST(OptionsLinksBrowser, TheWorldsBrowserIsUsedAndAMissingOneIsReported) {
  engine::World world;
  auto& link = world.CreateObject("Link")->AddComponent<ui::OpenURL>("https://example.org");
  engine::LogCapture log;
  EXPECT_FALSE(link.OpenLink());
  EXPECT_TRUE(log.Contains("no browser"));
  auto browser = std::make_shared<engine::RecordingBrowser>();
  world.Register<engine::IBrowser>(browser);
  EXPECT_TRUE(link.OpenLink());
  EXPECT_EQ(browser->Opened, std::vector<std::string>{"https://example.org"});
}

// The address contains $( ) and a semicolon, which a shell would act on. It must reach the opener
// unchanged and as a single argument.
TEST(OptionsLinksBrowser, SystemBrowserStartsTheOpenerWithoutAShell) {
  testsupport::TempDir dir;
  // A stand-in opener that writes its arguments, so nothing opens on the test machine.
  std::filesystem::path opener = dir / "opener.sh";
  std::filesystem::path out = dir / "args.txt";
  {
    std::ofstream f(opener);
    // printf repeats its format for each argument, so the script writes one line per argument and
    // the number of lines gives the number of arguments.
    f << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << out.string() << "'\n";
  }
  // The script has to be executable before the browser can start it as a program.
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  engine::SystemBrowser browser(false, opener.string());
  ASSERT_TRUE(browser.Open("https://example.org/?q=$(touch%20x);rm"));
  // Open does not wait for the program it starts, so the output is polled for, 200 times 10 ms or
  // about two seconds at most.
  for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i) usleep(10'000);
  // The redirection creates the file before printf has written to it, so its existence alone does
  // not mean that the content is there.
  usleep(20'000);
  std::ifstream in(out);
  std::string line, all;
  int lines = 0;
  while (std::getline(in, line)) {
    // Keeps only the last line read, which is the whole output when the count is 1 as expected.
    all = line;
    ++lines;
  }
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(all, "https://example.org/?q=$(touch%20x);rm") << "the address was not passed as one argument";
  // An opener that cannot be started must be reported as false by Open itself.
  EXPECT_FALSE(engine::SystemBrowser(false, (dir / "missing").string()).Open("https://example.org"));
}

// ---- Button disabler.

TEST(OptionsButtonDisabler, SetsInteractableThenRunsTheMatchingActions) {
  // The order is the point: each action notes the button's state at the moment it runs, so
  // "disable:off" shows that the button had already been switched off. Each call must run only the
  // actions of its own direction.
  engine::World world;
  engine::GameObject* obj = world.CreateObject("Undo");
  auto& button = obj->AddComponent<engine::Button>();
  auto& d = obj->AddComponent<ui::ButtonDisabler>();
  std::vector<std::string> ran;
  d._onEnable.Add([&] { ran.push_back(std::string("enable:") + (button.Interactable() ? "on" : "off")); });
  d._onDisable.Add([&] { ran.push_back(std::string("disable:") + (button.Interactable() ? "on" : "off")); });
  d.SetEnable(false);
  d.SetEnable(true);
  EXPECT_EQ(ran, (std::vector<std::string>{"disable:off", "enable:on"}));
}

}  // namespace
