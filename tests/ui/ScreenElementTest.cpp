// Element animations: timing, idle loops, the initial pose, and completion when elements
// are switched off around a transition.
#include <cmath>
#include <ostream>

#include "engine/ui/CanvasGroup.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/framework/UIConditionalInitialTransform.h"

namespace ui {
// Sits in namespace ui because GoogleTest finds PrintTo through the namespace of the argument's
// type. Placed with the tests below, it would not be found for this enum.
void PrintTo(UIElement::IdleAnimationType type, std::ostream* os) {
  *os << (type == UIElement::IdleAnimationType::Pulsing ? "Pulsing" : "PunchScale");
}
}  // namespace ui

namespace screentest {
namespace {

using ui::AnimationsSet;
using ui::ShowCanvasMode;
using ui::UILayer;

// --- How long an element takes to come in ----------------------------------------------

struct TimingCase {
  const char* label;
  // Runs on the new element before its canvas is registered, so the settings are in place before
  // the first show.
  std::function<void(UIElement&)> configure;
  int idleAt;  // frame at which it becomes Idle (0: in the frame its canvas starts)
};
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.label; }

class TimingTest : public ScreenFixture, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TimingTest, ElementBecomesIdleWhenItsLongestKindEnds) {
  auto& c = ui.CreateCanvas(UILayer::Screens, "Menu");
  UIElement& e = AddElement(c, "e");
  GetParam().configure(e);
  ui.Register(c);

