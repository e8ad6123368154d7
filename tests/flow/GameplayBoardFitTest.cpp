// The gameplay screen at the shapes of real screens: the board under the HUD bar, and the
// hint and undo buttons next to the foundations (not stranded in a corner of a long
// phone), on either hand, still reaching their actions.
#include <algorithm>
#include <ostream>
#include <string>

#include "engine/store/SettingsStore.h"
#include "flow/screens/GameplayScreens.h"
#include "flow/screens/SingleplayerGameplayViewController.h"
#include "settings/DealSettings.h"
#include "settings/GameSettings.h"
#include "table/TableLayout.h"
#include "tests/flow/MenuScreenFixture.h"

namespace screens_test {
namespace {

using engine::Vec2;

// An upright rectangle in world units with y growing upward, so top is the larger value.
struct Box {
  float left, bottom, right, top;
  // The comparisons are strict, so boxes that merely share an edge do not overlap.
  bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
  // Takes the largest of the four edge distances, or 0 when the boxes touch or overlap. For boxes
  // set apart diagonally this is the larger of the two gaps, not the straight line: 30 across and
  // 40 up gives 40, not 50.
  float GapTo(const Box& o) const {
    return std::max({0.0f, o.left - right, left - o.right, o.bottom - top, bottom - o.top});
  }
};
Box BoxOf(const engine::GameObject& o) {
  const Vec2 at = o.WorldPosition();
  // Half the size goes through the object's transform, so a scaled board yields boxes as large as
  // they are drawn. The world position is taken as the middle of the box.
  const Vec2 half = o.LocalToWorld().ApplyVector(o.rect().sizeDelta * 0.5f);
  return {at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y};
}

struct ShapeCase {
  const char* name;
  Vec2 canvas;
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class GameplayShape : public ScreensFixture, public ::testing::WithParamInterface<ShapeCase> {
 protected:
  GameplayShape() : ScreensFixture(GetParam().canvas), settings(store), deal(store) {
    screens = flow::BuildGameplayScreens(ui, world, {&settings, &deal});
    view = &flow::SingleplayerGameplayView::Attach(*screens.hud, true);
    ui.Show(flow::SingleplayerGameplayViewController::kCanvasName);
    Settle();
  }

  // Each tool button clear of every pile and foundation, on screen, the nearest of them
  // right by a foundation, on the foundations' side.
  void ExpectToolsNextToTheFoundations(bool rightSide) {
    const Vec2 canvas = world.CanvasSize();
    std::vector<Box> board;
    for (table::Pot* p : view->Pots()) board.push_back(BoxOf(p->gameObject()));
    for (table::AcePot* a : view->AcePots()) board.push_back(BoxOf(a->gameObject()));
    board.push_back(BoxOf(view->ExtraCards()->gameObject()));
    // Starts far above the limit of 60, so a view without foundations fails the last check instead
    // of passing unnoticed.
    float nearest = canvas.x;
    for (const char* path : {"Tools/Column/game.hintButton", "Tools/Column/game.undoButton"}) {
      SCOPED_TRACE(path);
      const Box b = BoxOf(Find(path));
      EXPECT_GE(b.left, 0.0f);
      EXPECT_LE(b.right, canvas.x);
      EXPECT_GE(b.bottom, 0.0f);
      EXPECT_LE(b.top, canvas.y - table::kTopBarHeight);
      for (const Box& o : board) EXPECT_FALSE(b.Overlaps(o));
      for (table::AcePot* a : view->AcePots()) nearest = std::min(nearest, b.GapTo(BoxOf(a->gameObject())));
      // The foundations' side is the left half when rightSide is true. On a 1920 wide canvas the
      // button's position must then be below 960, and at 960 or more when it is false.
      EXPECT_EQ(Find(path).WorldPosition().x < canvas.x / 2, rightSide);
    }
    // Both buttons share this one minimum, so it is enough that one of them stands close to a
    // foundation.
    EXPECT_LE(nearest, 60.0f);
  }

  // Declared before settings and deal, which are constructed from it: members are initialised in
  // the order of declaration.
  engine::MemorySettingsStore store;
  settings::GameSettings settings;
  settings::SingleplayerDealSettings deal;
  flow::GameplayScreens screens;
  flow::SingleplayerGameplayView* view = nullptr;
};

TEST_P(GameplayShape, HintAndUndoStandByTheFoundationsOnEitherHand) {
  view->Init(52, 0, true, nullptr);
  ExpectToolsNextToTheFoundations(true);
  view->PrepareForSide(false);
  ExpectToolsNextToTheFoundations(false);
  // Going back to the first side shows that a switch leaves nothing behind that would shift the
  // next layout.
  view->PrepareForSide(true);
  ExpectToolsNextToTheFoundations(true);
  int hints = 0, undos = 0;
  screens.hud->HintAction = [&] { ++hints; };
  screens.hud->UndoAction = [&] { ++undos; };
  Tap(Find("Tools/Column/game.hintButton"));
  Tap(Find("Tools/Column/game.undoButton"));
  EXPECT_EQ(hints, 1);
  EXPECT_EQ(undos, 1);
}

TEST_P(GameplayShape, AResizedWindowRefitsTheBoardAndItsTools) {
  view->Init(52, 0, false, nullptr);
  // Picks a size that differs from the starting one: 1920x1440 becomes 2400x1080, and the other
  // shapes become 1920x1440. Without this the tablet case would resize to its own size and prove
  // nothing.
  const Vec2 other = GetParam().canvas == Vec2{1920, 1440} ? Vec2{2400, 1080} : Vec2{1920, 1440};
  world.SetCanvasSize(other);
  // The expected layout is computed afresh for the new size, with the same side as given to Init.
  // The scales are compared exactly, so the view has to arrive at the same float.
  const table::BoardLayout fitted = table::BoardLayout::Compute(other, false);
  EXPECT_EQ(view->Board().layout.scale, fitted.scale);
  EXPECT_EQ(view->Board().root->rect().localScale.x, fitted.scale);
  ExpectToolsNextToTheFoundations(false);
}

INSTANTIATE_TEST_SUITE_P(Shapes, GameplayShape,
                         ::testing::Values(ShapeCase{"Tablet4x3", {1920, 1440}}, ShapeCase{"Wide16x9", {1920, 1080}},
                                           ShapeCase{"Phone20x9", {2400, 1080}}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace screens_test
