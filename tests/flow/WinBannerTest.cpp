// The win banner frame-stepped: its callbacks (start at once, end once at 4 + 0.75 + 2 x
// the characters' animation), the entrance poses, a second show, a banner hidden mid-way,
// the confetti (same seed, same shower; bounded; stops and clears), and the real gameplay
// state waiting for it before the win state.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/World.h"
#include "flow/screens/GameplayHud.h"
#include "flow/screens/WinBanner.h"
#include "tests/flow/GameplayFixture.h"
#include "tests/support/TestClock.h"
#include "ui/framework/UIController.h"

using testsupport::StepFrames;

namespace {

using flow::ConfettiEmitter;
using flow::SinglePlayerWinAnim;

// Builds a fresh banner for each test and counts its start, end and sound callbacks, so that a
// test can tell a callback that ran twice from one that ran once.
class WinBannerFixture : public ::testing::Test {
 protected:
  WinBannerFixture() : world({1920, 1080}), ui(world), banner(flow::BuildWinBanner(ui, world)) {
    banner.playWinSound = [this] { ++sounds; };
  }
  void Show() {
    banner.Show([this] { ++starts; }, [this] { ++ends; });
  }
  // True when all three parts are inactive, so EXPECT_FALSE on it proves just that at least one of
  // them is up.
  bool PartsHidden() const {
    return !banner._background->gameObject().ActiveSelf() && !banner._header->ActiveSelf() &&
           !banner._people->ActiveSelf();
  }

