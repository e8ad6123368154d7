/*
 * Tests the input scripts in two halves: text is parsed into commands and error messages, and the
 * commands are then played against a frame clock. The parser tests feed it a table of texts and
 * look for a fragment of the one message expected, or for none. The player tests advance the clock
 * by hand, call the player once a frame and compare what reached a recording sink, with frame
 * numbers, against a written list. Screenshots and expectations leave the player through hooks,
 * which the tests fill with lambdas.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "app/InputScript.h"

using namespace app;

namespace {
// An input sink that writes down each event as text with the frame it came on, such as "down
// 100@4". The clock is borrowed and must be set before the first event arrives, because At() reads
// it without a check.
struct Recorder : engine::IInputSink {
  std::vector<std::string> events;
  const engine::FrameTime* time = nullptr;
  std::string At() { return "@" + std::to_string(time->FrameCount()); }
  void OnPointer(const engine::PointerEvent& e) override {
    const char* t = e.type == engine::PointerEvent::Type::Down ? "down" : e.type == engine::PointerEvent::Type::Up ? "up" : "move";
    // Just x is kept, cut to a whole number; a pointer event with the wrong y would not show up in
    // these tests.
    events.push_back(std::string(t) + " " + std::to_string(static_cast<int>(e.position.x)) + At());
  }
  void OnKey(const engine::KeyEvent& e) override { events.push_back(std::string(e.down ? "keydown" : "keyup") + At()); }
};
}  // namespace

struct ParseCase {
  const char* text;
  const char* error;  // fragment, or "" for a clean parse
};
// Prints the script quoted and with its line breaks escaped, so a case of several lines stays
// readable in the test output.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.text)); }
class ScriptParseTest : public ::testing::TestWithParam<ParseCase> {};
TEST_P(ScriptParseTest, ReportsTheLineOfEachBadCommand) {
  auto parsed = ParseInputScript(GetParam().text);
  if (*GetParam().error == 0) {
    // The streamed message is evaluated only when the check fails, so errors[0] is not touched on
    // an empty list.
    EXPECT_TRUE(parsed.errors.empty()) << parsed.errors[0];
  } else {
    // One bad line must give exactly one message, not a trail of them; the assertion also guards
    // the index below.
    ASSERT_EQ(parsed.errors.size(), 1u);
    EXPECT_NE(parsed.errors[0].find(GetParam().error), std::string::npos) << parsed.errors[0];
  }
}
INSTANTIATE_TEST_SUITE_P(Table, ScriptParseTest,
                         ::testing::Values(ParseCase{"wait 1\n# comment\ntap 10 20\nquit 0", ""},
                                           ParseCase{"drag 1 2 3 4 0.5\nkey Return\nscreenshot menu", ""},
                                           ParseCase{"wait -1", "line 1: wait"},
                                           ParseCase{"\n\ntap 10", "line 3: tap needs"},
                                           ParseCase{"key NoSuchKey", "unknown key"},
                                           ParseCase{"jump 3", "unknown command 'jump'"},
                                           ParseCase{"wait 1e999999", "wait"},
                                           ParseCase{"quit x", "quit status"},
                                           // Numbers that parse but do not fit what they drive.
                                           ParseCase{"wait 1\nwait inf", "line 2: wait"},
                                           ParseCase{"wait nan", "line 1: wait"},
                                           ParseCase{"wait 1e308", "line 1: wait"},
                                           ParseCase{"wait 86400", ""},
                                           ParseCase{"frames 1e11", "line 1: frames"},
                                           ParseCase{"frames 2.5", "line 1: frames"},
                                           ParseCase{"quit 1e11", "line 1: quit status"},
                                           ParseCase{"quit -1", "line 1: quit status"},
                                           ParseCase{"quit 255", ""},
                                           ParseCase{"drag 0 0 1 1 1e9", "line 1: drag seconds"},
                                           ParseCase{"drag 0 0 inf 1", "line 1: drag needs"},
                                           ParseCase{"tap nan 3", "line 1: tap needs"},
                                           ParseCase{"tap 1e39 3", "line 1: tap needs"},
                                           ParseCase{"screenshot ../../etc/x", "line 1: screenshot needs a plain"},
                                           ParseCase{"screenshot a/b", "line 1: screenshot needs a plain"},
                                           ParseCase{"screenshot ..", "line 1: screenshot needs a plain"},
                                           ParseCase{"screenshot win..2", ""}),
                         [](const auto& i) { return "Case" + std::to_string(i.index); });

TEST(ScriptPlayerTest, WaitsTapsAndDragsLandOnTheRightFrames) {
  auto parsed = ParseInputScript("wait 0.05\ntap 100 200\ndrag 0 0 60 0 0.05\nkey H\nframes 1\nscreenshot s\nquit 3\n");
  ASSERT_TRUE(parsed.errors.empty());
  Recorder rec;
  engine::FrameTime time;
  rec.time = &time;
  std::vector<std::string> shots;
  // The first hook receives the screenshot names. The other two stay empty, as nothing in this
  // script calls for them.
  InputScriptPlayer player(parsed.commands, rec, {[&](const std::string& n) { shots.push_back(n); }, {}, {}});
  // The bound of 30 frames turns a player that never finishes into a failed check below instead of
  // a hang.
  for (int i = 0; i < 30 && !player.Finished(); ++i) {
    // The clock moves before the player looks at it, so the first frame played is frame 1.
    time.Advance();
    player.BeginFrame(time);
  }
  // 0.05 s from frame 1 resumes at the first frame with elapsed >= 0.05 s past it: frame 4.
  // A tapped key is held through one whole frame.
  std::vector<std::string> expected{"down 100@4", "up 100@4", "down 0@5", "move 20@6", "move 40@7",
                                    "move 60@8", "up 60@8",   "keydown@9", "keyup@10"};
  // The drag takes 0.05 s, which is three frames of 1/60 s, so its 60 pixels are covered in steps
  // of 20: pressed on frame 5, moved on 6, 7 and 8, and released on 8 with the last step. The key
  // follows on the next frame.
  EXPECT_EQ(rec.events, expected);
  EXPECT_EQ(shots, std::vector<std::string>{"s"});
  EXPECT_TRUE(player.Finished());
  EXPECT_EQ(player.ExitStatus(), 3);
}

TEST(ScriptPlayerTest, FailedExpectationEndsWithStatusOne) {
  auto parsed = ParseInputScript("expect state MenuState\ntap 1 1\n");
  Recorder rec;
  engine::FrameTime time;
  rec.time = &time;
  // The third hook answers "expect". It gets the words after the kind, here the single word
  // MenuState, and returns false because it accepts GameState alone.
  InputScriptPlayer player(parsed.commands, rec, {{}, {}, [](const std::string&, const std::vector<std::string>& a) {
                                                    return a.size() == 1 && a[0] == "GameState";
                                                  }});
  time.Advance();
  player.BeginFrame(time);
  EXPECT_TRUE(player.Finished());
  EXPECT_EQ(player.ExitStatus(), 1);
  // The tap stands after the failed expectation, so an empty record shows that the script stopped
  // there.
  EXPECT_TRUE(rec.events.empty());
}
