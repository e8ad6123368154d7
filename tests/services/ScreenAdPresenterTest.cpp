// The on-screen simulated ad: countdown, forfeit before the end, close after it, results
// only on later frames, and an overlay that sits over everything and takes every tap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game/InputSystem.h"
#include "engine/l10n/LocalizationService.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "services/ads/ScreenAdPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "ui/localization/Localization.h"

namespace {
using velmor::vendor::AdPresentation;
// At this step 60 counted frames make one second of countdown, so the frame counts in the tests
// read directly as time: 300 frames are 5 s.
constexpr double kFrame = 1.0 / 60;

class ScreenAdPresenterTest : public ::testing::Test {
 protected:
  ScreenAdPresenterTest() {
    auto texts = std::make_shared<engine::LocalizationService>();
    texts->LoadDirectory(testsupport::SourceDir() / "assets/i18n");
    texts->SetCurrentLanguage("English");
    world.Register(texts);
    es = &world.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    engine::InputSystem::Instance().SetEventSystem(0, es);
    // A game button under the overlay.
    engine::GameObject* below = world.CreateObject("GameButton");
    // The button is wide enough that a tap at the middle of the canvas is meant for it. Without
    // the overlay that tap would raise gameTaps.
    below->rect().sizeDelta = {400, 400};
    below->rect().anchoredPosition = {0, 0};
    below->AddComponent<engine::Image>();
    below->AddComponent<engine::Button>().OnClick.Add([this] { ++gameTaps; });
  }

  // Both callbacks append to one log, so a test can check their order as well as whether they ran.
  void Present(const char* kind = "rewarded", double seconds = 5.0) {
    presenter.Present(AdPresentation{"video", kind, seconds}, [this] { log.push_back("complete"); },
                      [this] { log.push_back("close"); });
  }
  // One frame of the game loop: the world, then the SDK's tick.
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      world.Step();
      presenter.Update(kFrame);
    }
  }
  void Tap(engine::Vec2 p) {
    es->OnPointer({engine::PointerEvent::Type::Down, p, 0});
    es->OnPointer({engine::PointerEvent::Type::Up, p, 0});
  }
  // The position is read at tap time from the live button, so an ad must have been presented first
  // or there is no button to ask.
  void TapClose() { Tap(presenter.CloseButton()->gameObject().WorldPosition()); }
  std::string Shown(const char* name) {
    auto* t = presenter.Overlay()->FindDescendant(name)->GetComponent<engine::Text>();
    return t ? t->GetText() : "";
  }

  // Declaration order matters here: the presenter is built from the world, so the world must come
  // first, and it is then destroyed after the presenter.
  engine::World world;
  engine::EventSystem* es = nullptr;
  services::ScreenAdPresenter presenter{world};
  std::vector<std::string> log;
  int gameTaps = 0;
};

TEST_F(ScreenAdPresenterTest, LabelledOverlayOnTopCountsDownAndTakesEveryTap) {
  Present();
  EXPECT_TRUE(presenter.IsPresenting());
  EXPECT_TRUE(presenter.OverlayVisible());
  EXPECT_TRUE(log.empty()) << "nothing is reported inside Present";
  engine::GameObject* late = world.CreateObject("MadeLater");  // a layer created after the overlay
  Frame();
  // The last sibling is the topmost one. MadeLater was created after the overlay and would hold
  // that place unless the presenter moved its overlay back to the end during the frame.
  EXPECT_EQ(presenter.Overlay()->SiblingIndex(), world.Root().ChildCount() - 1);
  EXPECT_NE(late->SiblingIndex(), world.Root().ChildCount() - 1);
  EXPECT_EQ(Shown("Label"), "Simulated advertisement");
  EXPECT_EQ(Shown("Seconds"), "5");
  EXPECT_EQ(Shown("Status"), "Reward in 5 s");
  EXPECT_TRUE(presenter.Overlay()->FindDescendant("ForfeitHint")->ActiveInHierarchy());

  // With the frame above, 62 have run and 61 count: 61/60 is about 1.02 s, leaving 3.98 s. The
  // display rounds up, so it reads 4.
  Frame(61);  // just over a second of countdown
  EXPECT_EQ(presenter.SecondsLeft(), 4);
  EXPECT_EQ(Shown("Seconds"), "4");
  Tap(world.CanvasSize() * 0.5f);
  EXPECT_EQ(gameTaps, 0) << "the game below gets no tap";
  EXPECT_TRUE(log.empty());
}

