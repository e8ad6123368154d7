/*
 * Checks the text that reaches the log when it comes from outside: LogExcerpt escapes control
 * characters and malformed UTF-8 and cuts long input, and ConfigurationJson does the same for an
 * indented document. The last test covers the size limit that ConfigurationJson::Read applies
 * before parsing.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>

#include "sdk/configuration/ConfigurationJson.h"
#include "sdk/core/LogText.h"

namespace {

using velmor::LineBreaks;
using velmor::LogExcerpt;

struct EscapeCase {
  const char* name;
  std::string text;
  std::size_t maxBytes;
  LineBreaks lineBreaks;
  std::string logged;
};
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class EscapeTable : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTable, WritesOnlySafeText) {
  const auto& c = GetParam();
  EXPECT_EQ(LogExcerpt(c.text, c.maxBytes, c.lineBreaks), c.logged);
}

// Longer than the table's texts, so rows that use it test escaping without a cut.
constexpr std::size_t kAll = 1000;

// Valid UTF-8 passes through, while control characters and bytes that form no valid sequence are
// escaped byte by byte. The bytes c2 9b encode U+009B, a control, but c2 a0 is U+00A0, just past
// that range, and is kept. Keep spares the line feed but still escapes the tab. In
// CutNeverSplitsASequence a limit of 2 would fall inside the two-byte é, so the cut moves back to
// 1 and the note gives the full 4 bytes. The C1 literal is split because a hex escape would
// swallow the digits 31.
INSTANTIATE_TEST_SUITE_P(
    Texts, EscapeTable,
    ::testing::Values(
        EscapeCase{"PlainAscii", "last read: '{b'", kAll, LineBreaks::Escape, "last read: '{b'"},
        EscapeCase{"UnicodeKept", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x82\xa1", kAll, LineBreaks::Escape,
                   "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x82\xa1"},
        EscapeCase{"TerminalEscape", "a\x1b[2Jb", kAll, LineBreaks::Escape, "a\\x1b[2Jb"},
        EscapeCase{"BellAndDelete", "\x07\x7f", kAll, LineBreaks::Escape, "\\x07\\x7f"},
        EscapeCase{"CommonControls", "1\n2\t3\r", kAll, LineBreaks::Escape, "1\\n2\\t3\\r"},
        EscapeCase{"LineFeedsKept", "1\n2\t", kAll, LineBreaks::Keep, "1\n2\\t"},
        EscapeCase{"C1Control",
                   "x\xc2\x9b"
                   "31m",
                   kAll, LineBreaks::Escape, "x\\xc2\\x9b31m"},
        EscapeCase{"NoBreakSpaceIsText", "\xc2\xa0", kAll, LineBreaks::Escape, "\xc2\xa0"},
        EscapeCase{"NotUtf8", "\xff\xfe", kAll, LineBreaks::Escape, "\\xff\\xfe"},
        EscapeCase{"Overlong", "\xc0\xaf", kAll, LineBreaks::Escape, "\\xc0\\xaf"},
        EscapeCase{"Surrogate", "\xed\xa0\x80", kAll, LineBreaks::Escape, "\\xed\\xa0\\x80"},
        EscapeCase{"BeyondUnicode", "\xf4\x90\x80\x80", kAll, LineBreaks::Escape, "\\xf4\\x90\\x80\\x80"},
        EscapeCase{"TruncatedSequence", "ab\xe2\x82", kAll, LineBreaks::Escape, "ab\\xe2\\x82"},
        EscapeCase{"CutAtLimit", "abcdef", 4, LineBreaks::Escape, "abcd\u2026 (6 bytes in all)"},
        EscapeCase{"ExactlyAtLimit", "abcd", 4, LineBreaks::Escape, "abcd"},
        EscapeCase{"CutNeverSplitsASequence", "a\xc3\xa9z", 2, LineBreaks::Escape,
                   "a\u2026 (4 bytes in all)"},
        EscapeCase{"EmptyText", "", 0, LineBreaks::Escape, ""}),
    [](const ::testing::TestParamInfo<EscapeCase>& p) { return std::string(p.param.name); });

// Byte 1 is written as four characters, so the excerpt may reach four times the bound. The note
// about the cut takes 26 bytes here, which fits in the extra 40.
TEST(LogExcerpt, DefaultBoundHoldsForAHugeText) {
  std::string logged = LogExcerpt(std::string(5'000'000, '\x01'));
  EXPECT_LT(logged.size(), 4 * velmor::kLogExcerptBytes + 40);
  EXPECT_NE(logged.find("(5000000 bytes in all)"), std::string::npos);
}

// The excerpt of a document that fits is exactly the reader's own indented writing.
TEST(ConfigurationJsonExcerpt, SmallDocumentIsTheIndentedDump) {
  velmor::ConfigurationJson json;
  std::string error;
  ASSERT_TRUE(velmor::ConfigurationJson::Read(
      R"({"app_id":"caf\u00e9","networks":[{"weight":"1.5"},{}],"meta":[],"n":[1,2.5,true,null],"o":{"k":{}}})",
      json, error))
      << error;
  EXPECT_EQ(json.IndentedExcerpt(8192), json.Document.dump(2, ' ', false));
}

TEST(ConfigurationJsonExcerpt, LargeDocumentIsCutWithANote) {
  nlohmann::json doc = nlohmann::json::object();
  for (int i = 0; i < 2000; ++i)
    doc["meta"].push_back({{"key", "k" + std::to_string(i)}, {"value", "\xc3\xa9\xc3\xa9\xc3\xa9"}});
  std::string accents;
  for (int i = 0; i < 50'000; ++i) accents += "\xc3\xa9";
  doc["long"] = accents;
  velmor::ConfigurationJson json{doc};
  const std::string full = doc.dump(2, ' ', false);
  // Every cut from 1 to 400 bytes lands once inside each kind of token, "é" included.
  for (std::size_t limit = 1; limit <= 400; ++limit) {
    std::string excerpt = json.IndentedExcerpt(limit);
    std::string note = "\u2026\n(the first " + std::to_string(limit) + " bytes of the indented document)";
    // Fatal, because the subtractions below are unsigned and would wrap on an excerpt shorter than
    // the note.
    ASSERT_GT(excerpt.size(), note.size()) << limit;
    ASSERT_EQ(excerpt.substr(excerpt.size() - note.size()), note) << limit;
    std::string head = excerpt.substr(0, excerpt.size() - note.size());
    EXPECT_LE(head.size(), limit);
    // The dump opens with 13 bytes up to the first é of the long string. A limit of 14 would keep
    // half of that é, so the head is 13 bytes; a limit of 15 keeps it whole.
    EXPECT_GE(head.size() + 1, limit) << "cut back by at most the part of one two-byte sequence";
    ASSERT_EQ(full.compare(0, head.size(), head), 0) << limit << ": " << head;
  }
}

TEST(ConfigurationJsonExcerpt, ControlsInsideStringsStayEscaped) {
  velmor::ConfigurationJson json{nlohmann::json{{"a", "\x1b[2J\xc2\x9b"}}};
  std::string excerpt = json.IndentedExcerpt(8192);
  EXPECT_EQ(excerpt, "{\n  \"a\": \"\\u001b[2J\\xc2\\x9b\"\n}");
}

// The length is checked before anything else reads the text.
TEST(ConfigurationJsonLimit, RefusesADocumentOneByteOverTheLimit) {
  const std::size_t limit = velmor::ConfigurationJson::MaxBytes();
  // Builds a document of exactly size bytes: 6 for the opening, 2 for the closing and the rest
  // fill, so 100 gives 92 fill bytes. A size below 8 would wrap the subtraction.
  auto padded = [](std::size_t size, char fill) {
    std::string text = "{\"p\":\"";
    text += std::string(size - text.size() - 2, fill);
    return text + "\"}";
  };
  velmor::ConfigurationJson json;
  std::string error;
  EXPECT_TRUE(velmor::ConfigurationJson::Read(padded(limit, 'x'), json, error)) << error;
  EXPECT_FALSE(velmor::ConfigurationJson::Read(padded(limit + 1, 'x'), json, error));
  EXPECT_EQ(error, "configuration document of " + std::to_string(limit + 1) +
                       " bytes is larger than the limit of " + std::to_string(limit) +
                       " bytes; refused unread");
  // Cleared so that the message from the previous refusal cannot satisfy the check below.
  error.clear();
  EXPECT_FALSE(velmor::ConfigurationJson::Read(padded(limit + 1, '['), json, error));
  EXPECT_NE(error.find("larger than the limit"), std::string::npos)
      << "no depth scan of an oversized text: " << error;
}

}  // namespace
