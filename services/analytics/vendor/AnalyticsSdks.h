#pragma once
#include <functional>
#include <string>

#include "services/analytics/AnalyticsTypes.h"

namespace services::vendor {

// The platform's built-in analytics switch.
class IPlatformAnalytics {
 public:
  virtual ~IPlatformAnalytics() = default;
  virtual void SetLimitUserTracking(bool limit) = 0;
};

// The social analytics SDK, as its vendor shapes it: app events with a value to sum.
// Init completes on a later frame, never inside the call.
class ISocialAnalyticsSdk {
 public:
  virtual ~ISocialAnalyticsSdk() = default;
  virtual void SetLimitEventUsage(bool limit) = 0;
  virtual bool IsInitialized() const = 0;
  virtual void Init(std::function<void()> onInitComplete) = 0;
  virtual void ActivateApp() = 0;
  virtual void LogAppEvent(const std::string& name, double valueToSum, const AnalyticsParameters& parameters) = 0;
};

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Suppress };

struct AttributionConfig {
  std::string AppToken;
  AttributionEnvironment Environment = AttributionEnvironment::Production;
  AttributionLogLevel LogLevel = AttributionLogLevel::Info;
  bool SendInBackground = true;
};

// The attribution SDK: started once with a configuration; forwards no game events.
class IAttributionSdk {
 public:
  virtual ~IAttributionSdk() = default;
  virtual void SetMeasurementConsent(bool consent) = 0;
  virtual void Start(const AttributionConfig& config) = 0;
  virtual bool IsStarted() const = 0;
};

}  // namespace services::vendor
