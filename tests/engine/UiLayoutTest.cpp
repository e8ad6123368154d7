/*
 * Builds small object trees in a World, lets the layout code size and place them, and compares the
 * rectangles with ones worked out by hand. Layout runs either directly through ForceRebuild or
 * through World::Step, which picks up changes that marked a layout as dirty. Expected positions
 * are measured from the parent's bottom-left corner with y pointing up, so the first item of a
 * top-aligned layout has the largest y.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "tests/engine/support/UiFakeRenderer.h"
#include "tests/engine/support/UiTestScene.h"

using namespace engine;
using namespace uitest;

namespace {

// A child's rectangle relative to its parent's bottom-left corner.
Rect RectIn(GameObject* parent, GameObject* child) {
  // Read from right to left: child space to world space, then into the parent's space.
  Affine2D m = parent->LocalToWorld().Inverse() * child->LocalToWorld();
  Rect r = child->LocalRect();
  Vec2 mn = m.Apply(r.Min());
  // The parent's local origin need not be its corner, so the corner is subtracted: if pr.x were
  // -200, a child corner at -195 would come out as 5. The size is the child's own and ignores any
  // scaling between the two.
  Rect pr = parent->LocalRect();
  return {mn.x - pr.x, mn.y - pr.y, r.w, r.h};
}

// The tolerance leaves room for expected values written with three decimals, such as 63.636. The
// label tells which child failed, as one test checks several.
void ExpectRect(Rect got, Rect want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.05f) << what;
  EXPECT_NEAR(got.y, want.y, 0.05f) << what;
  EXPECT_NEAR(got.w, want.w, 0.05f) << what;
  EXPECT_NEAR(got.h, want.h, 0.05f) << what;
}

// Creates a box whose preferred size equals its actual size, so a layout gives the same size
// whether it leaves the child alone or applies its preference. A value of -1 leaves the minimum or
// flexible width unset.
GameObject* Child(World& w, GameObject* parent, const char* name, Vec2 size, float minW = -1, float flexW = -1) {
  GameObject* c = Box(w, parent, name, {0, 0, size.x, size.y});
  auto& le = c->AddComponent<LayoutElement>();
  le.preferredWidth = size.x;
  le.preferredHeight = size.y;
  le.minWidth = minW;
  le.flexibleWidth = flexW;
  return c;
}

// ---- Horizontal and vertical groups ----

struct LineCase {
  std::string name;
  bool vertical;
  Vec2 parentSize;
  // Takes the common base class, so horizontal and vertical cases fit in one table.
  std::function<void(HorizontalOrVerticalLayoutGroup&, World&, GameObject*)> setup;  // adds children
  std::vector<Rect> expected;  // per layout child, in sibling order
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineLayoutTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineLayoutTest, PlacesChildren) {
  const LineCase& c = GetParam();
  World world;
  GameObject* parent = Box(world, nullptr, "group", {50, 50, c.parentSize.x, c.parentSize.y});
  // The two AddComponent calls return different types, so one arm is cast to the base class to
  // give the conditional a common type.
  HorizontalOrVerticalLayoutGroup* g = c.vertical ? static_cast<HorizontalOrVerticalLayoutGroup*>(
                                                        &parent->AddComponent<VerticalLayoutGroup>())
                                                  : &parent->AddComponent<HorizontalLayoutGroup>();
  c.setup(*g, world, parent);
  LayoutRebuilder::ForceRebuild(parent);
  // Asks the group which children it lays out, not the parent for all of them, so ignored and
  // inactive ones take no index. The size check must stop the test, because the loop indexes
  // expected with the same i.
  auto kids = g->LayoutChildren();
  ASSERT_EQ(kids.size(), c.expected.size());
  for (std::size_t i = 0; i < kids.size(); ++i) ExpectRect(RectIn(parent, kids[i]), c.expected[i], kids[i]->Name());
}

// The sizes differ in both directions, so a swapped order or a wrong alignment changes the result.
// Without spacing the run is 150 wide and 40 high.
void TwoChildren(World& w, GameObject* p) {
  Child(w, p, "A", {100, 40});
  Child(w, p, "B", {50, 20});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineLayoutTest,
    ::testing::Values(
        LineCase{"UncontrolledUpperLeftWithPadding", false, {400, 100},
                 [](auto& g, World& w, GameObject* p) {
                   g.spacing = 10;
                   // Padding is given as left, right, top, bottom. A's bottom edge is at 100 - 5 -
                   // 40 = 55, and B starts at 5 + 100 + 10 = 115.
                   g.padding = {5, 0, 5, 0};
                   TwoChildren(w, p);
                 },
                 {{5, 55, 100, 40}, {115, 75, 50, 20}}},
        LineCase{"MiddleCenterCentresTheRun", false, {400, 100},
                 [](auto& g, World& w, GameObject* p) {
                   g.spacing = 10;
                   // The run is 100 + 10 + 50 = 160 wide, so it starts at (400 - 160) / 2 = 120.
                   // Vertically each child is centred by its own height: (100 - 40) / 2 = 30 for A
                   // and 40 for B.
                   g.childAlignment = TextAnchor::MiddleCenter;
                   TwoChildren(w, p);
                 },
                 {{120, 30, 100, 40}, {230, 40, 50, 20}}},
        LineCase{"LowerRight", false, {400, 100},
                 [](auto& g, World& w, GameObject* p) {
                   // The run as a whole is pushed right, to 400 - 150 = 250, and keeps its
                   // left-to-right order.
                   g.childAlignment = TextAnchor::LowerRight;
                   TwoChildren(w, p);
                 },
                 {{250, 0, 100, 40}, {350, 0, 50, 20}}},
        LineCase{"ControlledWidthsShareSurplusWhenExpanding", false, {400, 100},
                 [](auto& g, World& w, GameObject* p) {
                   g.spacing = 10;
                   // The surplus is 400 - 160 = 240 and is split equally, not in proportion: 100 +
                   // 120 = 220 and 50 + 120 = 170.
                   g.childControlWidth = g.childForceExpandWidth = true;
                   TwoChildren(w, p);
                 },
                 {{0, 60, 220, 40}, {230, 80, 170, 20}}},
        LineCase{"ControlledHeightsFillCrossAxis", false, {400, 100},
                 [](auto& g, World& w, GameObject* p) {
                   g.spacing = 10;
                   g.padding = {0, 0, 10, 10};
                   // Across the run there is nothing to share: each child gets the full inner
                   // height of 100 - 10 - 10 = 80.
                   g.childControlHeight = g.childForceExpandHeight = true;
                   TwoChildren(w, p);
                 },
                 {{0, 10, 100, 80}, {110, 10, 50, 80}}},
        LineCase{"ControlledHeightWithoutExpandTakesPreferred", false, {400, 100},
                 [](auto& g, World& w, GameObject* p) {
                   g.childControlHeight = true;
                   TwoChildren(w, p);
                 },
                 {{0, 60, 100, 40}, {100, 80, 50, 20}}},
        LineCase{"TooNarrowShrinksBetweenMinAndPreferred", false, {100, 100},
                 [](auto& g, World& w, GameObject* p) {
                   g.childControlWidth = true;
                   // The minimums add up to 40 and the preferred widths to 150, so a width of 100
                   // lies (100 - 40) / (150 - 40) = 0.545 of the way between them. A becomes 20 +
                   // 0.545 × 80 = 63.636 and B 20 + 0.545 × 30 = 36.364, which fills the parent
                   // exactly.
                   Child(w, p, "A", {100, 40}, 20);
                   Child(w, p, "B", {50, 20}, 20);
                 },
                 {{0, 60, 63.636f, 40}, {63.636f, 80, 36.364f, 20}}},
        LineCase{"FlexibleChildTakesAllSurplus", false, {400, 100},
                 [](auto& g, World& w, GameObject* p) {
                   g.childControlWidth = true;
                   // Only A has a flexible width, so it takes all of 400 - 150 = 250, while B
                   // keeps its preferred 50.
                   Child(w, p, "A", {100, 40}, -1, 1);
                   Child(w, p, "B", {50, 20});
                 },
                 {{0, 60, 350, 40}, {350, 80, 50, 20}}},
        LineCase{"IgnoredAndInactiveChildrenLeftOut", false, {400, 100},
                 [](auto& g, World& w, GameObject* p) {
                   g.spacing = 10;
                   Child(w, p, "A", {100, 40});
                   // Neither this child nor the inactive one may leave a gap: B starts at 100 + 10
                   // = 110, with a single spacing.
                   Child(w, p, "ignored", {70, 70})->GetComponent<LayoutElement>()->ignoreLayout = true;
                   Child(w, p, "off", {70, 70})->SetActive(false);
                   Child(w, p, "B", {50, 20});
                 },
                 {{0, 60, 100, 40}, {110, 80, 50, 20}}},
        LineCase{"VerticalStacksDownward", true, {100, 400},
                 [](auto& g, World& w, GameObject* p) {
                   g.spacing = 10;
                   // The first child is at the top: A's bottom edge is at 400 - 40 = 360, and B's
                   // is 10 of spacing and 20 of height lower, at 330.
                   TwoChildren(w, p);
                 },
                 {{0, 360, 100, 40}, {0, 330, 50, 20}}},
        LineCase{"VerticalControlledWidthCentredRows", true, {100, 400},
                 [](auto& g, World& w, GameObject* p) {
                   g.childControlWidth = g.childForceExpandWidth = true;
                   // Width is stretched to 100, so only the lower alignment shows: the stack rests
                   // on the bottom edge, with the last child, B, at 0 and A on top of it at 20.
                   g.childAlignment = TextAnchor::LowerCenter;
                   TwoChildren(w, p);
                 },
                 {{0, 20, 100, 40}, {0, 0, 100, 20}}}),
    [](const auto& tp) { return tp.param.name; });

// ---- Grid ----

struct GridCase {
  std::string name;
  GridLayoutGroup::Constraint constraint;
  int count;
  GridLayoutGroup::Axis startAxis;
  TextAnchor alignment;
  std::vector<Vec2> expected;  // bottom-left corners of the 5 cells
};
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class GridLayoutTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridLayoutTest, PlacesCells) {
  const GridCase& c = GetParam();
  World world;
  GameObject* parent = Box(world, nullptr, "grid", {0, 0, 400, 400});
  auto& g = parent->AddComponent<GridLayoutGroup>();
  g.cellSize = {100, 50};
  g.spacing = {10, 10};
  g.constraint = c.constraint;
  g.constraintCount = c.count;
  g.startAxis = c.startAxis;
  g.childAlignment = c.alignment;
  // The boxes are 30 × 30, unlike the 100 × 50 cells, so the size check proves that the grid
  // resizes its children.
  for (int i = 0; i < 5; ++i) Box(world, parent, "c" + std::to_string(i), {0, 0, 30, 30});
  LayoutRebuilder::ForceRebuild(parent);
  for (int i = 0; i < 5; ++i) {
    GameObject* cell = parent->Child(i);
    Rect r = RectIn(parent, cell);
    ExpectRect(r, {c.expected[i].x, c.expected[i].y, 100, 50}, cell->Name());
  }
}

using C = GridLayoutGroup::Constraint;
using A = GridLayoutGroup::Axis;
// Cells advance by 110 across and 60 down, from a first bottom edge at 400 - 50 = 350. Flexible
// fits three columns, as three need 320 and four would need 430. The vertical start axis fills a
// column before moving right. The centred block is 210 × 170, so its left edge is at 95 and its
// bottom at 115; the lone fifth cell keeps to the block's left edge and is not centred in its row.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridLayoutTest,
    ::testing::Values(
        GridCase{"FlexibleFillsTheWidth", C::Flexible, 0, A::Horizontal, TextAnchor::UpperLeft,
                 {{0, 350}, {110, 350}, {220, 350}, {0, 290}, {110, 290}}},
        GridCase{"FixedColumns", C::FixedColumnCount, 2, A::Horizontal, TextAnchor::UpperLeft,
                 {{0, 350}, {110, 350}, {0, 290}, {110, 290}, {0, 230}}},
        GridCase{"FixedRowsColumnFirst", C::FixedRowCount, 2, A::Vertical, TextAnchor::UpperLeft,
                 {{0, 350}, {0, 290}, {110, 350}, {110, 290}, {220, 350}}},
        GridCase{"CentredBlock", C::FixedColumnCount, 2, A::Horizontal, TextAnchor::MiddleCenter,
                 {{95, 235}, {205, 235}, {95, 175}, {205, 175}, {95, 115}}}),
    [](const auto& tp) { return tp.param.name; });

// ---- Content size fitting and rebuilds ----

TEST(ContentSizeFitterTest, VerticalListGrowsWithItsChildren) {
  World world;
  GameObject* list = Box(world, nullptr, "list", {0, 0, 300, 10});
  auto& g = list->AddComponent<VerticalLayoutGroup>();
  g.spacing = 10;
  g.padding = {0, 0, 5, 5};
  auto& fit = list->AddComponent<ContentSizeFitter>();
  fit.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  TwoChildren(world, list);
  LayoutRebuilder::ForceRebuild(list);
  // 40 + 20 for the children, 10 of spacing and 5 + 5 of padding.
  EXPECT_FLOAT_EQ(list->Size().y, 80);
  EXPECT_FLOAT_EQ(list->Size().x, 300);  // the unconstrained axis is left alone

  fit.horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  LayoutRebuilder::ForceRebuild(list);
  // Stacked children do not add up across the list: the width is that of the widest one.
  EXPECT_FLOAT_EQ(list->Size().x, 100);
}

TEST(ContentSizeFitterTest, NestedRowsReportTheirPreferredSizeUpward) {
  World world;
  GameObject* outer = Box(world, nullptr, "outer", {0, 0, 10, 10});
  auto& v = outer->AddComponent<VerticalLayoutGroup>();
  // The rows are created 1 × 1, so their final size can only come from the outer group applying
  // the preferred size that each row reports.
  v.childControlWidth = v.childControlHeight = true;
  v.spacing = 4;
  auto& fit = outer->AddComponent<ContentSizeFitter>();
  fit.horizontalFit = fit.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (int r = 0; r < 2; ++r) {
    GameObject* row = Box(world, outer, "row" + std::to_string(r), {0, 0, 1, 1});
    row->AddComponent<HorizontalLayoutGroup>().spacing = 5;
    // Three cells in the first row and two in the second, so the rows differ in width: 160 and 2 ×
    // 50 + 5 = 105.
    for (int i = 0; i < 3 - r; ++i) Child(world, row, "cell", {50, 30});
  }
  LayoutRebuilder::ForceRebuild(outer);
  EXPECT_FLOAT_EQ(outer->Size().x, 160);  // the wider row: 3 × 50 + 2 × 5
  EXPECT_FLOAT_EQ(outer->Size().y, 64);   // two rows of 30 and the spacing
  // A row takes its preferred width, not the widest row's: nothing asked it to expand.
  ExpectRect(RectIn(outer, outer->Child(1)), {0, 0, 105, 30}, "row1");
  // Inside the second row the cells sit side by side from the left.
  ExpectRect(RectIn(outer->Child(1), outer->Child(1)->Child(1)), {55, 0, 50, 30}, "cell");
}

TEST(ContentSizeFitterTest, FitsAWrappedLabelHeightToItsWidth) {
  World world;
  auto renderer = std::make_shared<FakeRenderer>();
  // Registered before the label is laid out, since wrapping depends on text widths, and the fake
  // renderer makes those predictable.
  world.Register<IRenderer>(renderer);
  GameObject* label = Box(world, nullptr, "label", {0, 0, 200, 10});
  auto& t = label->AddComponent<Text>("aaaa bbbb cccc dddd", 10.0f);  // 10 units per character
  auto& fit = label->AddComponent<ContentSizeFitter>();
  fit.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  LayoutRebuilder::ForceRebuild(label);
  EXPECT_FLOAT_EQ(label->Size().y, 10);  // 19 characters fit the 20 a line holds

  // Now 39 characters, which need two lines of at most 20, and each line is 10 high.
  t.SetText("aaaa bbbb cccc dddd eeee ffff gggg hhhh");
  world.Step();  // marked dirty by the text change: rebuilt without being asked
  EXPECT_FLOAT_EQ(label->Size().y, 20);
}

TEST(LayoutRebuildTest, SelfSizingLabelsInARowThatLeavesSizesAlone) {
  // A counter: an icon and two labels that size themselves; the row only places them.
  World world;
  world.Register<IRenderer>(std::make_shared<FakeRenderer>());
  GameObject* row = Box(world, nullptr, "row", {0, 0, 600, 50});
  row->AddComponent<HorizontalLayoutGroup>().spacing = 10;
  Box(world, row, "icon", {0, 0, 40, 40});
  std::vector<Text*> labels;
  for (const char* s : {"120", "gold"}) {
    GameObject* l = Box(world, row, s, {0, 0, 1, 1});
    labels.push_back(&l->AddComponent<Text>(s, 10.0f));
    auto& fit = l->AddComponent<ContentSizeFitter>();
    // Each label is resized by its own fitter while the row only positions it, so the row has to
    // be placed after the label sizes are known.
    fit.horizontalFit = fit.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  }
  world.Step();
  // Icon, spacing, the three characters of "120" at 10 each, spacing.
  EXPECT_FLOAT_EQ(RectIn(row, &labels[1]->gameObject()).x, 40 + 10 + 30 + 10);
  labels[0]->SetText("12000");
  // A single step must both widen the first label and move the second; placing the row before
  // resizing the label would leave the second at its old position.
  world.Step();
  EXPECT_FLOAT_EQ(labels[0]->gameObject().Size().x, 50);
  EXPECT_FLOAT_EQ(RectIn(row, &labels[1]->gameObject()).x, 40 + 10 + 50 + 10);
}

TEST(LayoutRebuildTest, ChangesInTheChildListRebuildAtTheNextFrame) {
  World world;
  GameObject* row = Box(world, nullptr, "row", {0, 0, 400, 100});
  row->AddComponent<HorizontalLayoutGroup>().spacing = 10;
  GameObject* a = Child(world, row, "A", {100, 40});
  // Settles the first layout, so that each later rebuild can only be caused by the change just
  // before it. ForceRebuild is not called in this test.
  world.Step();
  GameObject* b = Child(world, row, "B", {50, 20});
  world.Step();
  EXPECT_FLOAT_EQ(RectIn(row, b).x, 110);

  GameObject* first = Child(world, row, "first", {30, 30});
  // Changing the order counts as a change too: the new child takes 30 + 10, which moves A to 40
  // and B to 40 + 100 + 10 = 150.
  first->SetAsFirstSibling();
  world.Step();
  EXPECT_FLOAT_EQ(RectIn(row, a).x, 40);
  EXPECT_FLOAT_EQ(RectIn(row, b).x, 150);

  // A's place closes up, so B follows the first child directly at 30 + 10.
  a->SetActive(false);
  world.Step();
  EXPECT_FLOAT_EQ(RectIn(row, b).x, 40);
}

// ---- Canvas resize: phones and tablets ----

class CanvasResizeTest : public ::testing::TestWithParam<float> {};

TEST_P(CanvasResizeTest, AnchorsAndStretchedLayoutsFollowTheCanvasWidth) {
  const float width = GetParam();
  World world;  // starts at 1920 × 1080 and is resized, as a window would be
  GameObject* bar = world.CreateObject("bar");
  // Anchored to both ends of the top edge, so a size delta of 0 across means exactly as wide as
  // the canvas. With the pivot at the top, the 120 units of height hang down from that edge.
  bar->rect().anchorMin = {0, 1};
  bar->rect().anchorMax = {1, 1};
  bar->rect().pivot = {0.5f, 1};
  bar->rect().sizeDelta = {0, 120};
  auto& g = bar->AddComponent<HorizontalLayoutGroup>();
  g.padding = {30, 30, 0, 0};
  g.spacing = 20;
  g.childControlWidth = g.childForceExpandWidth = true;
  g.childControlHeight = g.childForceExpandHeight = true;
  std::vector<GameObject*> buttons;
  for (int i = 0; i < 3; ++i) buttons.push_back(Child(world, bar, "b", {100, 50}));

  GameObject* corner = world.CreateObject("corner");
  // Both anchors and the pivot are at the bottom right, so the offset of -20, 20 is a fixed margin
  // from that corner, whatever the width.
  corner->rect().anchorMin = corner->rect().anchorMax = {1, 0};
  corner->rect().pivot = {1, 0};
  corner->rect().anchoredPosition = {-20, 20};
  corner->rect().sizeDelta = {150, 80};

  // Lays everything out at the starting size first. The later checks then show that the resize
  // itself triggers a new layout, not just that a first layout at the new size works.
  world.Step();
  world.SetCanvasSize({width, 1080});
  world.Step();

  // Takes off 30 + 30 of padding and two gaps of 20. The buttons prefer equal widths and share the
  // surplus equally, so they end up alike: at 1440 each is 1340 / 3, about 446.67.
  float each = (width - 60 - 40) / 3;
  for (int i = 0; i < 3; ++i) {
    Vec2 worldMin = buttons[i]->LocalToWorld().Apply(buttons[i]->LocalRect().Min());
    EXPECT_NEAR(buttons[i]->Size().x, each, 0.01f);
    EXPECT_NEAR(worldMin.x, 30 + i * (each + 20), 0.01f);
    // The buttons fill the bar's full height, so their bottom edge is the bar's.
    EXPECT_NEAR(worldMin.y, 1080 - 120, 0.01f);
  }
  Vec2 cornerMax = corner->LocalToWorld().Apply(corner->LocalRect().Max());
  // The upper right corner is 20 in from the right edge, and 20 of margin plus 80 of height above
  // the bottom.
  EXPECT_NEAR(cornerMax.x, width - 20, 0.01f);
  EXPECT_NEAR(cornerMax.y, 100, 0.01f);
}

// 1920 equals the starting size and checks that setting the same size again changes nothing; the
// others are narrower and wider. The width is cast to an integer because a test name may not
// contain a decimal point.
INSTANTIATE_TEST_SUITE_P(Aspects, CanvasResizeTest, ::testing::Values(1920.0f, 1440.0f, 2400.0f),
                         [](const auto& tp) { return "Width" + std::to_string(static_cast<int>(tp.param)); });

}  // namespace
