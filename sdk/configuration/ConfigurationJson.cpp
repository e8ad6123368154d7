#include "sdk/configuration/ConfigurationJson.h"

namespace velmor {

namespace {
// Bracket depth outside strings. Keeps hostile documents from driving the recursive
// writer (the document is logged re-serialised) into a stack overflow.
int MaxDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '{' || c == '[') deepest = std::max(deepest, ++depth);
    else if (c == '}' || c == ']') --depth;
  }
  return deepest;
}
}  // namespace

bool ConfigurationJson::Read(std::string_view text, ConfigurationJson& out, std::string& error) {
  if (MaxDepth(text) > kMaxDepth) {
    error = "json nesting deeper than " + std::to_string(kMaxDepth);
    return false;
  }
  try {
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end());
    if (!doc.is_object()) {
      error = std::string("json top-level value is ") + doc.type_name() + ", not an object";
      return false;
    }
    out.Document = std::move(doc);
    return true;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
}

}  // namespace velmor
