// Arrow keys pressed and released between two frames (fast typing, a remote, an input
// tool) move the board's focus as surely as a key held over a frame.
#include <gtest/gtest.h>

#include "tests/table/navigation/NavFixture.h"

namespace navtest {
namespace {

BoardBuilder TwoPiles() {
  BoardBuilder b;
  b.Pot(0, {"#9C", "6D"}).Pot(1, {"#8C", "7C"}).Pot(2, {"7H"});
  return b;
}

void TapWithinOneFrame(NavScene& s, Key key, int times = 1) {
  for (int i = 0; i < times; ++i) {
    s.actions.OnKey(engine::KeyEvent{key, true});
    s.actions.OnKey(engine::KeyEvent{key, false});
  }
  s.Frame();
}

TEST(QuickTaps, EachTapMovesTheFocusOnce) {
  NavScene s;
  s.Load(TwoPiles(), "6D");
  TapWithinOneFrame(s, Key::Right, 2);
  EXPECT_EQ(s.Focused(), s.Card("7H"));
  TapWithinOneFrame(s, Key::Left);
  EXPECT_EQ(s.Focused(), s.Card("7C"));
  s.Frame(40);  // nothing held: no repeat
  EXPECT_EQ(s.Focused(), s.Card("7C"));
}

TEST(QuickTaps, AfterAPointerPressATapBringsTheFocusBack) {
  NavScene s;
  s.Load(TwoPiles(), "6D");
  s.Tap(s.Vec2Off());
  ASSERT_EQ(s.Selected(), nullptr);
  TapWithinOneFrame(s, Key::Right);
  s.Frame();
  EXPECT_EQ(s.Selected(), &DealObjectNav::Of(*s.Card("6D")));
}

}  // namespace
}  // namespace navtest
