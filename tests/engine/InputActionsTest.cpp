/*
 * Feeds key, gamepad and stick events into InputActions and checks what it reports for named
 * actions and axes. Events update held state at once and also collect presses for the current
 * frame; EndFrame drops the collected presses but leaves held inputs held. Queries therefore come
 * after the events and before EndFrame, except where a test checks what survives it. The later
 * tests cover the bindings behind this mapping: JSON text is parsed, unusable documents fall back
 * to built-in defaults with a log line, and a partial document changes only the actions it names.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/input/InputActions.h"
#include "tests/support/TestEnvironment.h"

namespace engine {
namespace {

// The fields are positional: key, down, auto-repeat, one flag left false here, then ctrl.
KeyEvent KeyDown(Key k, bool ctrl = false) { return KeyEvent{k, true, false, false, ctrl}; }
KeyEvent KeyUp(Key k, bool ctrl = false) { return KeyEvent{k, false, false, false, ctrl}; }

struct PressCase {
  const char* name;
  // Chooses which fields count: key and ctrl when false, button and device when true. The rows
  // leave the unused ones empty.
  bool pad;
  Key key;
  bool ctrl;
  GamepadButton button;
  int device;                         // gamepad slot
  std::vector<std::string> expected;  // actions down for player `player`
  int player;
};
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class DefaultBindingPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(DefaultBindingPress, TriggersExactlyTheBoundActions) {
  const auto& c = GetParam();
  InputActions actions;
  if (c.pad)
    actions.OnGamepadButton(GamepadButtonEvent{c.button, true, c.device});
  else
    actions.OnKey(KeyDown(c.key, c.ctrl));
  // Walks each player and each button name, not just the expected ones, so an action that fires in
  // addition, or for the wrong player, fails too.
  for (int player = 0; player < InputActions::kPlayerCount; ++player) {
    for (const char* name : InputActions::kButtonNames) {
      // An empty expected list makes this false for both name and player, which is how rows say
      // that nothing may fire. The find compares text, since the list holds std::string.
      bool want = player == c.player &&
                  std::find(c.expected.begin(), c.expected.end(), name) != c.expected.end();
      EXPECT_EQ(actions.ButtonDown(name, player), want) << name << " player " << player;
    }
  }
}

// Keyboard rows expect player 0. For pads the slot picks the player: slot 0 gives player 0, slot 1
// gives player 1, and slot 2 reaches nobody. Z is bound only together with ctrl, so it has a row
// for each case.
INSTANTIATE_TEST_SUITE_P(
    Defaults, DefaultBindingPress,
    ::testing::Values(
        PressCase{"Enter", false, Key::Return, false, {}, 0, {"UISubmit"}, 0},
        PressCase{"Space", false, Key::Space, false, {}, 0, {"UISubmit"}, 0},
        PressCase{"EscapeCancelsAndPauses", false, Key::Escape, false, {}, 0, {"UICancel", "Pause"}, 0},
        PressCase{"Backspace", false, Key::Backspace, false, {}, 0, {"UICancel"}, 0},
        PressCase{"U", false, Key::U, false, {}, 0, {"Undo"}, 0},
        PressCase{"CtrlZ", false, Key::Z, true, {}, 0, {"Undo"}, 0},
        PressCase{"ZAloneIsNothing", false, Key::Z, false, {}, 0, {}, 0},
        PressCase{"H", false, Key::H, false, {}, 0, {"Hint"}, 0},
        PressCase{"P", false, Key::P, false, {}, 0, {"Pause"}, 0},
        PressCase{"N", false, Key::N, false, {}, 0, {"NextCard"}, 0},
        PressCase{"Tab", false, Key::Tab, false, {}, 0, {"NextCard"}, 0},
        PressCase{"M", false, Key::M, false, {}, 0, {"AutoMove"}, 0},
        PressCase{"ArrowIsNoButton", false, Key::Left, false, {}, 0, {}, 0},
        PressCase{"PadA", true, {}, false, GamepadButton::A, 0, {"UISubmit"}, 0},
        PressCase{"PadB", true, {}, false, GamepadButton::B, 0, {"UICancel"}, 0},
        PressCase{"PadX", true, {}, false, GamepadButton::X, 0, {"AutoMove"}, 0},
        PressCase{"PadY", true, {}, false, GamepadButton::Y, 0, {"Hint"}, 0},
        PressCase{"PadLB", true, {}, false, GamepadButton::LeftShoulder, 0, {"Undo"}, 0},
        PressCase{"PadRB", true, {}, false, GamepadButton::RightShoulder, 0, {"NextCard"}, 0},
        PressCase{"PadStart", true, {}, false, GamepadButton::Start, 0, {"Pause"}, 0},
        PressCase{"SecondPadIsPlayerOne", true, {}, false, GamepadButton::LeftShoulder, 1, {"Undo"}, 1},
        PressCase{"ThirdPadIsNobody", true, {}, false, GamepadButton::A, 2, {}, 0}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(InputActionsFrames, DownOnlyInTheFirstFrameHeldUntilReleased) {
  InputActions a;
  a.OnKey(KeyDown(Key::H));
  EXPECT_TRUE(a.ButtonDown("Hint"));
  EXPECT_TRUE(a.Button("Hint"));
  // From here the two queries differ: the press belonged to the finished frame, while the key is
  // still down.
  a.EndFrame();
  EXPECT_FALSE(a.ButtonDown("Hint"));
  EXPECT_TRUE(a.Button("Hint"));
  a.OnKey(KeyEvent{Key::H, true, true});  // auto-repeat is no new press
  EXPECT_FALSE(a.ButtonDown("Hint"));
  a.OnKey(KeyUp(Key::H));
  EXPECT_FALSE(a.Button("Hint"));
  a.EndFrame();
  // The key-up above ended the hold, so this counts as a new press, unlike the repeat event.
  a.OnKey(KeyDown(Key::H));
  EXPECT_TRUE(a.ButtonDown("Hint"));
}

TEST(InputActionsFrames, TapWithinOneFrameStillCountsAsDown) {
  InputActions a;
  a.OnGamepadButton(GamepadButtonEvent{GamepadButton::A, true, 0});
  a.OnGamepadButton(GamepadButtonEvent{GamepadButton::A, false, 0});
  // The press is remembered for the frame while Button follows the current state, so a tap shorter
  // than a frame reads as down but not held.
  EXPECT_TRUE(a.ButtonDown("UISubmit"));
  EXPECT_FALSE(a.Button("UISubmit"));
}

// Presses counted from the events between two steps, whatever is still held at the step.
struct PushCase {
  const char* name;
  std::function<void(InputActions&)> feed;  // the events of one frame
  std::vector<std::string> pushes;          // "UIVertical-1" …, in order
  int submits;
};
void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class OneFramePushes : public ::testing::TestWithParam<PushCase> {};

TEST_P(OneFramePushes, AreCountedFromTheEvents) {
  InputActions actions;
  GetParam().feed(actions);
  std::vector<std::string> got;
  // The sign is joined to the axis name, so one vector comparison checks axis, direction and
  // order; a push down becomes "UIVertical-1".
  for (const auto& p : actions.AxisPresses(0)) got.push_back(p.axis + (p.direction > 0 ? "+1" : "-1"));
  EXPECT_EQ(got, GetParam().pushes);
  EXPECT_EQ(actions.ButtonPresses("UISubmit", 0), GetParam().submits);
  // ButtonDown must agree with the count: true for one press or more, false for zero.
  EXPECT_EQ(actions.ButtonDown("UISubmit", 0), GetParam().submits > 0);
  // Ending the frame must empty both counts, or the next step would act on the same push again.
  actions.EndFrame();
  EXPECT_TRUE(actions.AxisPresses(0).empty());
  EXPECT_EQ(actions.ButtonPresses("UISubmit", 0), 0);
}

// Leaves the key up again, so a push reported afterwards can only come from the recorded events
// and not from held state.
void Tap(InputActions& a, Key k) {
  a.OnKey(KeyDown(k));
  a.OnKey(KeyUp(k));
}
// Uses slot 0, which feeds player 0, the player the push test reads.
void TapPad(InputActions& a, GamepadButton b) {
  a.OnGamepadButton({b, true, 0});
  a.OnGamepadButton({b, false, 0});
}

// Pushes are counted on the change from rest to pushed. Two taps give two, because the key is
// released in between; a repeat event or a stick moving further out gives no second one. Stick
// down arrives as a positive LeftY but is reported as negative UIVertical.
INSTANTIATE_TEST_SUITE_P(
    Events, OneFramePushes,
    ::testing::Values(
        PushCase{"ArrowTappedInsideTheFrame", [](InputActions& a) { Tap(a, Key::Down); }, {"UIVertical-1"}, 0},
        PushCase{"TwoTapsMoveTwice", [](InputActions& a) { Tap(a, Key::Right), Tap(a, Key::Right); },
                 {"UIHorizontal+1", "UIHorizontal+1"}, 0},
        PushCase{"InTheOrderTyped", [](InputActions& a) { Tap(a, Key::Up), Tap(a, Key::A), Tap(a, Key::S); },
                 {"UIVertical+1", "UIHorizontal-1", "UIVertical-1"}, 0},
        PushCase{"KeyRepeatIsNoNewPush",
                 [](InputActions& a) {
                   a.OnKey(KeyDown(Key::Left));
                   a.OnKey(KeyEvent{Key::Left, true, true});
                 },
                 {"UIHorizontal-1"}, 0},
        PushCase{"PadCrossTapped", [](InputActions& a) { TapPad(a, GamepadButton::DPadUp); }, {"UIVertical+1"}, 0},
        PushCase{"StickFlickedOutAndBack",
                 [](InputActions& a) {
                   // Out to 0.9 and back to 0 within one frame must give one push, although the
                   // stick is at rest again when the test reads it.
                   a.OnGamepadAxis({GamepadAxisEvent::Axis::LeftX, 0.3f, 0});
                   a.OnGamepadAxis({GamepadAxisEvent::Axis::LeftX, 0.9f, 0});
                   a.OnGamepadAxis({GamepadAxisEvent::Axis::LeftX, 0.0f, 0});
                 },
                 {"UIHorizontal+1"}, 0},
        PushCase{"StickDownIsNegativeVertical",
                 [](InputActions& a) { a.OnGamepadAxis({GamepadAxisEvent::Axis::LeftY, 1.0f, 0}); },
                 {"UIVertical-1"}, 0},
        PushCase{"StickHeldOutIsOnePush",
                 [](InputActions& a) {
                   // Both readings lie out on the same side with no return between them, so -0.7
                   // makes the push and -0.9 adds nothing.
                   a.OnGamepadAxis({GamepadAxisEvent::Axis::LeftX, -0.7f, 0});
                   a.OnGamepadAxis({GamepadAxisEvent::Axis::LeftX, -0.9f, 0});
                 },
                 {"UIHorizontal-1"}, 0},
        PushCase{"SubmitTappedTwice", [](InputActions& a) { Tap(a, Key::Return), Tap(a, Key::Space); }, {}, 2},
        PushCase{"SubmitOnBothDevicesHeldTogetherIsOne",
                 [](InputActions& a) {
                   // Return already holds UISubmit when the pad button arrives, so the count stays
                   // 1. In the row above, Return is released before Space goes down, which gives
                   // 2.
                   a.OnKey(KeyDown(Key::Return));
                   a.OnGamepadButton({GamepadButton::A, true, 0});
                 },
                 {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputActionsFrames, TwoInputsOnOneActionHoldUntilBothRelease) {
  InputActions a;
  a.OnKey(KeyDown(Key::Return));
  a.EndFrame();
  a.OnGamepadButton(GamepadButtonEvent{GamepadButton::A, true, 0});
  EXPECT_FALSE(a.ButtonDown("UISubmit"));  // already held: no second press
  // One of the two holders goes; the pad button still keeps the action held until its own release.
  a.OnKey(KeyUp(Key::Return));
  EXPECT_TRUE(a.Button("UISubmit"));
  a.OnGamepadButton(GamepadButtonEvent{GamepadButton::A, false, 0});
  EXPECT_FALSE(a.Button("UISubmit"));
}

TEST(InputActionsFrames, CtrlLetGoFirstStillReleasesUndo) {
  InputActions a;
  a.OnKey(KeyDown(Key::Z, true));
  EXPECT_TRUE(a.Button("Undo"));
  // The release arrives without ctrl, though the binding needs ctrl to press. If releases were
  // matched on the modifier as presses are, Undo would stay held for good.
  a.OnKey(KeyUp(Key::Z, false));
  EXPECT_FALSE(a.Button("Undo"));
}

TEST(InputActionsFrames, ReleaseAllDropsHeldKeysAndSticks) {
  InputActions a;
  a.OnKey(KeyDown(Key::P));
  a.OnKey(KeyDown(Key::Left));
  // Pulls against the Left key on purpose: if only one of the two were dropped, the axis would
  // read 0.9 or -1 instead of 0.
  a.OnGamepadAxis(GamepadAxisEvent{GamepadAxisEvent::Axis::LeftX, 0.9f, 0});
  a.OnReleaseAll();
  EXPECT_FALSE(a.Button("Pause"));
  EXPECT_EQ(a.Axis("UIHorizontal"), 0.0f);
  // Clears the first press of Pause, so the ButtonDown below can only come from the new key event.
  // No key-up for P is sent in between; OnReleaseAll alone must have ended the hold.
  a.EndFrame();
  a.OnKey(KeyDown(Key::P));  // the key works again after focus comes back
  EXPECT_TRUE(a.ButtonDown("Pause"));
}

TEST(InputActionsFrames, UnknownNamesAndPlayersAreFalse) {
  InputActions a;
  // With Return held, UISubmit is down for player 0, so the false answers below come from the name
  // or player asked for and not from a lack of input.
  a.OnKey(KeyDown(Key::Return));
  EXPECT_FALSE(a.ButtonDown("Jump"));
  EXPECT_FALSE(a.ButtonDown("UISubmit", 2));
  EXPECT_FALSE(a.ButtonDown("UISubmit", -1));
  EXPECT_EQ(a.Axis("Nope"), 0.0f);
  EXPECT_FALSE(a.ButtonDown("UISubmit", 1));  // the keyboard belongs to player 0
}

struct AxisCase {
  const char* name;
  std::vector<KeyEvent> keys;
  std::vector<GamepadButtonEvent> pads;
  std::vector<GamepadAxisEvent> sticks;
  // Read for player 0, since the test passes no player.
  const char* axis;
  float expected;
};
void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class AxisValue : public ::testing::TestWithParam<AxisCase> {};

TEST_P(AxisValue, RawValueFromKeysPadAndStick) {
  const auto& c = GetParam();
  InputActions a;
  // Events go in by kind, keys then pad buttons then sticks, whatever order a row has in mind;
  // only the order within one list can be chosen.
  for (const auto& k : c.keys) a.OnKey(k);
  for (const auto& p : c.pads) a.OnGamepadButton(p);
  for (const auto& s : c.sticks) a.OnGamepadAxis(s);
  EXPECT_FLOAT_EQ(a.Axis(c.axis), c.expected);
}

using A = GamepadAxisEvent::Axis;
// Keys and the pad cross give -1, 0 or 1, and opposite keys cancel. A stick reading of 0.2 falls
// in the dead zone and gives 0, while -0.6 passes through unscaled and 7.0 is clamped to 1. LeftY
// is flipped, so -0.8 reads as 0.8 upwards. Key and stick are not added: Right with a stick at
// -0.5 gives 1, not 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, AxisValue,
    ::testing::Values(
        AxisCase{"Rest", {}, {}, {}, "UIHorizontal", 0},
        AxisCase{"LeftArrow", {KeyDown(Key::Left)}, {}, {}, "UIHorizontal", -1},
        AxisCase{"D", {KeyDown(Key::D)}, {}, {}, "UIHorizontal", 1},
        AxisCase{"BothCancel", {KeyDown(Key::Left), KeyDown(Key::Right)}, {}, {}, "UIHorizontal", 0},
        AxisCase{"ReleasedKey", {KeyDown(Key::Left), KeyUp(Key::Left)}, {}, {}, "UIHorizontal", 0},
        AxisCase{"UpIsPositive", {KeyDown(Key::W)}, {}, {}, "UIVertical", 1},
        AxisCase{"DPadRight", {}, {{GamepadButton::DPadRight, true, 0}}, {}, "UIHorizontal", 1},
        AxisCase{"DPadDown", {}, {{GamepadButton::DPadDown, true, 0}}, {}, "UIVertical", -1},
        AxisCase{"StickInDeadZone", {}, {}, {{A::LeftX, 0.2f, 0}}, "UIHorizontal", 0},
        AxisCase{"StickRawValue", {}, {}, {{A::LeftX, -0.6f, 0}}, "UIHorizontal", -0.6f},
        AxisCase{"StickUpIsPositive", {}, {}, {{A::LeftY, -0.8f, 0}}, "UIVertical", 0.8f},
        AxisCase{"StickOutOfRangeClamps", {}, {}, {{A::LeftX, 7.0f, 0}}, "UIHorizontal", 1},
        AxisCase{"KeyBeatsWeakerStick", {KeyDown(Key::Right)}, {}, {{A::LeftX, -0.5f, 0}}, "UIHorizontal", 1},
        AxisCase{"OtherPlayersStick", {}, {}, {{A::LeftX, 0.9f, 1}}, "UIHorizontal", 0}),
    [](const auto& tc) { return std::string(tc.param.name); });

struct MalformedCase {
  const char* name;
  const char* doc;
};
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedBindings : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedBindings, FileFallsBackToDefaultsWithALogLine) {
  testsupport::TempDir dir;
  auto file = dir / "bindings.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // LoadOrDefaults opens the file.
  std::ofstream(file) << GetParam().doc;
  EXPECT_FALSE(InputBindings::Parse(GetParam().doc));
  // Capturing starts after the direct Parse call, so the line expected below has to come from
  // LoadOrDefaults.
  LogCapture log;
  InputActions a(InputBindings::LoadOrDefaults(file));
  EXPECT_TRUE(log.Contains("is malformed, using the built-in bindings")) << log.Dump();
  // Return triggering UISubmit shows that the fallback left working bindings and not an empty set.
  a.OnKey(KeyDown(Key::Return));
  EXPECT_TRUE(a.ButtonDown("UISubmit"));
}

// The first document is not JSON at all. The others parse as JSON but have the wrong type at some
// level: the root, the buttons table, one action, the players list or one player. Any of these
// rejects the whole document.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedBindings,
    ::testing::Values(MalformedCase{"NotJson", "{ buttons: "}, MalformedCase{"Array", "[1, 2]"},
                      MalformedCase{"ButtonsNotObject", R"({"buttons": 5})"},
                      MalformedCase{"ActionNotObject", R"({"buttons": {"UISubmit": "Return"}})"},
                      MalformedCase{"PlayersNotList", R"({"players": {"keyboard": true}})"},
                      MalformedCase{"PlayerNotObject", R"({"players": [3]})"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(InputBindingsFile, MissingFileFallsBackWithALogLine) {
  LogCapture log;
  InputBindings b = InputBindings::LoadOrDefaults("/nonexistent/bindings.json");
  EXPECT_TRUE(log.Contains("Input bindings: cannot read /nonexistent/bindings.json"));
  // The fallback has as many button entries as there are button names.
  EXPECT_EQ(b.buttons.size(), std::size(InputActions::kButtonNames));
}

TEST(InputBindingsFile, UnknownNamesAreSkippedAndOmittedActionsKeepDefaults) {
  LogCapture log;
  // Unknown names are logged and skipped without failing the parse. The keys listed for Hint
  // replace its defaults instead of adding to them, and actions left out, such as Undo, keep
  // theirs.
  auto b = InputBindings::Parse(R"({"buttons": {
      "Hint": {"keys": ["F1", "Banana"], "gamepad": ["Z"]},
      "Fly": {"keys": ["F"]}}})");
  ASSERT_TRUE(b);
  EXPECT_TRUE(log.Contains("unknown input \"Banana\" for Hint"));
  EXPECT_TRUE(log.Contains("unknown input \"Z\" for Hint"));
  EXPECT_TRUE(log.Contains("unknown action \"Fly\""));
  InputActions a(*b);
  a.OnKey(KeyDown(Key::F1));
  // H goes down beside F1 and stays down, so once F1 is released only H could still hold Hint.
  a.OnKey(KeyDown(Key::H));
  a.OnKey(KeyDown(Key::U));
  EXPECT_TRUE(a.ButtonDown("Hint"));
  a.OnKey(KeyUp(Key::F1));
  EXPECT_FALSE(a.Button("Hint"));  // H is no longer bound to it
  EXPECT_TRUE(a.ButtonDown("Undo"));  // untouched action kept its default
}

TEST(InputBindingsFile, ShippedFileMatchesTheBuiltInDefaults) {
  std::ifstream in(testsupport::SourceDir() / "assets/input/bindings.json");
  // Stops here if the file cannot be opened, since parsing the empty text would throw.
  ASSERT_TRUE(in);
  std::stringstream ss;
  ss << in.rdbuf();
  // Compares parsed values, so spacing and the order of object keys may differ, but the order
  // inside lists may not. A change to the built-in defaults has to be made in the shipped file as
  // well, and the other way round.
  EXPECT_EQ(nlohmann::json::parse(ss.str()), nlohmann::json::parse(InputBindings::DefaultJson()));
}

}  // namespace
}  // namespace engine