TEST_F(ScreenAdPresenterTest, CloseBeforeTheEndForfeitsAndIsReportedOnALaterFrame) {
  Present();
  // 119 of these frames count, about 1.98 s of the 5, so the close falls well before the reward.
  Frame(120);
  TapClose();
  EXPECT_TRUE(log.empty()) << "the click itself reports nothing";
  EXPECT_TRUE(presenter.IsPresenting());
  Frame();
  EXPECT_EQ(log, std::vector<std::string>{"close"});
  EXPECT_FALSE(presenter.IsPresenting());
  EXPECT_FALSE(presenter.OverlayVisible());
  // 400 frames are more than 6.6 s, longer than the whole ad, so a countdown still running after
  // the close would have reached its end by now.
  Frame(400);
  EXPECT_EQ(log, std::vector<std::string>{"close"}) << "no reward ever arrives";
}

TEST_F(ScreenAdPresenterTest, CloseAskedJustBeforeTheEndStillForfeits) {
  Present("rewarded", 1.0);
  Frame(60);  // 59 counted frames: a frame short of the end
  ASSERT_FALSE(presenter.Completed());
  TapClose();
  // These frames would carry the countdown past 1.0 s. The close that was asked for first must
  // win, so no "complete" may slip in ahead of it.
  Frame(3);
  EXPECT_EQ(log, std::vector<std::string>{"close"});
}

TEST_F(ScreenAdPresenterTest, WatchedToTheEndRewardsThenClosesWhenThePlayerCloses) {
  Present();
  Frame(300);  // the presenting frame does not count
  EXPECT_TRUE(log.empty());
  // The 301st frame is the 300th counted one and brings the countdown to 5 s, which is when the
  // reward is reported.
  Frame();
  EXPECT_EQ(log, std::vector<std::string>{"complete"});
  EXPECT_EQ(Shown("Seconds"), "0");
  EXPECT_TRUE(presenter.Overlay()->FindDescendant("Earned")->ActiveInHierarchy());
  EXPECT_FALSE(presenter.Overlay()->FindDescendant("ForfeitHint")->ActiveInHierarchy());
  Frame(100);
  EXPECT_TRUE(presenter.IsPresenting()) << "the player closes it";
  TapClose();
  TapClose();  // a double tap closes once
  Frame(2);
  EXPECT_EQ(log, (std::vector<std::string>{"complete", "close"}));
  EXPECT_FALSE(presenter.OverlayVisible());
}

TEST_F(ScreenAdPresenterTest, OneAdAtATimeAndTheOverlayIsReused) {
  Present();
  // An ad is already showing, so this request is dropped: neither of its callbacks may turn up in
  // the log, and the first ad's callbacks stay in force.
  presenter.Present(AdPresentation{"mediation", "rewarded", 5.0}, [this] { log.push_back("other complete"); },
                    [this] { log.push_back("other close"); });
  engine::GameObject* overlay = presenter.Overlay();
  TapClose();
  Frame(2);
  EXPECT_EQ(log, std::vector<std::string>{"close"});
  Present("interstitial", 2.0);
  EXPECT_EQ(presenter.Overlay(), overlay);
  EXPECT_FALSE(presenter.Overlay()->FindDescendant("ForfeitHint")->ActiveInHierarchy())
      << "no reward to forfeit on an interstitial";
  // 199 counted frames are about 3.3 s, past the 2 s length. An interstitial reports "complete"
  // too, although it has no reward to forfeit.
  Frame(200);
  TapClose();
  Frame();
  // The log is not cleared between the two ads: the first "close" belongs to the forfeited one,
  // the other two entries to the interstitial.
  EXPECT_EQ(log, (std::vector<std::string>{"close", "complete", "close"}));
}

}  // namespace
