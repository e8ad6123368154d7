#include "engine/core/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {
struct LogState {
  // Pictures decode on worker threads and may log; lines and sinks are serialised.
  std::recursive_mutex mutex;
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  bool console = true;
  LogLevel minLevel = LogLevel::Info;
};
LogState& State() {
  static LogState state;
  return state;
}
const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  LogRecord record{level, std::string(text)};
  if (s.console && level >= s.minLevel) {
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), record.text.c_str());
  }
  // Copy: a sink may remove itself while being called.
  auto sinks = s.sinks;
  for (auto& [id, sink] : sinks) sink(record);
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  std::lock_guard lock(State().mutex);
  State().sinks.erase(id);
}
void Log::SetConsoleEnabled(bool enabled) { State().console = enabled; }
void Log::SetConsoleMinLevel(LogLevel level) { State().minLevel = level; }
bool Log::ConsoleEnabled() { return State().console; }
LogLevel Log::ConsoleMinLevel() { return State().minLevel; }

LogCapture::LogCapture() {
  id_ = Log::AddSink([this](const LogRecord& r) { records_.push_back(r); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(std::string_view fragment) const {
  int n = 0;
  for (const auto& r : records_)
    if (r.text.find(fragment) != std::string::npos) ++n;
  return n;
}

std::string LogCapture::Dump() const {
  std::string out;
  for (const auto& r : records_) out += std::string(LevelName(r.level)) + ": " + r.text + "\n";
  return out;
}

}  // namespace engine
