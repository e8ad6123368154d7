// The window as a desktop player meets it, through the platform's own event path:
// synthetic SDL window events are pushed on SDL's queue and pumped as the loop does.
// Sent to the background mid-deal, the game pauses as a phone app does; the stored window
// size and full-screen state come back at the next start.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#include "app/Game.h"
#include "engine/platform/Application.h"
#include "engine/store/SettingsStore.h"
#include "flow/results/PlayerResult.h"
#include "flow/states/GameStates.h"
#include "flow/states/SingleplayerGameplayState.h"
#include "settings/WindowSettings.h"
#include "table/Deal.h"
#include "tests/support/TestEnvironment.h"
#include "ui/framework/ScreenNames.h"
#include "ui/framework/UIController.h"
#include "ui/framework/UIMasterCanvas.h"

namespace {

namespace names = ui::ScreenNames;

// A failed ASSERT leaves only this helper, and the calling test runs on. SDL_PushEvent returns 1
// when the event was queued, 0 when a filter dropped it and a negative value on error.
void PushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

class Booted {
 public:
  // gtest's ASSERT macros cannot be used in a constructor, so the outcome of Boot is kept in
  // booted. Each test must check it before using the game.
  explicit Booted(const std::filesystem::path& data, bool headless = true) {
    // The last argument 0 keeps a driver the environment already names.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    app::GameOptions o;
    o.date = "2027-03-10 12:00:00";
    o.headless = headless;
    o.audio = false;
    o.dataDir = data;
    o.seed = 4;
    game = std::make_unique<app::Game>(o);
    booted = game->Boot();
  }
  void Frames(int n) { game->App().StepFrames(n); }
  // PumpEvents only takes what is on SDL's queue; the two frames after it let the game act on it
  // and show the result.
  void Pump() {
    game->App().PumpEvents();
    Frames(2);
  }
  flow::SingleplayerGameplayState& Gameplay() {
    return *game->States().GetGameState<flow::SingleplayerGameplayState>();
  }
  // A popup that Find does not return counts as not shown, so this can be asked before the first
  // pause.
  bool PauseShown() {
    auto* canvas = game->UI().Layer(ui::UILayer::Popups)->Find(names::kPause);
    return canvas && canvas->IsUp();
  }
  // Into a deal and on until it is laid out and the clock runs.
  bool StartDeal() {
    if (!game->Call("state", {flow::SingleplayerGameplayState::kName})) return false;
    // The state change is not done when Call returns, so this polls for up to 600 frames. GetDeal
    // is tested before AllowInput is read through it, and a deal that never opens gives false
    // instead of a hang.
    for (int i = 0; i < 600; ++i) {
      if (!Gameplay().PauseActive() && Gameplay().GetDeal() && Gameplay().GetDeal()->AllowInput) return true;
      Frames(1);
    }
    return false;
  }
  float Clock() { return Gameplay().Result()->Time(); }

