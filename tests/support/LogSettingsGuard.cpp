/*
 * Remembers the global log's console switch and level, lets a test change them, and restores them
 * on destruction.
 */
#include "tests/support/LogSettingsGuard.h"

#include <utility>

namespace testsupport {

LogSettingsGuard::LogSettingsGuard()
    : console_(engine::Log::ConsoleEnabled()), minLevel_(engine::Log::ConsoleMinLevel()) {}

LogSettingsGuard::~LogSettingsGuard() {
  for (int id : sinks_) engine::Log::RemoveSink(id);
  engine::Log::SetConsoleEnabled(console_);
  engine::Log::SetConsoleMinLevel(minLevel_);
}

void LogSettingsGuard::SetConsoleEnabled(bool enabled) { engine::Log::SetConsoleEnabled(enabled); }

void LogSettingsGuard::SetConsoleMinLevel(engine::LogLevel level) { engine::Log::SetConsoleMinLevel(level); }

int LogSettingsGuard::AddSink(engine::Log::Sink sink) {
  int id = engine::Log::AddSink(std::move(sink));
  // Remembered for the destructor, so the caller may ignore the returned id.
  sinks_.push_back(id);
  return id;
}

}  // namespace testsupport
