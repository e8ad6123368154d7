#pragma once
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "services/analytics/vendor/AnalyticsSdks.h"

namespace services::vendor {

// Appends one JSON object per line to a file, flushed at once so `tail -f` shows it.
// The file is created by the first Write, so nothing reaches the disk before the player
// has agreed to something; WriteIfStarted records a call (a withdrawn consent) only into
// a file that already exists. A folder that cannot be written is logged once.
// The records are kept in two files of at most `maxBytes` each: when the current one
// would grow past it, it becomes "<file>.1" (replacing the older one) and a new one starts.
class JsonLinesSink {
 public:
  static constexpr std::uintmax_t kMaxBytes = 1 << 20;
  explicit JsonLinesSink(std::filesystem::path file, const engine::ILocalClock* clock = nullptr,
                         std::uintmax_t maxBytes = kMaxBytes);
  void Write(const std::string& backend, const std::string& call, nlohmann::json fields = nlohmann::json::object());
  void WriteIfStarted(const std::string& backend, const std::string& call,
                      nlohmann::json fields = nlohmann::json::object());
  const std::filesystem::path& File() const { return file_; }

 private:
  bool Open();
  void RotateIfFull(std::size_t nextLine);

  std::filesystem::path file_;
  std::uintmax_t maxBytes_;
  std::uintmax_t size_ = 0;
  const engine::ILocalClock* clock_;
  engine::SystemLocalClock systemClock_;
  std::ofstream out_;
  bool failed_ = false;
};

// "ab3456789xyz" -> "ab********yz": enough to tell two tokens apart, not to reuse one.
std::string MaskToken(const std::string& token);
// Parameters with their types: [{"name":"count","type":"int","value":3}, ...].
nlohmann::json ParametersJson(const AnalyticsParameters& parameters);

class DesktopPlatformAnalytics final : public IPlatformAnalytics {
 public:
  explicit DesktopPlatformAnalytics(JsonLinesSink& sink) : sink_(sink) {}
  void SetLimitUserTracking(bool limit) override;
  bool LimitUserTracking() const { return limit_; }

 private:
  JsonLinesSink& sink_;
  bool limit_ = false;
};

class DesktopSocialSdk final : public ISocialAnalyticsSdk {
 public:
  explicit DesktopSocialSdk(JsonLinesSink& sink) : sink_(sink) {}
  void SetLimitEventUsage(bool limit) override;
  bool IsInitialized() const override { return initialized_; }
  void Init(std::function<void()> onInitComplete) override;
  void ActivateApp() override;
  void LogAppEvent(const std::string& name, double valueToSum, const AnalyticsParameters& parameters) override;
  // Once a frame: completes an initialisation asked for on an earlier frame.
  void Update();
  bool LimitEventUsage() const { return limit_; }

 private:
  JsonLinesSink& sink_;
  bool limit_ = false;
  bool initialized_ = false;
  bool initPending_ = false;
  std::vector<std::function<void()>> onInit_;
};

class DesktopAttributionSdk final : public IAttributionSdk {
 public:
  explicit DesktopAttributionSdk(JsonLinesSink& sink) : sink_(sink) {}
  void SetMeasurementConsent(bool consent) override;
  void Start(const AttributionConfig& config) override;
  bool IsStarted() const override { return started_; }
  bool MeasurementConsent() const { return consent_; }

 private:
  JsonLinesSink& sink_;
  bool consent_ = false;
  bool started_ = false;
};

// The three stand-ins over one file, "<data>/analytics/events.jsonl".
class DesktopAnalyticsSdks {
 public:
  explicit DesktopAnalyticsSdks(const std::filesystem::path& dataDir, const engine::ILocalClock* clock = nullptr);
  static std::filesystem::path EventsFile(const std::filesystem::path& dataDir);
  void Update() { Social.Update(); }

  JsonLinesSink Sink;
  DesktopPlatformAnalytics Platform{Sink};
  DesktopSocialSdk Social{Sink};
  DesktopAttributionSdk Attribution{Sink};
};

}  // namespace services::vendor
