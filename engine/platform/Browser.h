#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Opens outside links. Only http and https addresses are opened; anything else is
// refused with a log line.
class IBrowser {
 public:
  virtual ~IBrowser() = default;
  // True when the address was handed to the browser.
  virtual bool Open(const std::string& url) = 0;
};

// An absolute http or https address with a host and no spaces or control characters.
bool IsWebAddress(std::string_view url);

// The desktop's browser through xdg-open, started directly (no shell, the address is
// one argument). Headless runs only log what would have been opened.
class SystemBrowser final : public IBrowser {
 public:
  explicit SystemBrowser(bool headless = false, std::string opener = "xdg-open")
      : headless_(headless), opener_(std::move(opener)) {}
  ~SystemBrowser() override;
  bool Open(const std::string& url) override;

 private:
  void Reap();
  bool headless_;
  std::string opener_;
  std::vector<int> children_;
};

// Keeps the addresses it was asked to open (tests, scripted runs).
class RecordingBrowser final : public IBrowser {
 public:
  bool Open(const std::string& url) override;
  std::vector<std::string> Opened;
};

}  // namespace engine