  ui.ShowScreen("Menu");
  // StepUntil checks after each step and so cannot return less than 1. An element that is Idle as
  // soon as ShowScreen returns is therefore caught here and counted as 0.
  int idleAt = e.ElementState() == State::Idle ? 0 : StepUntil([&] { return e.ElementState() == State::Idle; });
  EXPECT_EQ(idleAt, GetParam().idleAt);
  if (e.EnableAnimationsIn) {
    // TotalTime() is in seconds, and 60 frames make one. The longest kind decides, each counted as
    // duration plus delay: in the first case the slide gives 0.5 + 0.2 = 0.7 s, or 42 frames,
    // against 18 for the fade.
    EXPECT_NEAR(e.AnimationsIn.TotalTime() * 60, GetParam().idleAt, 1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TimingTest,
    ::testing::Values(
        TimingCase{"SlideWithDelayAndFade",
                   [](UIElement& e) {
                     e.EnableAnimationsIn = true;
                     e.AnimationsIn.BaseAnimationSlide = {{true, 0.5f, 0.2f}, {0, -300}};
                     e.AnimationsIn.BaseAnimationFade = {{true, 0.3f, 0}, 0};
                   },
                   42},
        TimingCase{"ScaleOnly",
                   [](UIElement& e) {
                     e.EnableAnimationsIn = true;
                     e.AnimationsIn.BaseAnimationScale.Enabled = true;
                     e.AnimationsIn.BaseAnimationScale.Duration = 0.25f;
                   },
                   15},
        TimingCase{"RotateLongestAmongThree",
                   [](UIElement& e) {
                     // The rotation ends last, at 0.5 + 0.5 = 1 s or frame 60, while the scale and
                     // the fade are both done after 0.2 s, frame 12.
                     e.EnableAnimationsIn = true;
                     e.AnimationsIn.BaseAnimationRotate = {{true, 0.5f, 0.5f}, {0, 0, 90}};
                     e.AnimationsIn.BaseAnimationScale = {{true, 0.2f, 0}, {0, 0, 0}};
                     e.AnimationsIn.BaseAnimationFade = {{true, 0.1f, 0.1f}, 0};
                   },
                   60},
        TimingCase{"InAnimationsSwitchedOff",
                   [](UIElement& e) {
                     // This switch overrules the Enabled flag of the single kinds, so the element
                     // is Idle without any frame being stepped.
                     e.EnableAnimationsIn = false;
                     e.AnimationsIn.BaseAnimationSlide.Enabled = true;  // ignored
                   },
                   0}),
    [](const auto& tp) { return std::string(tp.param.label); });

// Covers two ways of having nothing to wait for: three elements with their slides off, and a
// canvas with no elements. Both handlers stamp the current frame, which is still 0 during the show
// calls, so an event raised inside those calls would be recorded as 0 instead of 1.
TEST_F(TimingTest, CanvasWithoutAnimationsFinishesOnTheNextFrame) {
  auto& still = MakeCanvas(UILayer::Screens, "Menu", 3, 0, 0);
  auto& empty = MakeCanvas(UILayer::Popups, "Options", 0);
  int stillEnd = -1, emptyEnd = -1, frame = 0;
  still.OnInAnimationEnd += [&] { stillEnd = frame; };
  empty.OnInAnimationEnd += [&] { emptyEnd = frame; };
  ui.ShowScreen("Menu");
  ui.ShowPopup("Options");
  // The elements are Idle within the show call itself; the canvas reports its end one frame later.
  for (UIElement* e : still.Elements()) EXPECT_EQ(e->ElementState(), State::Idle);
  for (frame = 1; frame <= 3; ++frame) Step();
  EXPECT_EQ(stillEnd, 1);
  EXPECT_EQ(emptyEnd, 1);
}

// --- Poses: where the animations start and end ---------------------------------------------

TEST_F(TimingTest, InAndOutRunBetweenHiddenAndInitialPose) {
  auto& c = ui.CreateCanvas(UILayer::Screens, "Menu");
  UIElement& e = AddElement(c, "e");
  e.rect().anchoredPosition = {100, 50};
  e.EnableAnimationsIn = e.EnableAnimationsOut = true;
  // In and out share the same hidden values, so the element has to leave to the pose it came from.
  // The slide value is an offset from the initial position, 50 - 400 = -350, while scale and fade
  // give the hidden value itself.
  for (AnimationsSet* s : {&e.AnimationsIn, &e.AnimationsOut}) {
    s->BaseAnimationSlide = {{true, 0.5f, 0}, {0, -400}};
    s->BaseAnimationScale = {{true, 0.5f, 0}, {0.5f, 0.5f, 1}};
    s->BaseAnimationFade = {{true, 0.5f, 0}, 0.25f};
  }
  ui.Register(c);

  ui.ShowScreen("Menu");
  EXPECT_EQ(e.rect().anchoredPosition, (engine::Vec2{100, -350})) << "snapped to the hidden pose";
  EXPECT_EQ(e.rect().localScale, (engine::Vec2{0.5f, 0.5f}));
  auto* group = e.gameObject().GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr) << "fade adds an opacity group";
  EXPECT_FLOAT_EQ(group->alpha, 0.25f);
  Settle();
  EXPECT_EQ(e.rect().anchoredPosition, (engine::Vec2{100, 50}));
  EXPECT_EQ(e.rect().localScale, (engine::Vec2{1, 1}));
  EXPECT_FLOAT_EQ(group->alpha, 1);

  ui.HideScreens();
  // Half of the 30-frame slide out, so the element must be strictly between its two poses. A jump
  // to either end would fail one of the checks below.
  Step(15);
  EXPECT_LT(e.rect().anchoredPosition.y, 50);
  EXPECT_GT(e.rect().anchoredPosition.y, -350);
  Settle();
  EXPECT_EQ(e.rect().anchoredPosition, (engine::Vec2{100, -350}));
  EXPECT_FLOAT_EQ(group->alpha, 0.25f);
}

TEST_F(TimingTest, RotationTurnsTheShortWay) {
  auto& c = ui.CreateCanvas(UILayer::Screens, "Menu");
  UIElement& e = AddElement(c, "e");
  e.EnableAnimationsIn = true;
  // Linear easing makes half the time equal half the angle. The short way covers 90 degrees in 60
  // frames, 1.5 a frame.
  e.AnimationsIn.BaseAnimationRotate = {{true, 1.0f, 0, engine::Ease::Linear}, {0, 0, 270}};
  ui.Register(c);
  ui.ShowScreen("Menu");
  Step(30);
  // Halfway from 270 to 0 the short way is 315 (= -45), not 135.
  float a = std::fmod(e.rect().localRotation + 720.0f, 360.0f);
  // The angle may be reported as -45 or as 315. Adding 720 before the fmod brings both to 315: -45
  // + 720 = 675, and 675 - 360 = 315.
  EXPECT_NEAR(a, 315.0f, 1.0f);
  Settle();
  EXPECT_FLOAT_EQ(e.rect().localRotation, 0.0f);
}

// An out-animation that cuts an in-animation short: the in tweens and routine must not
// finish later and drag the element back or mark it Idle.
TEST_F(TimingTest, AnimateOutKillsTheRunningInAnimation) {
  auto& c = ui.CreateCanvas(UILayer::Screens, "Menu");
  UIElement& e = AddElement(c, "e");
  Slide(e, 1.0f, 0.3f);
  ui.Register(c);
  ui.ShowScreen("Menu");
  Step(10);
  ui.HideScreens();
  bool sawIdle = false;
  // The slide in would have ended at frame 60 and was cut at 10, and the slide out needs 18
  // frames. Ninety more frames go past both ends, so a leftover tween or routine has time to show
  // itself.
  for (int f = 0; f < 90; ++f) {
    Step();
    sawIdle = sawIdle || e.ElementState() == State::Idle;
  }
  EXPECT_FALSE(sawIdle);
  EXPECT_EQ(e.ElementState(), State::Hidden);
  EXPECT_EQ(e.rect().anchoredPosition, (engine::Vec2{0, -500}));
  EXPECT_FALSE(world.Tweens().IsTweening(e.TweenTarget()));
}

// --- Idle animations -----------------------------------------------------------------------

class IdleTest : public ScreenFixture, public ::testing::WithParamInterface<UIElement::IdleAnimationType> {};

// The looping motion is followed through localScale, which the slide leaves at 1. Any change of
// scale therefore comes from the idle animation.
TEST_P(IdleTest, StartsAfterTheInAnimationAndStopsOnHide) {
  auto& c = ui.CreateCanvas(UILayer::Screens, "Menu");
  UIElement& e = AddElement(c, "e");
  Slide(e, 0.5f, 0.5f);
  e.IdleAnimation = GetParam();
  ui.Register(c);
  ui.ShowScreen("Menu");
  while (e.ElementState() == State::AnimatingIn) {
    ASSERT_EQ(e.rect().localScale, (engine::Vec2{1, 1})) << "no idle motion while coming in";
    Step();
  }
  ASSERT_EQ(e.ElementState(), State::Idle);
  EXPECT_TRUE(e.IsIdleAnimating());
  float maxScale = 1;
  // The scale rises and falls, so a single sample could land where it is back near 1. The largest
  // value over a second is kept instead.
  for (int f = 0; f < 60; ++f) {
    Step();
    maxScale = std::max(maxScale, e.rect().localScale.x);
  }
  EXPECT_GT(maxScale, 1.02f);

  ui.HideScreens();
  // Checked before any frame is stepped: hiding must stop the loop and restore the scale at once,
  // or the slide out would start from a half-grown element.
  EXPECT_EQ(e.rect().localScale, (engine::Vec2{1, 1})) << "put back at the initial scale";
  EXPECT_FALSE(e.IsIdleAnimating());
  Settle();
  EXPECT_FALSE(world.Tweens().IsTweening(e.TweenTarget()));

  // A second show runs the idle animation again.
  ui.ShowScreen("Menu");
  Settle();
  EXPECT_TRUE(e.IsIdleAnimating());
}

TEST_P(IdleTest, ElementSwitchedOffWhileIdlingIdlesAgainWhenShown) {
  auto& c = ui.CreateCanvas(UILayer::Screens, "Menu");
  UIElement& e = AddElement(c, "e");
  e.IdleAnimation = GetParam();
  ui.Register(c);
  ui.ShowScreen("Menu");
  Step(10);
  e.gameObject().SetActive(false);
  // Switching off in mid-pulse has to put the scale back too, otherwise the enlarged size would be
  // left on the element.
  EXPECT_EQ(e.rect().localScale, (engine::Vec2{1, 1}));
  e.gameObject().SetActive(true);
  ui.ShowScreen("Menu");
  Settle();
  // Two samples five frames apart show that the scale is really moving again, which a state flag
  // alone would not prove.
  engine::Vec2 before = e.rect().localScale;
  Step(5);
  EXPECT_NE(e.rect().localScale, before) << "idle animation did not restart";
}

INSTANTIATE_TEST_SUITE_P(Types, IdleTest,
                         ::testing::Values(UIElement::IdleAnimationType::Pulsing,
                                           UIElement::IdleAnimationType::PunchScale),
                         [](const auto& tp) {
                           return tp.param == UIElement::IdleAnimationType::Pulsing ? "Pulsing" : "PunchScale";
                         });

// --- The initial pose per screen aspect -----------------------------------------------------

struct PoseCase {
  const char* label;
  engine::Vec2 canvas;
  std::vector<engine::Vec2> resolutions;  // one conditional transform each, positions 100, 200, ...
  float expectX;                          // 0: the element's own pose (x = 7)
};
void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.label; }

