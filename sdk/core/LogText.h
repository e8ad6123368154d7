#pragma once
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace velmor {

// How much of a text that came from outside (a server's document, bytes the JSON reader
// quotes back) one log line carries.
inline constexpr std::size_t kLogExcerptBytes = 256;

enum class LineBreaks { Escape, Keep };

// `text` made safe for a log line: control bytes (C0, DEL, C1) and bytes that are not
// well-formed UTF-8 are written as \xNN (line feed, tab and carriage return as \n, \t, \r,
// or line feeds kept as they are), so a server cannot drive the terminal or break the log's
// encoding. At most `maxBytes` of the input are used; a longer text ends in
// "… (N bytes in all)". A UTF-8 sequence is never cut.
std::string LogExcerpt(std::string_view text, std::size_t maxBytes = kLogExcerptBytes,
                       LineBreaks lineBreaks = LineBreaks::Escape);

// The same escaping with no length limit, for text the SDK has already bounded.
inline std::string LogSafe(std::string_view text, LineBreaks lineBreaks = LineBreaks::Escape) {
  return LogExcerpt(text, std::numeric_limits<std::size_t>::max(), lineBreaks);
}

}  // namespace velmor
