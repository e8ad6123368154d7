#pragma once
#include <string>
#include <string_view>

#include "engine/store/SettingsStore.h"

namespace velmor {

// The last accepted configuration document, kept in the settings store.
class ConfigurationBackup {
 public:
  explicit ConfigurationBackup(engine::ISettingsStore& store) : _store(store) {}
  void SubmitConfig(std::string_view json);
  std::string GetLastSavedConfig() const;

 private:
  engine::ISettingsStore& _store;
};

}  // namespace velmor