// Does not use ScreenFixture, because each case needs a world built with its own canvas size.
class InitialPoseTest : public ::testing::TestWithParam<PoseCase> {};

TEST_P(InitialPoseTest, FirstMatchingAspectSuppliesThePose) {
  const PoseCase& p = GetParam();
  engine::World world(p.canvas);
  ui::UIController ui(world);
  auto& c = ui.CreateCanvas(UILayer::Screens, "Menu");
  engine::GameObject* obj = c.gameObject().CreateChild("e");
  obj->rect().anchoredPosition = {7, 3};
  obj->rect().localRotation = 30;
  for (std::size_t i = 0; i < p.resolutions.size(); ++i) {
    auto& t = obj->AddComponent<ui::UIConditionalInitialTransform>();
    t.Resolution = p.resolutions[i];
    // The x position tells which transform was used: 100 for the first, 200 for the second. The
    // rotation is left unset, so a matching transform gives 0 where the element's own pose has 30.
    t.InitialAnchoredPosition = {100.0f * (i + 1), 0};
    t.InitialScale = {0.5f, 0.5f, 1};
  }
  // Added after the conditional transforms, so they are already on the object when the element is
  // created and registered.
  UIElement& e = obj->AddComponent<UIElement>();
  ui.Register(c);
  ui.ShowScreen("Menu");

  bool conditional = p.expectX != 0;
  EXPECT_FLOAT_EQ(e.InitialAnchoredPosition().x, conditional ? p.expectX : 7);
  EXPECT_EQ(obj->rect().anchoredPosition, e.InitialAnchoredPosition()) << "put into the pose at once";
  EXPECT_FLOAT_EQ(e.InitialRotation().z, conditional ? 0 : 30);
  EXPECT_FLOAT_EQ(obj->rect().localScale.x, conditional ? 0.5f : 1);
}

