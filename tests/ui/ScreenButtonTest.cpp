// Button clicks and the game-wide input gate.
#include <ostream>

#include "engine/audio/Audio.h"
#include "engine/ui/Selectable.h"
#include "tests/ui/ScreenFixture.h"

namespace screentest {
namespace {

using ui::UIButton;
using ui::UILayer;
using Anim = UIButton::OnClickAnimationType;

// Counts OnClick calls in clicks, so a test can tell an ignored tap from an accepted one. Taps go
// in through HandleButtonClick, and GateOpen() is read between frames to see who holds the input.
class ButtonFixture : public ScreenFixture {
 protected:
  UIButton* button = nullptr;
  engine::Image* image = nullptr;
  int clicks = 0;

  // A menu with one animated button, shown and settled.
  void ShowMenuWithButton(Anim anim) {
    auto& c = ui.CreateCanvas(UILayer::Screens, "Menu");
    engine::GameObject* obj = c.gameObject().CreateChild("Play");
    image = &obj->AddComponent<engine::Image>();
    image->color = engine::Color{0.2f, 0.6f, 1.0f, 1};
    obj->AddComponent<engine::Button>();
    button = &obj->AddComponent<UIButton>();
    button->OnClickAnimation = anim;
    button->OnClick += [this] { ++clicks; };
    Slide(*button, 0.5f, 0.5f);
    ui.Register(c);
    // Returns while the 0.5 s slide in is still running, so a test that needs the button at rest
    // calls Settle() first.
    ui.ShowScreen("Menu");
  }
};

// --- The gate during transitions --------------------------------------------------------

TEST_F(ButtonFixture, GateIsClosedForTheWholeTransitionAndClicksAreIgnored) {
  ShowMenuWithButton(Anim::Scale);
  int frames = 0;
  while (ui.IsTransitioning()) {
    ASSERT_FALSE(GateOpen()) << "frame " << frames;
    button->HandleButtonClick();
    Step();
    ++frames;
  }
  // The 0.5 s slide takes 30 frames at 60 a second, and the gate stays shut for at least one frame
  // beyond it.
  EXPECT_GT(frames, 30);
  EXPECT_TRUE(GateOpen());
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->IsClickAnimating());

  // The engine button's own click goes through the same door.
  button->Button->OnClick.Invoke();
  EXPECT_FALSE(GateOpen());
}

// Anim::None runs OnClick at once when a tap gets through, so a zero count five frames into the
// popup's 30-frame slide shows that the gate stopped it.
TEST_F(ButtonFixture, ClickOnAnyButtonOfAnotherLayerIsIgnoredDuringATransition) {
  ShowMenuWithButton(Anim::None);
  Settle();
  MakeCanvas(UILayer::Popups, "Options");
  ui.ShowPopup("Options");
  Step(5);
  button->HandleButtonClick();
  EXPECT_EQ(clicks, 0);
}

// --- Click animations hold the gate ------------------------------------------------------------

struct ClickCase {
  const char* label;
  Anim anim;
  int onClickAt;  // frame of OnClick after the tap
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.label; }

class ClickTest : public ButtonFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTest, GateHeldUntilTheAnimationEndsThenOnClickRuns) {
  const ClickCase& p = GetParam();
  ShowMenuWithButton(p.anim);
  Settle();
  const engine::Color startColor = image->color;

  button->HandleButtonClick();
  int frame = 0;
  bool dipped = false;
  // With Anim::None, OnClick has already run inside the call above, so the body is skipped and
  // frame stays 0. The cap of 60 ends the loop if OnClick does not come.
  while (clicks == 0 && frame < 60) {
    EXPECT_FALSE(GateOpen()) << "frame " << frame;
    button->HandleButtonClick();  // a second tap while animating is ignored
    Step();
    ++frame;
    if (frame == 9) {
      // Frame 9 is the middle of the 18-frame press. The tint is read from blue, which starts at
      // 1.0 and so has to be below 0.8 here.
      dipped = p.anim == Anim::Scale ? button->rect().localScale.x < 0.9f : image->color.b < startColor.b * 0.8f;
    }
  }
  EXPECT_EQ(frame, p.onClickAt);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(GateOpen());
  if (p.anim != Anim::None) {
    EXPECT_TRUE(dipped) << "no visible press animation halfway";
    EXPECT_EQ(button->ElementState(), State::Idle);
  }
  // Long enough for an OnClick left over from one of the repeated taps to show up as a second
  // click.
  Step(30);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->rect().localScale, (engine::Vec2{1, 1}));
  EXPECT_EQ(image->color, startColor);
}

INSTANTIATE_TEST_SUITE_P(Animations, ClickTest,
                         ::testing::Values(ClickCase{"None", Anim::None, 0}, ClickCase{"Scale", Anim::Scale, 18},
                                           ClickCase{"Tint", Anim::Tint, 18}),
                         [](const auto& tp) { return std::string(tp.param.label); });

// TEST_F works on this parameterised fixture as long as the body does not call GetParam(), which
// has no value here.
TEST_F(ClickTest, ButtonSwitchedOffMidClickDoesNotLeaveTheGameWithoutInput) {
  ShowMenuWithButton(Anim::Scale);
  Settle();
  button->HandleButtonClick();
  Step(5);
  button->gameObject().SetActive(false);
  // No frame is stepped first: the gate has to open inside SetActive itself. The 30 frames that
  // follow outlast the 13 left of the animation, so a late OnClick would be counted.
  EXPECT_TRUE(GateOpen());
  Step(30);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ClickTest, ScreenLeavingMidClickDropsTheClickAndFinishes) {
  ShowMenuWithButton(Anim::Scale);
  MakeCanvas(UILayer::Screens, "Shop");
  Settle();
  button->HandleButtonClick();
  Step(5);
  ui.ShowScreen("Shop");
  Settle();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->ElementState(), State::Hidden);
  EXPECT_TRUE(GateOpen());
}

// --- Click sounds --------------------------------------------------------------------------------

struct SoundCase {
  const char* label;
  bool ownClip;
  bool defaultClip;
  int played;
};
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.label; }

class ClickSoundTest : public ButtonFixture, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(ClickSoundTest, ButtonClipOrTheLayerDefaultPlaysOnce) {
  auto audio = std::make_shared<engine::Audio>();
  world.Register<engine::Audio>(audio);
  // The clip lasts a second and the count is read right after the click, so a sound that started
  // is still playing. One in the "Both" case means the two clips do not stack.
  auto clip = std::make_shared<engine::AudioClip>("click", engine::SecondsToMicros(1));
  if (GetParam().defaultClip) ui.SetDefaultClickClip(clip);
  ShowMenuWithButton(Anim::None);
  if (GetParam().ownClip) button->OnClickAudioClip = clip;
  Settle();
  button->HandleButtonClick();
  EXPECT_EQ(audio->PlayingOneShots(), GetParam().played);
}

INSTANTIATE_TEST_SUITE_P(Clips, ClickSoundTest,
                         ::testing::Values(SoundCase{"Own", true, false, 1}, SoundCase{"LayerDefault", false, true, 1},
                                           SoundCase{"Both", true, true, 1}, SoundCase{"Neither", false, false, 0}),
                         [](const auto& tp) { return std::string(tp.param.label); });

}  // namespace
}  // namespace screentest
