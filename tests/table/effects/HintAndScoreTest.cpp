// Hint ghosts (their glide, early fades and clean-up) and the score pieces (best score,
// labels, the "+N" popup).
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "table/effects/Hint.h"
#include "table/effects/Score.h"
#include "tests/support/TestClock.h"

using testsupport::StepFrames;

namespace table {
namespace {

using engine::GameObject;
using engine::Vec2;

// Checks two groups of effects by stepping a world at 60 frames a second and reading the state at
// the frame where a phase should end. For hints, a handler glides as a whole while its ghosts sit
// at offsets inside it: 6 frames of fade-in, 60 of glide, 12 of fade-out, then everything is
// hidden. For scores, a singleton takes the best value from a settings store and passes changes on
// to the living labels, while the popup is a display that leaves the score alone. The fake sprites
// are empty and are told apart by pointer.
std::shared_ptr<engine::Sprite> FakeSprite() { return std::make_shared<engine::Sprite>(); }

struct HintBoard {
  engine::World world{{1920, 1080}};
  GameObject* board = nullptr;
  HintHandler* hint = nullptr;
  // The first step is spent here, so the frames counted in a test begin with its own Show call.
  HintBoard(int ghosts = 4) {
    board = world.CreateObject("Board");
    board->rect().Stretch();
    hint = &HintHandler::Create(*board, ghosts, {126, 180});
    world.Step();
  }
  // Keeps the handler's order, so index i here is the ghost of card i of the run. The result is a
  // snapshot: ghosts hidden later remain in it.
  std::vector<HintCard*> Shown() const {
    std::vector<HintCard*> out;
    for (auto* c : hint->Cards())
      if (c->gameObject().ActiveSelf()) out.push_back(c);
    return out;
  }
};

TEST(HintHandler, GhostsStartHiddenAndTransparentRunGlidesAndCleansUp) {
  HintBoard b;
  EXPECT_EQ(b.Shown().size(), 0u);
  auto f0 = FakeSprite(), f1 = FakeSprite(), f2 = FakeSprite();
  // Card positions are given on the board, but a ghost is placed relative to the handler, which
  // starts at the second argument. The card at y 260 thus gets the offset 260 - 300 = -40.
  b.hint->Show({{f0, {100, 300}}, {f1, {100, 260}}, {f2, {100, 220}}}, {100, 300}, {700, 500});
  EXPECT_TRUE(b.hint->Working);
  auto shown = b.Shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[2]->_display->sprite, f2);
  EXPECT_EQ(shown[1]->gameObject().rect().anchoredPosition, Vec2(0, -40));
  EXPECT_EQ(shown[2]->gameObject().rect().anchoredPosition, Vec2(0, -80));
  EXPECT_FLOAT_EQ(shown[0]->Alpha(), 0.0f);
  StepFrames(b.world, 6);  // fade-in 0.1 s
  EXPECT_FLOAT_EQ(shown[0]->Alpha(), 0.75f);
  EXPECT_FLOAT_EQ(shown[2]->_frame->color.a, 0.75f);
  // The glide waits for the fade-in: after 6 frames the handler has not left its start.
  EXPECT_EQ(b.hint->gameObject().rect().anchoredPosition, Vec2(100, 300));
  StepFrames(b.world, 60);  // glide 1 s, InOutSine
  EXPECT_EQ(b.hint->gameObject().rect().anchoredPosition, Vec2(700, 500));
  EXPECT_TRUE(b.hint->Working);
  // Stops one frame short of the end, so the twelfth frame of the fade-out is pinned as the one
  // that ends the hint, 78 frames after Show.
  StepFrames(b.world, 11);
  EXPECT_TRUE(b.hint->Working);
  StepFrames(b.world, 1);  // fade-out 0.2 s, then everything hidden
  EXPECT_FALSE(b.hint->Working);
  EXPECT_EQ(b.Shown().size(), 0u);
  EXPECT_EQ(b.world.Tweens().ActiveCount(), 0u);
}

TEST(HintHandler, GlideIsEasedInAndOut) {
  HintBoard b;
  b.hint->Show({{FakeSprite(), {0, 0}}}, {0, 0}, {600, 0});
  StepFrames(b.world, 6 + 15);  // a quarter of the glide
  float quarter = b.hint->gameObject().rect().anchoredPosition.x;
  StepFrames(b.world, 15);
  float half = b.hint->gameObject().rect().anchoredPosition.x;
  // Eased by a sine, a quarter of the time covers about 15 percent of the way, some 88 of 600
  // units, where a steady glide would be at 150. By half time both stand at 300.
  EXPECT_LT(quarter, 150.0f - 30.0f);
  EXPECT_NEAR(half, 300.0f, 1.0f);
}

TEST(HintHandler, BoardMoveFadesGhostsEarlyButHintEndsOnItsOwnTime) {
  HintBoard b;
  b.hint->Show({{FakeSprite(), {0, 0}}, {FakeSprite(), {0, -40}}}, {0, 0}, {300, 0});
  StepFrames(b.world, 3);  // still fading in
  b.hint->FadeCards();
  StepFrames(b.world, 12);
  for (auto* g : b.Shown()) EXPECT_FLOAT_EQ(g->Alpha(), 0.0f);
  EXPECT_TRUE(b.hint->Working);
  // 15 frames have passed since Show, so this reaches frame 78, the normal end. FadeCards takes
  // the ghosts out of sight but does not shorten the hint.
  StepFrames(b.world, 66 + 12 - 15);
  EXPECT_FALSE(b.hint->Working);
  EXPECT_EQ(b.Shown().size(), 0u);
}

// A run longer than the supply of ghosts is cut after the first two cards and does not read past
// the ghosts.
TEST(HintHandler, LongRunShowsOnlyTheGhostsThereAre) {
  HintBoard b(2);
  std::vector<HintCardInfo> run;
  for (int i = 0; i < 13; ++i) run.push_back({FakeSprite(), {0, -30.0f * i}});
  b.hint->Show(run, {0, 0}, {10, 10});
  ASSERT_EQ(b.Shown().size(), 2u);
  EXPECT_EQ(b.Shown()[1]->_display->sprite, run[1].face);
}

TEST(HintHandler, StockHintShowsOneBackFromStockToWaste) {
  HintBoard b;
  auto back = FakeSprite();
  b.hint->ShowExtra(back, {-800, 350}, {-650, 350});
  auto shown = b.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->_display->sprite, back);
  StepFrames(b.world, 66);
  EXPECT_EQ(b.hint->gameObject().rect().anchoredPosition, Vec2(-650, 350));
  StepFrames(b.world, 12);
  EXPECT_FALSE(b.hint->Working);
}