// Aspects are compared as width over height. 16:9 is 1.778, so 1.85 is off by 0.072 and still
// matches, while 1.9 is off by 0.122 and does not. In the "FirstOfTwo" case 1.8 is close enough as
// well, so the order of the components decides.
INSTANTIATE_TEST_SUITE_P(
    Aspects, InitialPoseTest,
    ::testing::Values(PoseCase{"PhoneMatches16by9", {1920, 1080}, {{16, 9}}, 100},
                      PoseCase{"TabletDoesNotMatch16by9", {1440, 1080}, {{16, 9}}, 0},
                      PoseCase{"WidePhonePicksItsOwn", {2400, 1080}, {{16, 9}, {20, 9}}, 200},
                      PoseCase{"FirstOfTwoMatchesWins", {1920, 1080}, {{16, 9}, {1.8f, 1}}, 100},
                      PoseCase{"JustInsideTheTolerance", {1998, 1080}, {{16, 9}}, 100},   // 1.85
                      PoseCase{"JustOutsideTheTolerance", {2052, 1080}, {{16, 9}}, 0}),  // 1.9
    [](const auto& tp) { return std::string(tp.param.label); });

// --- Elements switched off never hold a transition open ---------------------------------------

struct SwitchedOffCase {
  const char* label;
  bool hide;         // the transition under test is a hide (else a show)
  int offAtFrame;    // -1: switched off by the screen's own set-up before its show
};
void PrintTo(const SwitchedOffCase& c, std::ostream* os) { *os << c.label; }

class SwitchedOffTest : public ScreenFixture, public ::testing::WithParamInterface<SwitchedOffCase> {};

// Switches a button off from its own OnEnable, as a screen does that hides parts of itself while
// being set up. With button left null it does nothing, which is how the other cases use it.
struct HidesClaimButton : ui::UIViewControllerBase {
  engine::GameObject* button = nullptr;
  void OnEnable() override {
    if (button) button->SetActive(false);
  }
};

