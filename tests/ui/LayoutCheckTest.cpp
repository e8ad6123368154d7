// The layout check on small screens built with the builder: which arrangements of
// controls and labels it reports, and which it leaves alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/UIController.h"
#include "ui/gallery/LayoutCheck.h"
#include "tests/support/TestClock.h"

namespace {

using ui::LayoutProblem;

// One arrangement and the complete list of problems expected from it. An empty list means that the
// check must stay silent, so these cases guard against false reports.
struct LayoutCase {
  const char* label;
  // Builds on a popup panel 1200 x 800 centred on the 1920 x 1080 canvas.
  std::function<void(ui::ScreenBuilder&, engine::GameObject& panel)> build;
  // Compared as a whole, so an extra problem, a missing one or a different order fails.
  std::vector<std::string> expected;  // Describe() of each problem, in order
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.label; }

class LayoutCheckTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutCheckTest, ReportsWhatAPlayerWouldSeeBroken) {
  engine::World world;
  ui::UIController ui(world);
  ui::ScreenBuilder b(ui, ui::UILayer::Popups, "Check");
  b.Backdrop();
  auto& panel = b.Panel({1200, 800});
  GetParam().build(b, panel.gameObject());
  ui::UICanvas& canvas = b.Finish();
  ASSERT_TRUE(ui.Layer(ui::UILayer::Popups)->Show("Check", ui::ShowCanvasMode::SingleSync));
  // Waits for the show transition to end, so that the screen is measured at rest and not while it
  // is still being shown.
  ASSERT_TRUE(testsupport::StepUntil(world, [&] { return canvas.IsShown() && !ui.IsTransitioning(); }));

  std::vector<std::string> found;
  for (const LayoutProblem& p : ui::FindLayoutProblems(canvas.gameObject())) found.push_back(p.Describe());
  EXPECT_EQ(found, GetParam().expected);
}

void Pair(ui::ScreenBuilder& b, engine::GameObject& panel, float leftX, float rightX) {
  b.Button("Keep", {leftX, -200}, nullptr, &panel, false, {400, 104});
  b.Button("End", {rightX, -200}, nullptr, &panel, false, {400, 104});
}

INSTANTIATE_TEST_SUITE_P(
    Arrangements, LayoutCheckTest,
    ::testing::Values(
        LayoutCase{"HalfCoveredButton", [](auto& b, auto& p) { Pair(b, p, -160, 210); },
                   {"'Panel/KeepButton' overlaps 'Panel/EndButton'"}},
        LayoutCase{"PairWithAGap", [](auto& b, auto& p) { Pair(b, p, -220, 220); }, {}},
        LayoutCase{"EdgesTouching", [](auto& b, auto& p) { Pair(b, p, -200, 200); }, {}},
        LayoutCase{"CoveredButtonHidden",
                   [](auto& b, auto& p) {
                     Pair(b, p, -160, 210);
                     // The positions are those of the overlapping pair, so only the inactive state
                     // can keep this case silent.
                     p.FindChild("EndButton")->SetActive(false);
                   },
                   {}},
        LayoutCase{"CoveredButtonFadedOut",
                   [](auto& b, auto& p) {
                     engine::GameObject* faded = p.CreateChild("Faded");
                     // The alpha sits on the parent and not on the button, so the check has to
                     // take the groups above a control into account.
                     faded->template AddComponent<engine::CanvasGroup>().alpha = 0;
                     b.Button("Keep", {-160, -200}, nullptr, &p, false, {400, 104});
                     b.Button("End", {210, -200}, nullptr, faded, false, {400, 104});
                   },
                   {}},
        LayoutCase{"SwitchInsideItsRow",
                   [](auto& b, auto& p) {
                     // The switch spans 220..380 inside a row spanning -450..450, so it lies
                     // wholly on top of it. It is also the row's child, and a control within its
                     // own parent control is not a problem.
                     ui::UIButton& row = b.Button("Row", {0, 0}, nullptr, &p, false, {900, 110});
                     b.Button("Switch", {300, 0}, nullptr, &row.gameObject(), true, {160, 90});
                   },
                   {}},
        LayoutCase{"FullScreenCatcherBehindAButton",
                   [](auto& b, auto& p) {
                     // The catcher fills the canvas and is a button itself, so it overlaps Close
                     // completely. Sibling index 0 puts it behind the panel, where it hides
                     // nothing.
                     engine::GameObject* catcher = b.Root().CreateChild("Catcher");
                     catcher->rect().Stretch();
                     catcher->template AddComponent<engine::Button>();
                     catcher->SetSiblingIndex(0);
                     b.Button("Close", {0, 0}, nullptr, &p);
                   },
                   {}},
        LayoutCase{"CaptionTooLongEvenAtItsSmallestSize",
                   [](auto& b, auto& p) {
                     engine::Text& t = b.Label("A caption far too long for this box", {200, 30}, {0, 0}, &p, 40);
                     t.wrap = false;
                   },
                   {"'Panel/Label' clips \"A caption far too long for this box\""}},
        LayoutCase{"CaptionThatFitsOnceShrunk",
                   [](auto& b, auto& p) { b.Label("Twelve chars", {300, 60}, {0, 0}, &p, 40); }, {}},
        LayoutCase{"ButtonCaptionSqueezedPastReading",
                   [](auto& b, auto& p) { b.Button("Far too long a caption", {0, 0}, nullptr, &p, true, {160, 88}); },
                   {"'Panel/Far too long a captionButton/Label' shrinks \"Far too long a caption\" past reading"}},
        LayoutCase{"ButtonCaptionShrunkALittle",
                   [](auto& b, auto& p) { b.Button("Collect x2", {0, 0}, nullptr, &p, true, {300, 88}); }, {}},
        LayoutCase{"WordSplitBetweenLetters",
                   [](auto& b, auto& p) { b.Label("Unbreakableword", {60, 400}, {0, 0}, &p, 40); },
                   {"'Panel/Label' clips \"Unbreakableword\""}},
        LayoutCase{"HiddenLabelIsNotRead",
                   [](auto& b, auto& p) {
                     engine::Text& t = b.Label("Unbreakableword", {60, 400}, {0, 0}, &p, 40);
                     // The same label in the same box is reported in the case before, so being
                     // inactive is the only difference.
                     t.gameObject().SetActive(false);
                   },
                   {}}),
    [](const auto& tp) { return std::string(tp.param.label); });

// Checks the measuring that the overlap test relies on. The parent's scale of 0.5 turns the
// child's 100 x 40 into 50 x 20.
TEST(LayoutCheckRect, FollowsScaleAndParentOffsets) {
  engine::World world;
  engine::GameObject* parent = world.CreateObject("Parent");
  parent->rect().sizeDelta = {400, 200};
  parent->rect().anchoredPosition = {100, 50};
  parent->rect().localScale = {0.5f, 0.5f};
  engine::GameObject* child = parent->CreateChild("Child");
  child->rect().sizeDelta = {100, 40};
  child->rect().anchoredPosition = {40, 0};
  const engine::Rect r = ui::WorldRect(*child);
  // The centre is read from the child, so the expected corner is just half the scaled size away
  // from it, 25 and 10, wherever the parent's offset has put it.
  const engine::Vec2 centre = child->WorldPosition();
  EXPECT_FLOAT_EQ(r.w, 50);
  EXPECT_FLOAT_EQ(r.h, 20);
  EXPECT_FLOAT_EQ(r.x, centre.x - 25);
  EXPECT_FLOAT_EQ(r.y, centre.y - 10);
}

}  // namespace
