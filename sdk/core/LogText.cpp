/*
 * Makes outside text printable in a log. LogExcerpt walks the input one UTF-8 sequence at a time;
 * SequenceLength and Continuation judge the bytes, and the length they report decides between
 * copying and escaping. The limit counts input bytes, so escapes and the closing note can make the
 * result longer than the limit.
 */
#include "sdk/core/LogText.h"

#include <algorithm>

namespace velmor {

namespace {
// False past the end, so a sequence cut off by the end of the text counts as malformed.
bool Continuation(std::string_view text, std::size_t at, unsigned char low = 0x80,
                  unsigned char high = 0xBF) {
  if (at >= text.size()) return false;
  auto c = static_cast<unsigned char>(text[at]);
  return c >= low && c <= high;
}

// Length of the well-formed UTF-8 sequence starting at `at` (RFC 3629: no overlong forms,
// no surrogates, nothing above U+10FFFF); 0 when the byte there starts none.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  auto c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) return 1;
  // C0 and C1 are left out because they could only begin overlong forms.
  if (c >= 0xC2 && c <= 0xDF) return Continuation(text, at + 1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    // The second byte carries the range rule: E0 80 80 would be overlong and ED A0 80 a surrogate,
    // so both yield 0.
    unsigned char low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
    return Continuation(text, at + 1, low, high) && Continuation(text, at + 2) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    unsigned char low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
    return Continuation(text, at + 1, low, high) && Continuation(text, at + 2) && Continuation(text, at + 3)
               ? 4
               : 0;
  }
  return 0;
}

void Hex(std::string& out, unsigned char c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out.push_back(kDigits[c >> 4]);
  out.push_back(kDigits[c & 0xF]);
}
}  // namespace

std::string LogExcerpt(std::string_view text, std::size_t maxBytes, LineBreaks lineBreaks) {
  std::string out;
  // The minimum is taken before adding, so an unlimited maxBytes cannot overflow the sum.
  out.reserve(std::min(text.size(), maxBytes) + 32);
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t length = SequenceLength(text, i);
    // i never exceeds maxBytes, so the subtraction cannot wrap. With a limit of 4 and i at 3, a
    // two-byte sequence does not fit and is left out whole.
    if (maxBytes - i < (length ? length : 1)) break;
    auto c = static_cast<unsigned char>(text[i]);
    if (length == 0) {
      Hex(out, c);
      // Only one byte is consumed, because the next may start a valid sequence.
      i += 1;
      continue;
    }
    if (length == 1) {
      if (c == '\n')
        out += lineBreaks == LineBreaks::Keep ? "\n" : "\\n";
      else if (c == '\t')
        out += "\\t";
      else if (c == '\r')
        out += "\\r";
      else if (c < 0x20 || c == 0x7F)
        Hex(out, c);
      else
        out.push_back(static_cast<char>(c));
    } else if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      // U+0080..U+009F: C1 controls, which some terminals obey (U+009B starts a command).
      Hex(out, c);
      Hex(out, static_cast<unsigned char>(text[i + 1]));
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  if (i < text.size()) {
    out += "\u2026 (";
    out += std::to_string(text.size());
    out += " bytes in all)";
  }
  return out;
}

}  // namespace velmor