TEST_P(SwitchedOffTest, TransitionCompletesAndOpensTheGate) {
  const SwitchedOffCase& p = GetParam();
  auto& c = ui.CreateCanvas(UILayer::Popups, "DailyRewards");
  auto& controller = c.gameObject().AddComponent<HidesClaimButton>();
  Slide(AddElement(c, "title"), 0.3f, 0.3f);
  UIElement& claim = AddElement(c, "claim");
  // At 1 s this is the slowest element, against 0.3 s for the title. At frame 10 both are still
  // moving, so the claim element is switched off in the middle of its animation.
  Slide(claim, 1.0f, 1.0f);
  ui.Register(c);
  // Set after Register, so the controller acts on the show under test and not on anything that
  // happens while the canvas is built.
  if (p.offAtFrame < 0) controller.button = &claim.gameObject();

  ui.ShowPopup("DailyRewards");
  if (p.hide) {
    Settle();
    ui.HidePopups();
  }
  if (p.offAtFrame >= 0) {
    Step(p.offAtFrame);
    claim.gameObject().SetActive(false);
  }
  // StepUntil gives -1 if the transition is still open after 300 frames, five times the length of
  // the slowest slide.
  int done = StepUntil([&] { return !ui.IsTransitioning(); }, 300);
  EXPECT_GT(done, 0) << "the transition never completed";
  EXPECT_EQ(Active(c), !p.hide);
  EXPECT_TRUE(GateOpen());
}

INSTANTIATE_TEST_SUITE_P(Cases, SwitchedOffTest,
                         ::testing::Values(SwitchedOffCase{"OffBeforeShow", false, -1},
                                           SwitchedOffCase{"OffDuringShow", false, 10},
                                           SwitchedOffCase{"OffDuringHide", true, 10}),
                         [](const auto& tp) { return std::string(tp.param.label); });

TEST_F(SwitchedOffTest, CanvasOutsideAnyLayerSaysSoAndStillShows) {
  engine::GameObject* obj = world.CreateObject("Loose");
  auto& c = obj->AddComponent<ui::UICanvas>("Loose");
  Slide(AddElement(c, "e"), 0.1f, 0.1f);
  engine::LogCapture log;
  bool ended = false;
  c.OnInAnimationEnd += [&] { ended = true; };
  // No layer drives this canvas, so the test starts its show routine by hand. The message is
  // expected before the first frame is stepped, and the 0.1 s slide must still run to its end.
  world.Routines().Start(c.Show());
  EXPECT_TRUE(log.Contains("Master Canvas is not specified!"));
  StepUntil([&] { return ended; }, 60);
  EXPECT_TRUE(ended);
  EXPECT_EQ(First(c).MasterCanvas, nullptr);
}

// --- The scrolling backdrop ----------------------------------------------------------------------

TEST_F(SwitchedOffTest, ScrollingBackgroundRestartsFromItsStartWhenShownAgain) {
  auto& bg = ui.CreateCanvas<ui::ScrollingBackground>(UILayer::Screens, "ScrollingBackground");
  bg._endPosition = {-1000, 0};
  bg._duration = 2;
  ui.Register(bg);
  auto& menu = MakeCanvas(UILayer::Screens, "Menu");
  MakeCanvas(UILayer::Screens, "Shop");
  // Attached to the menu, the backdrop comes and goes with it: the test shows and replaces screens
  // and does not show the backdrop by name.
  menu.AddAttachedCanvas(bg);

  ui.ShowScreen("Menu");
  Step(60);
  EXPECT_NEAR(bg.rect().anchoredPosition.x, -500, 1);
  // The speed is 1000 units in 120 frames. After 60 + 75 = 135 frames it is 15 into the second
  // run, and 15 / 120 of -1000 is -125.
  Step(75);
  EXPECT_NEAR(bg.rect().anchoredPosition.x, -125, 1) << "starts over after reaching the end";
  ui.ShowScreen("Shop");
  Settle();
  EXPECT_FALSE(Active(bg));
  ui.ShowScreen("Menu");
  // Stops on the very frame the backdrop becomes active, before it has moved, so the start
  // position can be compared exactly. The 30 frames after it are then a quarter of a run, -250.
  ASSERT_GT(StepUntil([&] { return Active(bg); }), 0);
  EXPECT_EQ(bg.rect().anchoredPosition, (engine::Vec2{0, 0}));
  Step(30);
  EXPECT_NEAR(bg.rect().anchoredPosition.x, -250, 1);
}

}  // namespace
}  // namespace screentest
