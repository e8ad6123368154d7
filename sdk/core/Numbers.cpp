/*
 * Reads numbers with std::from_chars, which ignores the locale, and accepts a result only if the
 * whole text was used. That function takes no leading plus, so both parsers strip one first and
 * then have to refuse a second sign themselves. Failures return an empty optional, with a reason
 * if the caller passed a place for it.
 */
#include "sdk/core/Numbers.h"

#include <charconv>
#include <cmath>
#include <string>

#include "sdk/core/LogText.h"

namespace velmor {

namespace {
// "'text' is …", built by appending (g++ 12 misreads the operator+ chain as overlapping).
// The text comes from the server: only an escaped excerpt of it is quoted.
std::string Refusal(std::string_view text, std::string_view what) {
  std::string out;
  out.push_back('\'');
  out.append(LogExcerpt(text));
  out.append("' ");
  out.append(what);
  return out;
}

template <class T>
std::optional<T> ParseInteger(std::string_view text, std::string* error) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  // "+-5" would leave "-5", which from_chars accepts, so the original first character is checked
  // too. Reading it is fine because digits is not empty here.
  if (digits.empty() || digits.front() == '+' || (digits.front() == '-' && text.front() == '+')) {
    if (error) *error = Refusal(text, "is not an integer");
    return std::nullopt;
  }
  T value{};
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range) {
    if (error) *error = Refusal(text, "is out of range");
    return std::nullopt;
  }
  // "12abc" parses as 12 but stops at the letter, so end falls short and the text is refused.
  if (ec != std::errc() || end != digits.data() + digits.size()) {
    if (error) *error = Refusal(text, "is not an integer");
    return std::nullopt;
  }
  return value;
}
}  // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text, std::string* error) {
  return ParseInteger<std::int32_t>(text, error);
}

std::optional<std::int64_t> ParseInt64(std::string_view text, std::string* error) {
  return ParseInteger<std::int64_t>(text, error);
}

std::optional<double> ParseDouble(std::string_view text, std::string* error) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  double value = 0;
  // The fixed format stops at an exponent, so "1e5" is refused as having text left over.
  auto [end, ec] = digits.empty() ? std::from_chars_result{digits.data(), std::errc::invalid_argument}
                                  : std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                                    std::chars_format::fixed);
  // from_chars accepts "inf" and "nan", hence the finite test. Differing sizes mean a plus was
  // stripped, which rules out "+-1.5".
  if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value) ||
      (digits.size() != text.size() && !digits.empty() && digits.front() == '-')) {
    if (error) *error = Refusal(text, "is not a decimal number");
    return std::nullopt;
  }
  return value;
}

}  // namespace velmor
