#pragma once
#include <vector>

#include "engine/core/Log.h"

namespace testsupport {

// Log settings changed for one scope: the destructor puts back the console switch and
// level found on entry and removes the sinks added through the guard, also when an
// assertion leaves the test early. Guards nest.
class LogSettingsGuard {
 public:
  LogSettingsGuard();
  ~LogSettingsGuard();
  LogSettingsGuard(const LogSettingsGuard&) = delete;
  LogSettingsGuard& operator=(const LogSettingsGuard&) = delete;

  void SetConsoleEnabled(bool enabled);
  void SetConsoleMinLevel(engine::LogLevel level);
  int AddSink(engine::Log::Sink sink);

 private:
  bool console_;
  engine::LogLevel minLevel_;
  std::vector<int> sinks_;
};

}  // namespace testsupport