  std::unique_ptr<app::Game> game;
  bool booted = false;
};

struct AwayCase {
  const char* name;
  std::vector<Uint8> events;
  // Whether the events must open the pause popup; it also decides if the clock is expected to
  // stand or to run.
  bool pauses;
};
void PrintTo(const AwayCase& c, std::ostream* os) { *os << c.name; }

class SentAway : public ::testing::TestWithParam<AwayCase> {};

TEST_P(SentAway, MidDealThePausePopupOpensAndTheClockStops) {
  testsupport::TempDir dir;
  Booted b(dir / "data");
  ASSERT_TRUE(b.booted);
  ASSERT_TRUE(b.StartDeal());
  // All events are queued before the one Pump, with no frame between them. LostAndBackInOneFrame
  // depends on this: the focus is already back when the next frame runs, and the pause must still
  // open.
  for (Uint8 e : GetParam().events) PushWindowEvent(e);
  b.Pump();
  EXPECT_EQ(b.PauseShown(), GetParam().pauses);
  EXPECT_EQ(b.Gameplay().PauseActive(), GetParam().pauses);
  // The clock is compared with itself 120 frames later: equal when paused, greater when not. The
  // second half shows that the clock does move in that time, so the first cannot pass on a dead
  // clock.
  const float before = b.Clock();
  b.Frames(120);
  if (GetParam().pauses) {
    EXPECT_FLOAT_EQ(b.Clock(), before);
    // Coming back is not a resume: the popup waits for the player, as on a phone.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    b.Pump();
    EXPECT_TRUE(b.PauseShown());
  } else {
    EXPECT_GT(b.Clock(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Window, SentAway,
    ::testing::Values(AwayCase{"FocusLost", {SDL_WINDOWEVENT_FOCUS_LOST}, true},
                      AwayCase{"Minimised", {SDL_WINDOWEVENT_MINIMIZED}, true},
                      AwayCase{"TabHidden", {SDL_WINDOWEVENT_HIDDEN}, true},
                      AwayCase{"FocusLostThenMinimisedOpensOnePopup",
                               {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}, true},
                      AwayCase{"LostAndBackInOneFrame", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, true},
                      AwayCase{"ExposedOrMovedOnly", {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_MOVED}, false},
                      AwayCase{"FocusGainedOnly", {SDL_WINDOWEVENT_FOCUS_GAINED}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowBehaviour, ACardInTheHandPausesOnceItIsPutBack) {
  testsupport::TempDir dir;
  Booted b(dir / "data");
  ASSERT_TRUE(b.booted);
  ASSERT_TRUE(b.StartDeal());
  table::Deal& deal = *b.Gameplay().GetDeal();
  // The card is picked up through the deal itself, without pointer input, so the test does not
  // depend on where the cards lie.
  deal.RegisterCurrentDragged({deal.Cards().back()}, false);
  ASSERT_TRUE(deal.DragCard);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  b.Pump();
  EXPECT_FALSE(b.PauseShown()) << "the pause waits while a card is held";
  deal.BackDraggedSet(false);
  // The focus is never given back here, so the pause that opens comes from the earlier loss. It
  // may take some frames after the card is let go, up to 120.
  for (int i = 0; i < 120 && !b.PauseShown(); ++i) b.Frames(1);
  EXPECT_TRUE(b.PauseShown());
  EXPECT_TRUE(b.Gameplay().PauseActive());
}

TEST(WindowBehaviour, TheBackgroundSignalIsRaisedOncePerChange) {
  testsupport::TempDir dir;
  Booted b(dir / "data");
  ASSERT_TRUE(b.booted);
  std::vector<bool> raised;
  auto sub = b.game->App().OnBackground.Subscribe([&](bool away) { raised.push_back(away); });
  for (Uint8 e : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN,
                  SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_SHOWN})
    PushWindowEvent(e);
  b.Pump();
  // Three events say away and three say back, yet each group raises the signal once: the first of
  // a group changes the state and the other two find it already set.
  EXPECT_EQ(raised, (std::vector<bool>{true, false}));
  EXPECT_FALSE(b.game->App().InBackground());
}

TEST(WindowBehaviour, AwayFromTheMenuNothingOpensAndTheNextDealRunsItsClock) {
  testsupport::TempDir dir;
  Booted b(dir / "data");
  ASSERT_TRUE(b.booted);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  b.Pump();
  EXPECT_FALSE(b.PauseShown());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  b.Pump();
  // Loss and return at the menu must leave nothing behind: StartDeal succeeds only if no pause is
  // active, and the clock must then run.
  ASSERT_TRUE(b.StartDeal());
  const float before = b.Clock();
  b.Frames(60);
  EXPECT_GT(b.Clock(), before);
}

// ---- a real window (SDL's dummy video driver): full screen, size, stored state ----

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The driver has to be named before the test program starts. A skip in SetUp also keeps the
    // test body from running.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
  }
  void PushKey(SDL_Keycode sym, Uint16 mod, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  testsupport::TempDir dir_;
};

TEST_F(RealWindow, F11AndAltEnterToggleFullScreenAndTheChoiceIsStored) {
  Booted b(dir_ / "data", false);
  ASSERT_TRUE(b.booted);
  // A window was asked for, but the game can still come up headless, and then there is no full
  // screen to test.
  if (b.game->App().IsHeadless()) GTEST_SKIP() << "no window could open";
  engine::Application& app = b.game->App();
  ASSERT_FALSE(app.IsFullscreen());
  // Reads through the running game's own store, so it sees the choice without the file being
  // opened again.
  settings::WindowSettings stored(b.game->Store());
  struct Keys : engine::IInputSink {
    int returns = 0;
    // Counts every Return event, press or release alike. That is why the plain Return further down
    // is pushed without its release: with it the count could be 2.
    void OnKey(const engine::KeyEvent& k) override { returns += k.key == engine::Key::Return; }
  } keys;
  app.Input().Add(&keys);
  PushKey(SDLK_F11, KMOD_NONE);
  PushKey(SDLK_F11, KMOD_NONE, false);
  b.Pump();
  EXPECT_TRUE(app.IsFullscreen());
  EXPECT_TRUE(stored.Fullscreen());
  PushKey(SDLK_RETURN, KMOD_LALT);
  PushKey(SDLK_RETURN, KMOD_LALT, false);
  b.Pump();
  EXPECT_FALSE(app.IsFullscreen());
  EXPECT_FALSE(stored.Fullscreen());
  EXPECT_EQ(keys.returns, 0) << "Alt+Enter must not press the focused button";
  PushKey(SDLK_RETURN, KMOD_NONE);
  b.Pump();
  EXPECT_EQ(keys.returns, 1);
  // keys is destroyed before b, so it must be taken out while it still exists, or the game would
  // keep a dangling pointer as it closes.
  app.Input().Remove(&keys);
}

// The inner block closes the first game before the second opens the same data folder, as a real
// restart would.
TEST_F(RealWindow, ResizedTheLayoutFollowsAndTheSizeComesBackAtTheNextStart) {
  {
    Booted b(dir_ / "data", false);
    ASSERT_TRUE(b.booted);
    if (b.game->App().IsHeadless()) GTEST_SKIP() << "no window could open";
    const engine::Vec2 wide = b.game->World().CanvasSize();
    EXPECT_NEAR(wide.x / wide.y, 1280.0f / 720.0f, 0.01f);
    b.game->App().SetWindowSize(900, 700);
    b.Pump();
    EXPECT_EQ(b.game->App().WindowedWidth(), 900);
    const engine::Vec2 squarer = b.game->World().CanvasSize();
    EXPECT_NEAR(squarer.x / squarer.y, 900.0f / 700.0f, 0.01f) << "the canvas takes the window's shape";
    // The game is closed in full screen on purpose: the size stored must stay the windowed 900 x
    // 700 and not become that of the full screen.
    PushKey(SDLK_F11, KMOD_NONE);
    b.Pump();
    ASSERT_TRUE(b.game->App().IsFullscreen());
  }
  Booted again(dir_ / "data", false);
  ASSERT_TRUE(again.booted);
  EXPECT_TRUE(again.game->App().IsFullscreen());
  // Leaving full screen brings out the windowed size, which is what the two checks below compare.
  again.game->App().SetFullscreen(false);
  again.Pump();
  EXPECT_EQ(again.game->App().WindowedWidth(), 900);
  EXPECT_EQ(again.game->App().WindowedHeight(), 700);
}

// ---- the stored values, read back with their bounds ----

struct StoredSizeCase {
  const char* name;
  int width, height;
  // Whether the pair is accepted. If not, both sides must read as 0, even the one within bounds:
  // 319 x 600 gives 0 x 0, not 0 x 600.
  bool kept;
};
void PrintTo(const StoredSizeCase& c, std::ostream* os) { *os << c.name; }

class StoredWindowSize : public ::testing::TestWithParam<StoredSizeCase> {};

TEST_P(StoredWindowSize, OutOfBoundsReadsAsNoneAndKeepsTheFile) {
  testsupport::TempDir dir;
  // No game is booted: the values go straight into a store, as if an earlier run had left them
  // there.
  auto store = engine::SqliteSettingsStore::Open(dir / "settings.db");
  ASSERT_TRUE(store);
  store->SetInt("WindowWidthKey", GetParam().width);
  store->SetInt("WindowHeightKey", GetParam().height);
  settings::WindowSettings w(*store);
  const auto size = w.StoredSize();
  EXPECT_EQ(size.width, GetParam().kept ? GetParam().width : 0);
  EXPECT_EQ(size.height, GetParam().kept ? GetParam().height : 0);
  EXPECT_EQ(store->GetInt("WindowWidthKey", -1), GetParam().width) << "a refused value is not overwritten";
}

// 320 x 240 is still accepted while a width of 319 is refused, which pins the lower bound of the
// width exactly. The height of 5000 only shows that an upper bound lies somewhere below it.
INSTANTIATE_TEST_SUITE_P(Bounds, StoredWindowSize,
                         ::testing::Values(StoredSizeCase{"Typical", 1600, 900, true},
                                           StoredSizeCase{"Smallest", 320, 240, true},
                                           StoredSizeCase{"TooNarrow", 319, 600, false},
                                           StoredSizeCase{"Negative", -5, 600, false},
                                           StoredSizeCase{"TooTall", 1280, 5000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
