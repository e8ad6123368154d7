#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace velmor {

// The remote configuration document as read: a JSON object, not yet checked field by
// field (ConfigurationParser does that).
struct ConfigurationJson {
  nlohmann::json Document = nlohmann::json::object();

  // Reads `text`. Fails (with a message) on malformed JSON, nesting deeper than
  // kMaxDepth, or a top-level value that is not an object.
  static bool Read(std::string_view text, ConfigurationJson& out, std::string& error);
  static constexpr int kMaxDepth = 64;
};

}  // namespace velmor
