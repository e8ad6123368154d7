#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogRecord {
  LogLevel level;
  std::string text;
};

// Process-wide logger. Lines go to stderr (switchable) and to every sink; tests
// attach a LogCapture to assert the system's fixed texts.
class Log {
 public:
  using Sink = std::function<void(const LogRecord&)>;

  static void Write(LogLevel level, std::string_view text);
  static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warn(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }

  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  static void SetConsoleEnabled(bool enabled);
  static void SetConsoleMinLevel(LogLevel level);
  static bool ConsoleEnabled();
  static LogLevel ConsoleMinLevel();
};

// Lines may carry rich-text tags meant for consoles that draw them: <color=NAME> or
// <color=#RRGGBB>, </color>, <b>, </b>, <i>, </i>. The console shows them as ANSI
// colours when stderr is a terminal (and NO_COLOR is not set), and drops them otherwise;
// sinks receive the text as written. Other text in angle brackets is left alone.
std::string RenderConsoleMarkup(std::string_view text, bool colours);

// Records every line written while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogRecord>& Records() const { return records_; }
  bool Contains(std::string_view fragment) const;
  int Count(std::string_view fragment) const;
  void Clear() { records_.clear(); }
  std::string Dump() const;

 private:
  int id_;
  std::vector<LogRecord> records_;
};

}  // namespace engine
