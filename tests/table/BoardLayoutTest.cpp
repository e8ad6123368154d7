// The board sized to the screen: as large as its layout allows under the top bar, with
// every card it can hold on screen and its tools beside it, at tablet, 16:9 and long
// phone shapes, both hands.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "engine/platform/CanvasMapping.h"
#include "table/TableLayout.h"
#include "tests/table/BoardSceneFixture.h"

using namespace boardtest;

namespace {

struct Rect {
  float left, bottom, right, top;
  bool Overlaps(const Rect& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
  // The gap between two rectangles that do not overlap (0 when they touch or overlap).
  float GapTo(const Rect& o) const {
    const float dx = std::max({0.0f, o.left - right, left - o.right});
    const float dy = std::max({0.0f, o.bottom - top, bottom - o.top});
    return std::max(dx, dy);
  }
};
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "[" << r.left << ", " << r.bottom << " .. " << r.right << ", " << r.top << "]";
}

// A card's rectangle on the canvas (world units, origin at the lower left).
Rect OnCanvas(const CardDisplay& c) {
  const Vec2 at = c.gameObject().WorldPosition();
  const Vec2 corner = c.gameObject().LocalToWorld().ApplyVector({CardDisplay::kWidth / 2, CardDisplay::kHeight / 2});
  return {at.x - corner.x, at.y - corner.y, at.x + corner.x, at.y + corner.y};
}
Rect AtPlace(const engine::GameObject& o, Vec2 size) {
  const Vec2 at = o.WorldPosition();
  const Vec2 half = o.LocalToWorld().ApplyVector(size * 0.5f);
  return {at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y};
}

struct ScreenCase {
  const char* name;
  Vec2 pixels;      // the output
  float minCardPx;  // the card's width on it, at least
  bool rightSide;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class BoardFitsTheScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(BoardFitsTheScreen, LargestCardsWithEveryCardOnScreenAndTheToolsBesideTheFoundations) {
  const ScreenCase& c = GetParam();
  const Vec2 canvas = engine::CanvasSizeForOutput(c.pixels);
  BoardScene s(rules::DrawMode::Triple, c.rightSide, 7, 54, canvas);
  s.DealAndWait();
  // The longest pile there can be (a King to an Ace over six face-down cards), a full
  // draw-three fan, two found special cards and a card on every foundation.
  rules::model::BoardBuilder b(rules::DrawMode::Triple);
  b.Pot(6, {"#2C", "#3C", "#4C", "#5C", "#6C", "#7C", "KH", "QS", "JH", "TS", "9H", "8S", "7H", "6S", "5H", "4S", "3H",
            "2S", "AH"});
  b.Pot(0, {"#*G20", "KS"}).Pot(1, {"#*H2", "KD"});
  b.AcePot(0, rules::CardColor::Diamonds, 1).AcePot(1, rules::CardColor::Clubs, 1).AcePot(2, rules::CardColor::Spades, 1);
  b.Waste({"9D", "TD"}).Current("JD");
  ASSERT_TRUE(s.deal->LoadBoard(b));
  s.Drag(s.Card("KS"), s.ScreenOfPot(3));
  s.Settle();
  s.Drag(s.Card("KD"), s.ScreenOfPot(4));
  s.Settle();
  testsupport::StepSeconds(s.world, 3);
  ASSERT_EQ(s.deal->Board().FoundSpecialCards().size(), 2u);

  const float pxPerUnit = c.pixels.y / canvas.y;
  const Rect screen{0, 0, canvas.x, canvas.y - table::kTopBarHeight};
  for (CardDisplay* card : s.deal->Cards()) {
    SCOPED_TRACE(card->ToString());
    const Rect r = OnCanvas(*card);
    EXPECT_GE(r.left, screen.left) << r;
    EXPECT_LE(r.right, screen.right) << r;
    EXPECT_GE(r.bottom, screen.bottom) << r;
    EXPECT_LE(r.top, screen.top) << r;
    EXPECT_GE((r.right - r.left) * pxPerUnit, c.minCardPx);
  }
  // The lowest card of the long run is reachable: on screen, and its own grip uncovered.
  const table::Pot& longest = *s.view.pots[6];
  ASSERT_EQ(longest.Count(), 19);
  EXPECT_GE(OnCanvas(*longest.Last()).bottom, 0.0f);

  // The tools lie on screen, clear of every card, right next to the foundations.
  const table::BoardLayout& l = s.view.layout;
  const Vec2 toolsSize = l.toolsInRow ? Vec2{table::kToolsLong, table::kToolsShort} : Vec2{table::kToolsShort, table::kToolsLong};
  const Vec2 toolsAt = l.tools + canvas * 0.5f;
  const Rect tools{toolsAt.x - toolsSize.x / 2, toolsAt.y - toolsSize.y / 2, toolsAt.x + toolsSize.x / 2,
                   toolsAt.y + toolsSize.y / 2};
  EXPECT_GE(tools.left, 0.0f) << tools;
  EXPECT_LE(tools.right, canvas.x) << tools;
  EXPECT_GE(tools.bottom, 0.0f) << tools;
  for (CardDisplay* card : s.deal->Cards()) EXPECT_FALSE(tools.Overlaps(OnCanvas(*card))) << card->ToString();
  float nearest = canvas.x;
  for (const table::AcePot* a : s.view.acePots)
    nearest = std::min(nearest, tools.GapTo(AtPlace(a->gameObject(), {CardDisplay::kWidth, CardDisplay::kHeight})));
  EXPECT_LE(nearest, 40.0f);
  // The tools stand on the foundations' side, away from the stock.
  EXPECT_EQ(toolsAt.x < canvas.x / 2, c.rightSide);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BoardFitsTheScreen,
    ::testing::Values(ScreenCase{"Tablet4x3", {1024, 768}, 90, true}, ScreenCase{"Tablet4x3Left", {2048, 1536}, 180, false},
                      ScreenCase{"Tablet16x10", {1280, 800}, 88, true}, ScreenCase{"Wide16x9", {1280, 720}, 90, true},
                      ScreenCase{"Wide16x9Left", {1920, 1080}, 135, false},
                      ScreenCase{"Phone19x9", {2280, 1080}, 150, true},
                      ScreenCase{"Phone20x9", {2400, 1080}, 150, true}, ScreenCase{"Phone20x9Left", {2400, 1080}, 150, false}),
    [](const auto& i) { return std::string(i.param.name); });

// A side switch re-lays the board at the same scale and mirrors its tools.
TEST(BoardLayout, SidesMirrorEachOther) {
  for (Vec2 canvas : {Vec2{1920, 1440}, Vec2{1920, 1080}, Vec2{2400, 1080}}) {
    const table::BoardLayout right = table::BoardLayout::Compute(canvas, true);
    const table::BoardLayout left = table::BoardLayout::Compute(canvas, false);
    EXPECT_EQ(right.scale, left.scale);
    EXPECT_EQ(right.toolsInRow, left.toolsInRow);
    EXPECT_FLOAT_EQ(right.stock.x, -left.stock.x);
    EXPECT_FLOAT_EQ(right.tools.x, -left.tools.x);
    EXPECT_FLOAT_EQ(right.tools.y, left.tools.y);
  }
}

}  // namespace
