#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "services/device/vendor/DeviceSdks.h"

namespace services::vendor {

// What the desktop stand-ins answer, chosen by the developer in
// "<data>/developer.json": {"leaderboardSignIn": "accept" | "refuse" | "abandon",
// "storeReview": "shown" | "no_info" | "flow_error", "network": "auto" | "online" |
// "offline"}. A missing file or value keeps the default; an unknown one is logged and
// keeps it too.
enum class SignInOutcome { Accept, Refuse, Abandon };
enum class ReviewOutcome { Shown, NoInfo, FlowError };
// Auto asks the system's network interfaces; the other two fix the answer.
enum class NetworkOutcome { Auto, Online, Offline };

struct DeviceStandInOptions {
  SignInOutcome SignIn = SignInOutcome::Accept;
  ReviewOutcome Review = ReviewOutcome::Shown;
  NetworkOutcome Network = NetworkOutcome::Auto;

  static std::filesystem::path DefaultFile(const std::filesystem::path& dataDir) { return dataDir / "developer.json"; }
  static DeviceStandInOptions Load(const std::filesystem::path& file);
  static DeviceStandInOptions FromJsonText(const std::string& text, const std::string& origin);
};

// Calls queued now run at the next Deliver, never inside the causing call.
class LaterFrames {
 public:
  void Post(std::function<void()> fn) { queue_.push_back(std::move(fn)); }
  void Deliver() {
    std::deque<std::function<void()>> now;
    now.swap(queue_);
    for (auto& fn : now) fn();
  }
  std::size_t Size() const { return queue_.size(); }

 private:
  std::deque<std::function<void()>> queue_;
};

// Signs in or not as the developer chose, and logs every screen and report. An
// abandoned sign-in sends the application to the background and back, as the real
// sign-in screen does, and never answers.
class DesktopLeaderboardService final : public ILeaderboardService {
 public:
  explicit DesktopLeaderboardService(SignInOutcome outcome = SignInOutcome::Accept) : outcome_(outcome) {}
  void SetOutcome(SignInOutcome outcome) { outcome_ = outcome; }

  void Init() override;
  void SetDebugLog(bool enabled) override;
  void Activate() override;
  void Authenticate(ResultCallback onResult) override;
  void ShowLeaderboardUI() override;
  void ShowAchievementsUI() override;
  std::string ReportScore(const std::string& table, long long value, ResultCallback onResult) override;
  void ReportProgress(const std::string& id, double progress, ResultCallback onResult) override;
  void LoadAchievements(std::function<void(std::vector<std::string>)> onLoaded) override;
  void Update() { later_.Deliver(); }

  int AuthenticateCalls() const { return authenticateCalls_; }
  bool SignedIn() const { return signedIn_; }

 private:
  SignInOutcome outcome_;
  LaterFrames later_;
  int authenticateCalls_ = 0;
  bool initialized_ = false, activated_ = false, signedIn_ = false;
};

// Keeps the pending notifications in a JSON file a user can read ("<data>/notifications.json",
// rewritten at every change): channels, then each notification with its title, body,
// icons, local delivery time (and the UTC instant the device would ring at) and data.
// The file from the previous run tells which notification a launch came from: the one
// whose data the developer passes (--launched-from-notification DATA). Notifications whose
// time has passed count as delivered and are no longer pending.
class DesktopLocalNotifications final : public ILocalNotifications {
 public:
  // An empty file keeps everything in memory.
  DesktopLocalNotifications(std::filesystem::path file, const engine::ILocalClock& clock,
                            std::optional<std::string> launchedWithData = std::nullopt);

  static std::filesystem::path DefaultFile(const std::filesystem::path& dataDir) {
    return dataDir / "notifications.json";
  }
  // Files above this are not read.
  static constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;

  void Init(const std::vector<NotificationChannel>& channels) override;
  std::optional<LaunchNotification> LastLaunchNotification() const override { return launch_; }
  void CancelAll() override;
  std::unique_ptr<LocalNotification> Create() override;
  void Schedule(const LocalNotification& notification) override;
  int Pending() const override { return static_cast<int>(pending_.size()); }

  const std::vector<LocalNotification>& PendingNotifications() const { return pending_; }
  const std::filesystem::path& File() const { return file_; }
  // For tests: Create gives none while set.
  void SetCreateFails(bool fails) { createFails_ = fails; }

 private:
  void LoadPrevious(const std::optional<std::string>& launchedWithData);
  void Write() const;

  std::filesystem::path file_;
  const engine::ILocalClock& clock_;
  std::vector<NotificationChannel> channels_;
  std::vector<LocalNotification> pending_;
  std::optional<LaunchNotification> launch_;
  int nextId_ = 1;
  bool createFails_ = false;
};

// Local time as the UTC instant the system's time zone gives it ("2026-03-29T11:00:00Z").
// A time that the zone skips (the hour a clock jumps over) is read as the zone reads it.
std::string LocalTimeAsUtc(const engine::DateTime& local);

// Answers the review requests as the developer chose and logs the form it would show.
class DesktopReviewService final : public IReviewService {
 public:
  explicit DesktopReviewService(ReviewOutcome outcome = ReviewOutcome::Shown) : outcome_(outcome) {}
  void SetOutcome(ReviewOutcome outcome) { outcome_ = outcome; }
  void RequestReviewInfo(std::function<void(ReviewErrorCode, std::optional<ReviewInfo>)> onInfo) override;
  void LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewErrorCode)> onDone) override;
  void Update() { later_.Deliver(); }

  int InfoRequests() const { return infoRequests_; }
  int FormsShown() const { return formsShown_; }

 private:
  ReviewOutcome outcome_;
  LaterFrames later_;
  int infoRequests_ = 0, formsShown_ = 0;
};

// The three stand-ins of a desktop run.
class DesktopDeviceSdks {
 public:
  DesktopDeviceSdks(const DeviceStandInOptions& options, std::filesystem::path notificationsFile,
                    const engine::ILocalClock& clock, std::optional<std::string> launchedWithData)
      : Leaderboard(options.SignIn), Notifications(std::move(notificationsFile), clock, std::move(launchedWithData)),
        Review(options.Review) {}
  void Update() {
    Leaderboard.Update();
    Review.Update();
  }

  DesktopLeaderboardService Leaderboard;
  DesktopLocalNotifications Notifications;
  DesktopReviewService Review;
};

}  // namespace services::vendor
