/*
 * Checks how colour, bold and italic tags in log lines are turned into ANSI escapes for a
 * terminal, or removed when the output is not one. The table calls the renderer directly in both
 * modes. The LogConsole tests then cover a full Log call, where the console gets the rendered line
 * and the sinks the original one, and a very long line without a single complete tag.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <regex>

#include "engine/core/Log.h"
#include "tests/support/LogSettingsGuard.h"

namespace {

struct MarkupCase {
  const char* name;
  const char* text;
  const char* plain;     // stderr is not a terminal
  const char* coloured;  // stderr is a terminal
};
void PrintTo(const MarkupCase& c, std::ostream* os) { *os << c.name; }

class MarkupTable : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(MarkupTable, RendersForTheConsole) {
  const auto& c = GetParam();
  EXPECT_EQ(engine::RenderConsoleMarkup(c.text, false), c.plain);
  EXPECT_EQ(engine::RenderConsoleMarkup(c.text, true), c.coloured);
}

// A closing tag returns to the enclosing colour: after green ends inside red, code 31 is sent
// again, and only the outer close sends 39, the default colour. #FF8000 becomes 38;2;255;128;0. An
// unknown colour opens with no escape, but its close still sends 39. The final reset appears only
// on lines where a tag was handled, so plain lines and foreign brackets come out byte for byte.
INSTANTIATE_TEST_SUITE_P(
    Lines, MarkupTable,
    ::testing::Values(
        MarkupCase{"SdkTag", "<color=white>velmor</color>: Downloading from: x",
                   "velmor: Downloading from: x", "\x1b[37mvelmor\x1b[39m: Downloading from: x\x1b[0m"},
        MarkupCase{"NamedColour", "<color=blue>ANALYTICS MANAGER:</color> hi", "ANALYTICS MANAGER: hi",
                   "\x1b[34mANALYTICS MANAGER:\x1b[39m hi\x1b[0m"},
        MarkupCase{"HexColour", "<color=#FF8000>o</color>", "o", "\x1b[38;2;255;128;0mo\x1b[39m\x1b[0m"},
        MarkupCase{"NestedColoursRestoreTheOuter", "<color=red>a<color=green>b</color>c</color>", "abc",
                   "\x1b[31ma\x1b[32mb\x1b[31mc\x1b[39m\x1b[0m"},
        MarkupCase{"UnknownColourOnlyDropped", "<color=sunset>s</color>", "s", "s\x1b[39m\x1b[0m"},
        MarkupCase{"BoldAndItalic", "<b>B</b><i>I</i>", "BI", "\x1b[1mB\x1b[22m\x1b[3mI\x1b[23m\x1b[0m"},
        MarkupCase{"OtherAngleBracketsKept", "<html>not json</html> a<b c>d 1 < 2",
                   "<html>not json</html> a<b c>d 1 < 2", "<html>not json</html> a<b c>d 1 < 2"},
        MarkupCase{"UnclosedTagKept", "<color=white velmor", "<color=white velmor", "<color=white velmor"},
        MarkupCase{"NoMarkup", "plain line", "plain line", "plain line"}),
    [](const ::testing::TestParamInfo<MarkupCase>& p) { return std::string(p.param.name); });

TEST(LogConsole, ShowsNoMarkupButSinksGetTheTextAsWritten) {
  // The guard puts the console settings back at the end, so the changes below do not reach other
  // tests.
  testsupport::LogSettingsGuard settings;
  settings.SetConsoleEnabled(true);
  settings.SetConsoleMinLevel(engine::LogLevel::Info);
  engine::LogCapture capture;
  ::testing::internal::CaptureStderr();
  engine::Log::Info("<color=white>velmor</color>: successfully initialized");
  std::string console = ::testing::internal::GetCapturedStderr();
  // Whether stderr is a terminal decides the colours; no tag shows either way.
  std::string withoutColours = std::regex_replace(console, std::regex("\x1b\\[[0-9;]*m"), "");
  // The level prefix and the newline belong to the console line only; the capture below is
  // searched for the message with its tags.
  EXPECT_EQ(withoutColours, "[info] velmor: successfully initialized\n");
  EXPECT_TRUE(capture.Contains("<color=white>velmor</color>: successfully initialized"));
}

// No bracket here is ever closed. Searching to the end of the line from each of the million
// brackets would take about 5*10^11 steps, so a quadratic scan would show as a test that hardly
// finishes.
TEST(LogConsole, ALineFullOfOpeningBracketsStaysLinear) {
  std::string text(1'000'000, '<');
  EXPECT_EQ(engine::RenderConsoleMarkup(text, true), text);
}

}  // namespace
