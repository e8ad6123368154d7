#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace velmor {

// The remote configuration document as read: a JSON object, not yet checked field by
// field (ConfigurationParser does that).
struct ConfigurationJson {
  nlohmann::json Document = nlohmann::json::object();

  // Reads `text`. Fails (with a message fit for the log) on a text longer than
  // MaxBytes(), malformed JSON, nesting deeper than kMaxDepth, or a top-level value that
  // is not an object. The length is checked first: a body the HTTP client accepts can
  // still be large enough to take gigabytes once parsed.
  static bool Read(std::string_view text, ConfigurationJson& out, std::string& error);
  static constexpr int kMaxDepth = 64;
  // The largest document read, in bytes (a build setting).
  static std::size_t MaxBytes();

  // The document as indented JSON, cut after `maxBytes` bytes with a closing note, and
  // escaped for the log. Stops writing at the cut, so a large document costs no more.
  std::string IndentedExcerpt(std::size_t maxBytes) const;
};

}  // namespace velmor