TEST(HintHandler, NewHintReplacesARunningOneAndDisableStopsTheGlide) {
  HintBoard b;
  b.hint->Show({{FakeSprite(), {0, 0}}, {FakeSprite(), {0, -40}}}, {0, 0}, {300, 0});
  StepFrames(b.world, 30);
  b.hint->ShowExtra(FakeSprite(), {50, 50}, {100, 50});
  EXPECT_EQ(b.Shown().size(), 1u);
  // 66 frames count from the second hint, so its timing starts afresh. A tween left over from the
  // first one would still be pulling the handler towards (300, 0).
  StepFrames(b.world, 66);
  EXPECT_EQ(b.hint->gameObject().rect().anchoredPosition, Vec2(100, 50));
  // The second hint is due to fade out now; disabling ends it at once, and no tween may remain to
  // wake it up.
  b.hint->DisableCards();
  EXPECT_FALSE(b.hint->Working);
  StepFrames(b.world, 30);
  EXPECT_EQ(b.Shown().size(), 0u);
  EXPECT_EQ(b.world.Tweens().ActiveCount(), 0u);
}

TEST(HintHandler, DestroyedMidGlideLeavesNoTweenBehind) {
  HintBoard b;
  b.hint->Show({{FakeSprite(), {0, 0}}}, {0, 0}, {300, 0});
  StepFrames(b.world, 20);
  b.world.Destroy(b.board);
  StepFrames(b.world, 100);
  // Tweens belong to the world, not to the board, so one whose target has gone would go on running
  // unless it were stopped.
  EXPECT_EQ(b.world.Tweens().ActiveCount(), 0u);
}

// ---- score ----

struct ScoreWorld {
  engine::World world{{1920, 1080}};
  engine::MemorySettingsStore store;
  ScoreWorld(int best) {
    // The value is in the store before the shared Score is pointed at it, so the labels made
    // afterwards start from it.
    store.SetInt("SCORE_KEY", best);
    Score::Instance().Configure(&store, {});
  }
  ScoreDisplay& Label() {
    GameObject* o = world.CreateObject("ScoreLabel");
    auto& t = o->AddComponent<engine::Text>();
    auto& d = o->AddComponent<ScoreDisplay>();
    d._text = &t;
    return d;
  }
};

// An offered score and its outcome. lastAdded is the gain over the old best, 250 - 100 = 150, and
// is compared only when stored is true.
struct BestCase {
  const char* name;
  int best, offered;
  bool stored;
  int lastAdded;
};
void PrintTo(const BestCase& c, std::ostream* os) { *os << c.name; }

class BestScore : public ::testing::TestWithParam<BestCase> {};

