#include "sdk/configuration/ConfigurationJson.h"

#include "engine/core/JsonDepth.h"

namespace velmor {


bool ConfigurationJson::Read(std::string_view text, ConfigurationJson& out, std::string& error) {
  if (engine::JsonNestingDepth(text) > kMaxDepth) {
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
