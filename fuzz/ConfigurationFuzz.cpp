// The remote configuration as it arrives from the content server (or its backup):
// read, then checked field by field.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "sdk/configuration/ConfigurationJson.h"
#include "sdk/configuration/ConfigurationParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  velmor::ConfigurationJson json;
  std::string error;
  if (!velmor::ConfigurationJson::Read(text, json, error)) return 0;
  velmor::Configuration configuration;
  velmor::ConfigurationParser::Parse(json, configuration);
  return 0;
}
