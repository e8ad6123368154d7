#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"

// The device's own services, shaped like the vendors' SDKs: the platform leaderboard,
// local notifications and the store's in-app review. Callbacks arrive on the main
// thread, on a later frame than the call that caused them.
namespace services::vendor {

class ILeaderboardService {
 public:
  using ResultCallback = std::function<void(bool success)>;
  virtual ~ILeaderboardService() = default;
  virtual void Init() = 0;  // the default client configuration
  virtual void SetDebugLog(bool enabled) = 0;
  virtual void Activate() = 0;  // as the platform's social service
  virtual void Authenticate(ResultCallback onResult) = 0;
  virtual void ShowLeaderboardUI() = 0;
  virtual void ShowAchievementsUI() = 0;
  // "" when the report was handed over, else why it could not be (the callback is then
  // never called).
  virtual std::string ReportScore(const std::string& table, long long value, ResultCallback onResult) = 0;
  virtual void ReportProgress(const std::string& id, double progress, ResultCallback onResult) = 0;
  virtual void LoadAchievements(std::function<void(std::vector<std::string> ids)> onLoaded) = 0;

  // The application going to the background (true) or coming back (false).
  engine::Event<bool> OnApplicationPause;
};

struct NotificationChannel {
  std::string Id, Name, Description;
};

struct LocalNotification {
  int Id = -1;  // given by the service when scheduled
  std::string Title, Body, LargeIcon, SmallIcon;
  engine::DateTime DeliveryTime;  // local time
  std::string Data;
};

// What the notification that opened the application carried.
struct LaunchNotification {
  std::string Title, Body;
  int Id = -1;
  std::string Data;
};

class ILocalNotifications {
 public:
  virtual ~ILocalNotifications() = default;
  virtual void Init(const std::vector<NotificationChannel>& channels) = 0;
  virtual std::optional<LaunchNotification> LastLaunchNotification() const = 0;
  virtual void CancelAll() = 0;
  // Null when the service cannot make one.
  virtual std::unique_ptr<LocalNotification> Create() = 0;
  virtual void Schedule(const LocalNotification& notification) = 0;
  virtual int Pending() const = 0;
};

enum class ReviewErrorCode { NoError, NoConnection, PlayStoreNotFound, InvalidRequest, InternalError };
const char* ReviewErrorCodeName(ReviewErrorCode code);

struct ReviewInfo {
  std::string Token;
};

class IReviewService {
 public:
  virtual ~IReviewService() = default;
  virtual void RequestReviewInfo(std::function<void(ReviewErrorCode, std::optional<ReviewInfo>)> onInfo) = 0;
  virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewErrorCode)> onDone) = 0;
};

}  // namespace services::vendor