TEST_P(BestScore, RegisterKeepsTheHighestAndTellsTheLabels) {
  const auto& p = GetParam();
  ScoreWorld w(p.best);
  auto& label = w.Label();
  EXPECT_EQ(label.ValueShown(), p.best);
  engine::LogCapture log;
  // Without the count-up and with no delay, the labels must show the new value at once; no frame
  // is stepped before they are read.
  Score::Instance().RegisterScore(p.offered, false, 0);
  int expected = p.stored ? p.offered : p.best;
  EXPECT_EQ(w.store.GetInt("SCORE_KEY", -1), expected);
  EXPECT_EQ(Score::Instance().Value(), expected);
  EXPECT_EQ(label.ValueShown(), expected);
  // An equal score counts as stored too: it is logged and its gain is 0.
  EXPECT_EQ(log.Contains("set score to " + std::to_string(p.offered)), p.stored);
  if (p.stored) {
    EXPECT_EQ(Score::Instance().LastAdded(), p.lastAdded);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BestScore,
                         ::testing::Values(BestCase{"Higher", 100, 250, true, 150},
                                           BestCase{"Equal", 100, 100, true, 0},
                                           BestCase{"Lower", 100, 99, false, 0},
                                           BestCase{"FirstGame", 0, 40, true, 40}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(ScoreDisplay, CountsUpAfterItsDelayAndEndsOnTheValue) {
  ScoreWorld w(100);
  auto& a = w.Label();
  auto& b = w.Label();
  // The target changes at once, while the shown number holds still for the 0.5 s delay. The count
  // then runs from frame 30 to frame 60, so frame 45 must lie strictly between 100 and 160.
  Score::Instance().RegisterScore(160, true, 0.5f);
  EXPECT_EQ(a.ValueShown(), 100);
  EXPECT_EQ(b.Target(), 160);
  StepFrames(w.world, 30);
  EXPECT_EQ(a.ValueShown(), 100);
  StepFrames(w.world, 15);
  EXPECT_GT(a.ValueShown(), 100);
  EXPECT_LT(a.ValueShown(), 160);
  StepFrames(w.world, 15);
  EXPECT_EQ(a.ValueShown(), 160);
  EXPECT_EQ(b.ValueShown(), 160);
  EXPECT_EQ(b._text->GetText(), "160");
}

TEST(ScoreDisplay, DestroyedLabelLeavesTheList) {
  ScoreWorld w(5);
  auto& a = w.Label();
  // The list of labels is shared by the whole process, so the size is compared with what it was,
  // not with a fixed number.
  std::size_t before = ScoreDisplay::Instances().size();
  w.world.DestroyImmediate(&a.gameObject());
  StepFrames(w.world, 1);
  EXPECT_EQ(ScoreDisplay::Instances().size(), before - 1);
  ScoreDisplay::UpdateInstances(9);  // must not reach the dead label
}

TEST(ScoreNotification, PopupReadsPlusNRisesFadesAndGoes) {
  ScoreWorld w(0);
  GameObject* board = w.world.CreateObject("Board");
  board->rect().Stretch();
  auto icon = FakeSprite();
  ScoreNotification* n = ScoreNotification::Spawn(*board, {500, 400}, 5, icon);
  auto weak = n->gameObject().WeakRef();
  // Keeps the popup after its end so that its final state can be read; the second popup below has
  // the default and is gone after the same 48 frames.
  n->_destroyOnEnd = false;
  EXPECT_EQ(n->_text->GetText(), "+5");
  EXPECT_NE(n->_uiParticleSystem->texture, icon);  // a copy per popup...
  EXPECT_EQ(n->_uiParticleSystem->texture->texture, icon->texture);  // ...of the suit's picture
  EXPECT_GT(n->_uiParticleSystem->Alive(), 0);
  Vec2 start = n->_text->gameObject().rect().anchoredPosition;
  StepFrames(w.world, 36);
  EXPECT_FLOAT_EQ(n->_text->color.a, 1.0f);
  StepFrames(w.world, 12);
  // By frame 48 the text has risen 30 units and is transparent; up to frame 36 it was still fully
  // opaque.
  EXPECT_EQ(n->_text->gameObject().rect().anchoredPosition, start + Vec2(0, 30));
  EXPECT_FLOAT_EQ(n->_text->color.a, 0.0f);
  EXPECT_EQ(n->_uiParticleSystem->Alive(), 0);
  EXPECT_FALSE(weak.expired());
  ScoreNotification* gone = ScoreNotification::Spawn(*board, {0, 0}, 10, nullptr);
  auto weakGone = gone->gameObject().WeakRef();
  StepFrames(w.world, 48);
  EXPECT_TRUE(weakGone.expired());
}

TEST(ScoreNotification, PopupNeverChangesTheScore) {
  ScoreWorld w(70);
  GameObject* board = w.world.CreateObject("Board");
  ScoreNotification::Spawn(*board, {0, 0}, 10, nullptr);
  // 60 frames cover the popup's whole life of 48, so a change made at its end would be seen as
  // well.
  StepFrames(w.world, 60);
  EXPECT_EQ(w.store.GetInt("SCORE_KEY", -1), 70);
}

}  // namespace
}  // namespace table
