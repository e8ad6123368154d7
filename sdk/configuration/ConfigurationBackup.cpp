/*
 * Saves and reloads the configuration text through one settings key shared by both methods, so the
 * two must change together.
 */
#include "sdk/configuration/ConfigurationBackup.h"

#include "sdk/core/VelmorSettings.h"

namespace velmor {

void ConfigurationBackup::SubmitConfig(std::string_view json) { _store.SetString(VelmorSettings::ConfigPrefsKey, json); }

std::string ConfigurationBackup::GetLastSavedConfig() const {
  return _store.GetString(VelmorSettings::ConfigPrefsKey, "");
}

}  // namespace velmor
