/*
 * Sends each log line to stderr and to the registered sinks, one line at a time under a single
 * process-wide lock. The console copy is filtered by a switch and a minimum level, and its markup
 * is turned into terminal colours or removed; sinks receive the raw text at every level. Sinks are
 * kept in a map by rising id, so they run in the order they were added. LogCapture is itself such
 * a sink, registered in its constructor and removed in its destructor.
 */
#include "engine/core/Log.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

namespace engine {
namespace {
// The mutex is recursive because Write calls sinks while holding it, and a sink may log or add and
// remove sinks on the same thread.
struct LogState {
  // Pictures decode on worker threads and may log; lines and sinks are serialised.
  std::recursive_mutex mutex;
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  bool console = true;
  LogLevel minLevel = LogLevel::Info;
};
// Built on first use, so logging from another file's static initialiser works.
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

// An empty NO_COLOR counts as not set.
bool ConsoleIsColourTerminal() {
  const char* noColour = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  return ::isatty(STDERR_FILENO) && !(noColour && *noColour) && !(term && std::string_view(term) == "dumb");
}

// SGR foreground code for a colour tag's value; none for a value it does not know.
std::optional<std::string> ColourCode(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  // Two digits each for red, green and blue: #FF8000 becomes 38;2;255;128;0. The alpha pair of the
  // nine-character form is ignored, not even checked.
  if (!value.empty() && value.front() == '#' && (value.size() == 7 || value.size() == 9)) {
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
      int v = 0;
      for (char c : value.substr(static_cast<std::size_t>(1 + 2 * i), 2)) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return std::nullopt;
        v = v * 16 + d;
      }
      rgb[i] = v;
    }
    return "38;2;" + std::to_string(rgb[0]) + ";" + std::to_string(rgb[1]) + ";" + std::to_string(rgb[2]);
  }
  // Names match in lower case only.
  static const std::map<std::string_view, std::string_view> kNames{
      {"black", "30"},   {"red", "31"},     {"maroon", "31"}, {"green", "32"},   {"lime", "92"},
      {"olive", "33"},   {"yellow", "93"},  {"orange", "33"}, {"brown", "33"},   {"blue", "34"},
      {"navy", "34"},    {"darkblue", "34"}, {"lightblue", "94"}, {"magenta", "95"}, {"fuchsia", "95"},
      {"purple", "35"},  {"cyan", "96"},    {"aqua", "96"},   {"teal", "36"},    {"white", "37"},
      {"silver", "37"},  {"grey", "90"},    {"gray", "90"}};
  auto it = kNames.find(value);
  if (it == kNames.end()) return std::nullopt;
  return std::string(it->second);
}
}  // namespace

std::string RenderConsoleMarkup(std::string_view text, bool colours) {
  constexpr std::size_t kLongestTag = 24;  // "<color=#RRGGBBAA>" with room to spare
  std::string out;
  out.reserve(text.size());
  std::vector<std::string> colourStack;  // SGR of every open colour tag, unknown ones as ""
  // Closing a tag goes back to the colour of the tag around it.
  auto enclosingColour = [&]() -> std::string {
    // Unknown colours are skipped: closing one that sits inside red emits red again. With no known
    // colour left, 39 restores the terminal's default.
    for (auto it = colourStack.rbegin(); it != colourStack.rend(); ++it)
      if (!it->empty()) return "\x1b[" + *it + "m";
    return "\x1b[39m";
  };
  bool styled = false;
  std::size_t i = 0;
  while (i < text.size()) {
    // Tags are short: looking only a little ahead keeps a line full of '<' linear.
    std::size_t close = text[i] == '<' ? text.substr(0, i + kLongestTag).find('>', i) : std::string_view::npos;
    std::string_view tag = close == std::string_view::npos ? std::string_view() : text.substr(i, close + 1 - i);
    std::optional<std::string> sgr;  // what the tag becomes on a terminal
    if (tag.starts_with("<color=") && tag.size() > 8) {
      auto code = ColourCode(tag.substr(7, tag.size() - 8));
      // An unknown colour is pushed too, so its closing tag pops its own entry and not the
      // enclosing one.
      colourStack.push_back(code.value_or(""));
      sgr = code ? "\x1b[" + *code + "m" : "";
    } else if (tag == "</color>") {
      if (!colourStack.empty()) colourStack.pop_back();
      sgr = enclosingColour();
    } else if (tag == "<b>" || tag == "</b>" || tag == "<i>" || tag == "</i>") {
      static const std::map<std::string_view, std::string_view> kStyles{
          {"<b>", "\x1b[1m"}, {"</b>", "\x1b[22m"}, {"<i>", "\x1b[3m"}, {"</i>", "\x1b[23m"}};
      sgr = std::string(kStyles.at(tag));
    }
    if (!sgr) {
      out.push_back(text[i++]);
      continue;
    }
    if (colours && !sgr->empty()) {
      out += *sgr;
      styled = true;
    }
    i = close + 1;
  }
  // Ends styles left open, so they do not run into later output.
  if (styled) out += "\x1b[0m";
  return out;
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  LogRecord record{level, std::string(text)};
  if (s.console && level >= s.minLevel) {
    // Checked once, at the first line shown; later changes to the environment have no effect.
    static const bool colours = ConsoleIsColourTerminal();
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), RenderConsoleMarkup(record.text, colours).c_str());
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

// From another thread this waits for a running Write, so the sink is not called after it returns.
// A sink that removes a later one from inside a Write does not stop it getting the current line.
void Log::RemoveSink(int id) {
  std::lock_guard lock(State().mutex);
  State().sinks.erase(id);
}
void Log::SetConsoleEnabled(bool enabled) { State().console = enabled; }
void Log::SetConsoleMinLevel(LogLevel level) { State().minLevel = level; }
bool Log::ConsoleEnabled() { return State().console; }
LogLevel Log::ConsoleMinLevel() { return State().minLevel; }

LogCapture::LogCapture() {
  // The sink captures this, so the capture must stay at one address while registered.
  id_ = Log::AddSink([this](const LogRecord& r) { records_.push_back(r); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts lines, not occurrences: a line holding the fragment twice adds one.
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
