#pragma once
#include "sdk/configuration/Configuration.h"
#include "sdk/configuration/ConfigurationJson.h"

namespace velmor {

struct ConfigurationParser {
  // Fills `configuration` from the start (so a failed parse leaves what was read).
  // Numbers are JSON strings holding decimal text; a field of another JSON type is a
  // failure of that field, never an exception.
  static bool Parse(const ConfigurationJson& json, Configuration& configuration);
};

}  // namespace velmor
