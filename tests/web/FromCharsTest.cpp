// The browser build's stand-in for std::from_chars on a double must read exactly what the
// real one reads: the same stop, the same error, the same value.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <ostream>
#include <string>

#include "cmake/web/compat/WebCompat.h"

namespace {

struct Case {
  std::string text;
  std::chars_format fmt;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << '"' << c.text << "\" " << (c.fmt == std::chars_format::fixed ? "fixed" : "general");
}

class FromCharsTest : public ::testing::TestWithParam<Case> {};

TEST_P(FromCharsTest, ReadsWhatTheStandardOneReads) {
  const Case& c = GetParam();
  const char* first = c.text.data();
  const char* last = first + c.text.size();
  double want = -7.25, got = -7.25;  // an error leaves the value as it was
  auto expected = std::from_chars(first, last, want, c.fmt);
  auto actual = webcompat::FromChars(first, last, got, c.fmt);
  EXPECT_EQ(actual.ec, expected.ec);
  EXPECT_EQ(actual.ptr - first, expected.ptr - first) << "stopped at a different character";
  if (std::isnan(want))
    EXPECT_TRUE(std::isnan(got));
  else
    EXPECT_EQ(got, want);
}

std::vector<Case> Cases() {
  const char* texts[] = {
      "1.5", "-2", "0", "-0", ".5", "5.", "00012.50", "1e3", "1E-2", "-1.5e+2",
      // where reading stops
      "1.5abc", "1,5", "1e", "1e+", "-.e1", "12 ", "3.25.1",
      // what is refused outright
      "", "-", "+1", " 1", "\t1", "e5", ".", "abc", "--1",
      // hexadecimal is no part of either format: the "0" alone is read
      "0x10", "-0x1p3", "0X",
      // specials
      "inf", "-inf", "infinity", "nan", "-nan", "NaN",
      // out of range, both ways
      "1e400", "-1e400", "1e-400",
  };
  std::vector<Case> out;
  for (const char* t : texts)
    for (auto fmt : {std::chars_format::general, std::chars_format::fixed}) out.push_back({t, fmt});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Texts, FromCharsTest, ::testing::ValuesIn(Cases()));

}  // namespace
