/*
 * Checks how a label's string turns into drawn lines: the font face chosen for its script, where
 * it wraps, the size best fit settles on, and where its quads land. The fake renderer makes a
 * character as wide as the font size, so an expected width is the character count times the size.
 * Wrapping and fitting are read straight from the Text component with no frame drawn, while the
 * drawing tests render the world and inspect the quads and text styles the renderer recorded.
 * Wrap, fit and alignment cases build a fresh world each, so no cached layout passes between them.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "tests/engine/support/UiFakeRenderer.h"
#include "tests/engine/support/UiTestScene.h"

using namespace engine;
using namespace uitest;

namespace {

// ---- Font by script ----

struct FontCase {
  // Used as the suffix of the test's name, so it has to be unique in the suite and made of letters
  // and digits.
  std::string name;
  std::string text;
  bool bold;
  const char* file;
  // Whether the style must still ask for bold after the face is chosen: Latin bold has its own
  // face and leaves this false, while CJK bold keeps the one CJK face and sets it.
  bool syntheticBold;
};
// GoogleTest finds this through the argument's namespace and prints the case name on failure
// instead of the struct's raw bytes.
void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

class FontChoiceTest : public ::testing::TestWithParam<FontCase> {};

// One face serves the whole string, so a single CJK character moves the Latin text around it to
// the CJK face too. An empty string takes the Latin face.
TEST_P(FontChoiceTest, PicksTheFaceThatCoversTheString) {
  TextStyle s = FontChoice::For(GetParam().text, GetParam().bold, 24);
  EXPECT_EQ(s.fontFile, GetParam().file);
  EXPECT_EQ(s.bold, GetParam().syntheticBold);
  EXPECT_EQ(s.pixelSize, 24);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, FontChoiceTest,
    ::testing::Values(FontCase{"Latin", "Score: 120", false, FontChoice::kLatin, false},
                      FontCase{"LatinBoldUsesBoldFace", "Play", true, FontChoice::kLatinBold, false},
                      FontCase{"AccentedLatin", "Très bien, Ärger", false, FontChoice::kLatin, false},
                      FontCase{"Cyrillic", "Новая игра", false, FontChoice::kLatin, false},
                      FontCase{"Turkish", "Yeni oyun başlat", false, FontChoice::kLatin, false},
                      FontCase{"Suits", "A♠ 10♥ K♦ 2♣", false, FontChoice::kLatin, false},
                      FontCase{"Empty", "", false, FontChoice::kLatin, false},
                      FontCase{"Chinese", "新游戏", false, FontChoice::kCjk, false},
                      FontCase{"Japanese", "こんにちは", false, FontChoice::kCjk, false},
                      FontCase{"Katakana", "カード", false, FontChoice::kCjk, false},
                      FontCase{"Korean", "새 게임", false, FontChoice::kCjk, false},
                      FontCase{"MixedLatinAndCjkGoesCjk", "Gold: 金币 500", false, FontChoice::kCjk, false},
                      FontCase{"FullwidthDigits", "１２３", false, FontChoice::kCjk, false},
                      FontCase{"CjkBoldIsSynthesised", "胜利", true, FontChoice::kCjk, true}),
    [](const auto& tp) { return tp.param.name; });

// ---- Wrapping ----

// Each character is 10 canvas units wide at size 10 (the fake renderer's measure).
struct TextFixture {
  World world;
  std::shared_ptr<FakeRenderer> renderer = std::make_shared<FakeRenderer>();
  TextFixture() { world.Register<IRenderer>(renderer); }
  // The component belongs to an object in this fixture's world, so the reference must not outlive
  // the fixture.
  Text& Label(const std::string& s, Rect box, float size = 10) {
    return Box(world, nullptr, "label", box)->AddComponent<Text>(s, size);
  }
};

// Asks for the layout directly, after the test has set its properties, so the result reflects the
// current wrap flag and box.
std::vector<std::string> Lines(Text& t) {
  std::vector<std::string> out;
  for (auto& l : t.GetLayout().lines) out.push_back(l.text);
  return out;
}

// Width divided by ten is the number of characters a line can hold. At 80, "Score 得分" fits
// exactly: five letters, a space and two ideographs.
struct WrapCase {
  std::string name;
  std::string text;
  float width;
  bool wrap;
  std::vector<std::string> lines;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, BreaksLines) {
  TextFixture f;
  Text& t = f.Label(GetParam().text, {0, 0, GetParam().width, 500});
  t.wrap = GetParam().wrap;
  EXPECT_EQ(Lines(t), GetParam().lines);
}

// A line exactly as wide as the box still fits. Spaces are the preferred break and vanish there; a
// word longer than the line is cut between characters, 12 letters at width 50 giving 5, 5 and 2. A
// blank paragraph keeps its own empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTest,
    ::testing::Values(WrapCase{"FitsOnOneLine", "hello world", 200, true, {"hello world"}},
                      WrapCase{"ExactFit", "0123456789", 100, true, {"0123456789"}},
                      WrapCase{"BreaksAtSpaces", "the quick brown fox", 100, true, {"the quick", "brown fox"}},
                      WrapCase{"SpacesAtTheBreakAreDropped", "aaaa     bbbb", 60, true, {"aaaa", "bbbb"}},
                      WrapCase{"LongWordBreaksBetweenCharacters", "abcdefghijkl", 50, true, {"abcde", "fghij", "kl"}},
                      WrapCase{"NewlinesAndEmptyParagraphs", "ab\n\ncd", 200, true, {"ab", "", "cd"}},
                      WrapCase{"CjkBreaksBetweenAnyCharacters", "日本語のテキスト", 30, true,
                               {"日本語", "のテキ", "スト"}},
                      WrapCase{"CjkAfterLatinWord", "Score 得分很高", 80, true, {"Score 得分", "很高"}},
                      WrapCase{"NoWrapOverflows", "the quick brown fox", 50, false, {"the quick brown fox"}}),
    [](const auto& tp) { return tp.param.name; });

// ---- Shrink to fit ----

struct FitCase {
  std::string name;
  std::string text;
  Vec2 box;
  float expectedSize;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class BestFitTest : public ::testing::TestWithParam<FitCase> {};

// Best fit searches between minSize and maxSize, and the minimum is returned even when the text
// overflows at that size.
TEST_P(BestFitTest, LargestSizeThatFits) {
  TextFixture f;
  Text& t = f.Label(GetParam().text, {0, 0, GetParam().box.x, GetParam().box.y});
  t.bestFit = true;
  t.minSize = 10;
  t.maxSize = 40;
  EXPECT_FLOAT_EQ(t.ResolvedFontSize(), GetParam().expectedSize);
}

// At 13 a 200-unit line holds 15 characters, so "the quick brown" and "fox jumps" take 26 units of
// height. At 14 it holds only 14, which makes three lines and 42 units, over the 40 allowed. The
// single word stops at 15 although the box has height to spare: a break inside a word does not
// count as fitting.
INSTANTIATE_TEST_SUITE_P(
    Cases, BestFitTest,
    ::testing::Values(
        // 13 is the largest size at which this wraps to two lines within 40 units of height.
        FitCase{"WrapsThenShrinks", "the quick brown fox jumps", {200, 40}, 13},
        FitCase{"ShortTextGrowsToMax", "hi", {200, 40}, 40},
        FitCase{"NothingFitsTakesMin", "a very long sentence that cannot possibly fit here", {60, 10}, 10},
        FitCase{"WidthLimitsUnbreakableWord", "abcdefghij", {150, 400}, 15}),
    [](const auto& tp) { return tp.param.name; });

TEST(TextLayout, ShrinkFollowsTheBoxWhenItIsResized) {
  TextFixture f;
  Text& t = f.Label("abcdefghij", {0, 0, 400, 400});
  t.bestFit = true;
  t.minSize = 10;
  t.maxSize = 40;
  EXPECT_FLOAT_EQ(t.ResolvedFontSize(), 40);
  // Only the rect changes here, not the Text, so a size cached without regard to the box would
  // stay at 40. Ten characters in 200 units give 20.
  t.gameObject().rect().sizeDelta.x = 200;
  EXPECT_FLOAT_EQ(t.ResolvedFontSize(), 20);
}

// ---- Drawing ----

struct AlignCase {
  std::string name;
  TextAnchor anchor;
  Vec2 expectedTopLeft;  // canvas units
};
void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class TextAlignTest : public ::testing::TestWithParam<AlignCase> {};

// Four characters at size 20 measure 80 × 20 units in a 200 × 100 box at (100, 100). Centred, the
// left edge is 100 + (200 - 80) / 2 = 160 and the top is 150 + 10 = 160.
TEST_P(TextAlignTest, PlacesTheLineInItsBox) {
  // Output twice the canvas: glyphs are rasterised at twice the size for crisp text.
  TextFixture f;
  f.renderer->output = {3840, 2160};
  Text& t = f.Label("abcd", {100, 100, 200, 100}, 20);
  t.alignment = GetParam().anchor;
  RenderContext ctx(*f.renderer, f.world.CanvasSize());
  f.world.Render(ctx);
  ASSERT_EQ(f.renderer->quads.size(), 1u);
  ASSERT_FALSE(f.renderer->textStyles.empty());
  EXPECT_EQ(f.renderer->textStyles.back().pixelSize, 40);
  Rect px = FakeRenderer::Bounds(f.renderer->quads[0]);
  EXPECT_NEAR(px.w, 160, 0.01f);  // 80 canvas units
  EXPECT_NEAR(px.h, 40, 0.01f);
  EXPECT_NEAR(px.x / 2, GetParam().expectedTopLeft.x, 0.01f);
  // Quads are in pixels counted down from the top, the canvas counts up from the bottom: halve for
  // the scale, then flip against the height of 1080.
  EXPECT_NEAR(1080 - px.y / 2, GetParam().expectedTopLeft.y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Anchors, TextAlignTest,
                         ::testing::Values(AlignCase{"UpperLeft", TextAnchor::UpperLeft, {100, 200}},
                                           AlignCase{"MiddleCenter", TextAnchor::MiddleCenter, {160, 160}},
                                           AlignCase{"LowerRight", TextAnchor::LowerRight, {220, 120}}),
                         [](const auto& tp) { return tp.param.name; });

TEST(TextLayout, EachLineIsDrawnOnceAndRasterisedOnce) {
  TextFixture f;
  Text& t = f.Label("the quick brown fox", {0, 0, 100, 100});
  t.color = Color{1, 0, 0, 1};
  RenderContext ctx(*f.renderer, f.world.CanvasSize());
  f.world.Render(ctx);
  f.world.Render(ctx);
  // The quads are not cleared between the two frames, so this is two lines drawn twice.
  ASSERT_EQ(f.renderer->quads.size(), 4u);
  EXPECT_EQ(f.renderer->quads[0].text, "the quick");
  EXPECT_EQ(f.renderer->quads[1].text, "brown fox");
  EXPECT_EQ(f.renderer->quads[0].tint, (Color{1, 0, 0, 1}));
  // Lines are cached between frames; a change makes them again.
  EXPECT_EQ(f.renderer->textStyles.size(), 2u);
  t.SetText("jumps");
  f.world.Render(ctx);
  // Only the new line is rasterised, one more than before.
  EXPECT_EQ(f.renderer->textStyles.size(), 3u);
  EXPECT_EQ(f.renderer->quads.back().text, "jumps");
}

// Axis 0 ignores the box and measures paragraphs unwrapped; axis 1 depends on the current width,
// since that decides the number of lines.
TEST(TextLayout, PreferredSizeIsTheWidestParagraphAndTheWrappedHeight) {
  TextFixture f;
  Text& t = f.Label("hello\nwide world", {0, 0, 60, 10});
  EXPECT_FLOAT_EQ(t.PreferredSize(0), 100);  // "wide world" unwrapped
  t.lineSpacing = 1.5f;
  // Wrapped at 60: "hello", "wide", "world": 10 + 2 × 15.
  EXPECT_FLOAT_EQ(t.PreferredSize(1), 40);
}

TEST(TextLayout, BrokenUtf8DoesNotStopTheLabel) {
  TextFixture f;
  // The literals are split because a hex escape takes every hex digit after it and would swallow
  // the "f" of "fine". C3 opens a two-byte sequence that never completes and FF is never valid
  // UTF-8, so each becomes one replacement: 2 + 2 + 4 characters.
  Text& t = f.Label(std::string("ok\xC3") + "\xFF" + "fine", {0, 0, 500, 100});
  auto lines = Lines(t);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(DecodeUtf8(lines[0]).size(), 8u);  // two replacement characters in place of the bad bytes
}

}  // namespace