  // The declaration order matters: the controller is built on the world, and the banner reference
  // is bound from both.
  engine::World world;
  ui::UIController ui;
  SinglePlayerWinAnim& banner;
  int starts = 0, ends = 0, sounds = 0;
};

// 4 s + 0.75 s + 2 x 1 s at 60 frames a second.
constexpr int kStartFrames = 240;
// 0.75 s x 60 = 45 frames, which brings the entrance to its end at frame 285.
constexpr int kEntranceFrames = 45;
// 240 + 45 + 2 x 60 = 405 frames, the 6.75 s that TotalSeconds reports.
constexpr int kTotalFrames = 405;

TEST_F(WinBannerFixture, StartsAtOnceAndEndsOnceOnItsLastFrame) {
  ASSERT_DOUBLE_EQ(banner.TotalSeconds(), 6.75);
  ASSERT_TRUE(PartsHidden());
  Show();
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(banner.IsPlaying());

  // Stops at frame 239, one short of the entrance, so that the next single step pins the exact
  // frame on which the parts appear.
  StepFrames(world, kStartFrames - 1);
  EXPECT_TRUE(PartsHidden()) << "the cards celebrate alone for 4 s";
  StepFrames(world, 1);
  EXPECT_FALSE(PartsHidden());
  EXPECT_TRUE(banner._confetti[0]->IsEmitting());

  // 405 - 240 - 1 = 164 frames lead to frame 404, the last one on which the end must still be
  // outstanding.
  StepFrames(world, kTotalFrames - kStartFrames - 1);
  EXPECT_EQ(ends, 0);
  StepFrames(world, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(sounds, 1);
  EXPECT_FALSE(banner.IsPlaying());
  EXPECT_FALSE(banner._confetti[0]->IsEmitting());

  // Ten more seconds would show up an end or start callback that fires again.
  StepFrames(world, 600);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(starts, 1);
}

TEST_F(WinBannerFixture, EntranceEndsOnItsPoses) {
  const engine::Vec2 rest = banner.PeopleRestPosition();
  Show();
  StepFrames(world, kStartFrames);
  EXPECT_LT(banner._background->alpha, 0.1f) << "the backdrop has just begun to fade in";
  EXPECT_FLOAT_EQ(banner._header->rect().localScale.x, 0.0f);
  // The people slide in from 2000 units left of their resting place, so they have not moved yet on
  // the first entrance frame.
  EXPECT_FLOAT_EQ(banner._people->rect().anchoredPosition.x, rest.x - 2000);

  // Frame 284 is 44 / 60 = 0.73 s into the entrance: past the header's end but one step before the
  // people's.
  StepFrames(world, kEntranceFrames - 1);  // header tweens end at 0.6 s, the people at 0.75 s
  EXPECT_FLOAT_EQ(banner._header->rect().localScale.x, 1.1f);
  EXPECT_FLOAT_EQ(banner._header->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
  StepFrames(world, 1);
  EXPECT_FLOAT_EQ(banner._background->alpha, 1.0f);
  EXPECT_FLOAT_EQ(banner._people->rect().anchoredPosition.x, rest.x);
  EXPECT_EQ(sounds, 1);

  // The punch settles back on the entrance scale.
  StepFrames(world, 60);
  EXPECT_FLOAT_EQ(banner._header->rect().localScale.x, 1.1f);
}

TEST_F(WinBannerFixture, SecondShowReplacesTheFirstAndOnlyItsEndRuns) {
  int firstEnds = 0;
  banner.Show(nullptr, [&] { ++firstEnds; });
  StepFrames(world, 300);
  Show();
  // The first show would have ended 105 frames into this stretch (300 + 105 = 405), so its
  // callback had its chance to run and was dropped.
  StepFrames(world, kTotalFrames - 1);
  EXPECT_EQ(ends, 0);
  StepFrames(world, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(firstEnds, 0);
}

TEST_F(WinBannerFixture, HiddenMidwayItStopsAndComesBackClean) {
  Show();
  StepFrames(world, 300);
  // Frame 300 is past the entrance, with the parts up and confetti in the air, so there is
  // something to clean up.
  banner.gameObject().SetActive(false);
  StepFrames(world, kTotalFrames);
  EXPECT_EQ(ends, 0);
  banner.gameObject().SetActive(true);
  EXPECT_TRUE(PartsHidden());
  EXPECT_TRUE(banner._confetti[0]->Particles().empty());
  EXPECT_EQ(banner._people->rect().anchoredPosition.x, banner.PeopleRestPosition().x);
}

// An inactive banner gets no frames to count down its end, so both callbacks run inside Show and a
// caller waiting for the end is not left hanging.
TEST_F(WinBannerFixture, ShownWhileInactiveRunsBothCallbacksAtOnce) {
  banner.gameObject().SetActive(false);
  Show();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
}

TEST_F(WinBannerFixture, HookOfADestroyedBannerStillLetsTheGameGoOn) {
  auto hook = banner.AsShowHook();
  world.Destroy(&banner.gameObject());
  // The step gives the destruction time to take effect before the hook is called.
  StepFrames(world, 1);
  hook([this] { ++starts; }, [this] { ++ends; });
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
}

TEST_F(WinBannerFixture, LengthFollowsTheCharactersAnimation) {
  // 4 + 0.75 + 2 x 1.5 = 7.75 s, or 465 frames, which is why the end is expected after 464 + 1
  // steps.
  banner._peopleAnimationSeconds = 1.5;
  EXPECT_DOUBLE_EQ(banner.TotalSeconds(), 7.75);
  Show();
  StepFrames(world, 464);
  EXPECT_EQ(ends, 0);
  StepFrames(world, 1);
  EXPECT_EQ(ends, 1);
}

// ---- confetti --------------------------------------------------------------------------

std::vector<ConfettiEmitter::Particle> Shower(engine::World& world, std::uint64_t seed, int frames) {
  engine::GameObject* obj = world.CreateObject("Confetti");
  obj->rect().sizeDelta = {1920, 1080};
  auto& c = obj->AddComponent<ConfettiEmitter>();
  c.SetEnabled(false);  // stepped by hand, not by the frame loop
  // Play throws the opening burst at once, so the seed has to be in place before it.
  c.SetSeed(seed);
  c.Play();
  for (int i = 0; i < frames; ++i) c.Step(1.0f / 60);
  return c.Particles();
}

TEST(Confetti, SameSeedGivesTheSameShowerAndAnotherSeedAnother) {
  engine::World world;
  auto a = Shower(world, 42, 90);
  // A second emitter in the same world repeats the first one's shower, so the two cannot be
  // drawing from one shared random sequence.
  auto b = Shower(world, 42, 90);
  auto c = Shower(world, 43, 90);
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position.x, b[i].position.x);
    EXPECT_EQ(a[i].position.y, b[i].position.y);
    EXPECT_EQ(a[i].angle, b[i].angle);
  }
  bool differs = a.size() != c.size();
  // A difference in size already settles it and skips the loop, which keeps the index within both
  // lists.
  for (std::size_t i = 0; !differs && i < a.size(); ++i) differs = a[i].position.x != c[i].position.x;
  EXPECT_TRUE(differs);
}

TEST(Confetti, FallsSpinsStaysBoundedAndClearsAfterStop) {
  engine::World world;
  engine::GameObject* obj = world.CreateObject("Confetti");
  obj->rect().sizeDelta = {1920, 1080};
  auto& c = obj->AddComponent<ConfettiEmitter>();
  c.SetEnabled(false);
  // The opening burst of 140 leaves room for just ten more pieces, so the rain soon presses
  // against the limit.
  c.settings.maxParticles = 150;
  c.SetSeed(1);
  c.Play();
  const auto start = c.Particles();
  ASSERT_EQ(start.size(), 140u) << "a burst from each lower corner";
  for (int i = 0; i < 600; ++i) {
    c.Step(1.0f / 60);
    ASSERT_LE(c.Particles().size(), 150u);
  }
  c.Step(1.0f / 60);
  const auto& later = c.Particles();
  ASSERT_FALSE(later.empty()) << "the rain goes on while emitting";
  for (const auto& p : later) EXPECT_LT(p.velocity.y, 0.0f) << "gravity has turned every piece downwards";

  c.Stop();
  // Four seconds without new pieces must outlast the lifetime or the fall of the last ones.
  for (int i = 0; i < 60 * 4; ++i) c.Step(1.0f / 60);
  EXPECT_TRUE(c.Particles().empty()) << "every piece has faded or fallen out";
}

// ---- in the game -----------------------------------------------------------------------

TEST(WinBannerInGame, WinStateWaitsForTheBannerAndTheNextDealStartsWithoutIt) {
  gameplaytest::Game g;
  SinglePlayerWinAnim& banner = flow::BuildWinBanner(*g.ui, g.world);
  int sounds = 0;
  banner.playWinSound = [&] { ++sounds; };
  // The gameplay state reaches the banner through this hook alone, and goes on to the win state
  // when the hook's end callback runs.
  g.gameplay->showWinBanner = banner.AsShowHook();
  ASSERT_EQ(banner.gameObject().Parent()->Name(), flow::SingleplayerGameplayViewController::kCanvasName);

  g.StartWith(gameplaytest::NearlyWon());
  g.Tap("KC");  // the last card home: the win; a second goes by
  EXPECT_TRUE(banner.IsPlaying());
  // With the second spent in the tap this makes 6.5 s, just short of the banner's 6.75 s; the next
  // half second passes it.
  g.Seconds(5.5);
  EXPECT_EQ(g.Current(), flow::SingleplayerGameplayState::kName);
  EXPECT_EQ(sounds, 1);
  g.Seconds(0.5);
  EXPECT_EQ(g.Current(), flow::SingleplayerWinState::kName);

  g.StartDeal();
  EXPECT_FALSE(banner._background->gameObject().ActiveSelf());
  EXPECT_FALSE(banner.IsPlaying());
}

}  // namespace
