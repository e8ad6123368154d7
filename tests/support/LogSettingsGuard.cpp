#include "tests/support/LogSettingsGuard.h"

#include <utility>

namespace testsupport {
namespace {
// Log's own defaults, then whatever the guards set.
struct Tracked {
  bool console = true;
  engine::LogLevel minLevel = engine::LogLevel::Info;
};
Tracked& Current() {
  static Tracked tracked;
  return tracked;
}
}  // namespace

LogSettingsGuard::LogSettingsGuard() : console_(Current().console), minLevel_(Current().minLevel) {}

LogSettingsGuard::~LogSettingsGuard() {
  for (int id : sinks_) engine::Log::RemoveSink(id);
  SetConsoleEnabled(console_);
  SetConsoleMinLevel(minLevel_);
}

void LogSettingsGuard::SetConsoleEnabled(bool enabled) {
  Current().console = enabled;
  engine::Log::SetConsoleEnabled(enabled);
}

void LogSettingsGuard::SetConsoleMinLevel(engine::LogLevel level) {
  Current().minLevel = level;
  engine::Log::SetConsoleMinLevel(level);
}

int LogSettingsGuard::AddSink(engine::Log::Sink sink) {
  int id = engine::Log::AddSink(std::move(sink));
  sinks_.push_back(id);
  return id;
}

}  // namespace testsupport
