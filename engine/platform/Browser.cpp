/*
 * Checks that an address is plain http or https with a host, then hands it on. SystemBrowser opens
 * a tab in a browser build and otherwise starts the opener program, keeping its process id until
 * Reap collects it; RecordingBrowser just stores the address. Both go through IsWebAddress first
 * and report a refusal through Refuse.
 */
#include "engine/platform/Browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {

namespace {
constexpr std::size_t kMaxUrlLength = 4096;

#ifdef __EMSCRIPTEN__
// The page's own browser opens it in a new tab: there is no program to start.
EM_JS(void, OpenInNewTab, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener'); });
#endif

// Only s is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

bool Refuse(const std::string& url) {
  // Shortened and stripped of control characters, so a refused address cannot break up the log
  // line.
  std::string shown = url.substr(0, 200);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  Log::Error("Browser: refusing to open '" + shown + "': only http and https addresses are opened");
  return false;
}
}  // namespace

bool IsWebAddress(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlLength) return false;
  std::size_t rest;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else
    return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  std::string_view tail = url.substr(rest);
  std::size_t hostEnd = tail.find_first_of("/?#");
  std::string_view authority = tail.substr(0, hostEnd);
  // User details end at the last '@': "u@:80" leaves ":80", which has no host and is refused.
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  return !authority.empty() && authority[0] != ':';
}

SystemBrowser::~SystemBrowser() { Reap(); }

void SystemBrowser::Reap() {
  // waitpid gives 0 while the child runs; its id or an error both mean there is nothing left to
  // wait for.
  children_.erase(std::remove_if(children_.begin(), children_.end(),
                                 [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                  children_.end());
}

bool SystemBrowser::Open(const std::string& url) {
  if (!IsWebAddress(url)) return Refuse(url);
  if (headless_) {
    Log::Info("Browser: headless, not opening " + url);
    return true;
  }
#ifdef __EMSCRIPTEN__
  OpenInNewTab(url.c_str());
  Log::Info("Browser: opening " + url);
  return true;
#endif
  Reap();
  std::vector<char*> argv{const_cast<char*>(opener_.c_str()), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // Success means the opener started, not that a page was shown. The error comes back as the
  // return value.
  int rc = posix_spawnp(&pid, opener_.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Log::Error("Browser: cannot start " + opener_ + " to open " + url);
    return false;
  }
  children_.push_back(static_cast<int>(pid));
  Log::Info("Browser: opening " + url);
  return true;
}

bool RecordingBrowser::Open(const std::string& url) {
  if (!IsWebAddress(url)) return Refuse(url);
  Opened.push_back(url);
  return true;
}

}  // namespace engine
