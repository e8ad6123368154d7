/*
 * Plays the device services on a desktop: leaderboard, local notifications and store review follow
 * chosen outcomes and log what a device would show. The outcomes come from a small JSON file, and
 * a missing or unusable setting keeps its default. Leaderboard and review callbacks are posted to
 * later_ instead of being called inside the request, so callers must cope with a delayed answer.
 * Notifications keep their state between launches: the constructor reads the file, and each
 * CancelAll or Schedule rewrites it whole.
 */
#include "services/device/vendor/DesktopDeviceSdks.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace services::vendor {

namespace {
const char* kLeaderboardTag = "Leaderboard stand-in: ";
const char* kNotificationsTag = "Notifications stand-in: ";
const char* kReviewTag = "Store review stand-in: ";

const char* OutcomeName(SignInOutcome o) {
  switch (o) {
    case SignInOutcome::Accept: return "accept";
    case SignInOutcome::Refuse: return "refuse";
    case SignInOutcome::Abandon: return "abandon";
  }
  return "accept";
}

// A missing key and a value that is no string both give an empty string; callers that must tell
// them apart test contains first.
std::string ReadString(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

const char* ReviewErrorCodeName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::NoConnection: return "NoConnection";
    case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
    case ReviewErrorCode::InvalidRequest: return "InvalidRequest";
    case ReviewErrorCode::InternalError: return "InternalError";
  }
  return "InternalError";
}

DeviceStandInOptions DeviceStandInOptions::Load(const std::filesystem::path& file) {
  std::error_code ec;
  // Having no options file is the normal case, so it gives the defaults without a log line.
  if (!std::filesystem::exists(file, ec)) return {};
  // The size is asked first and sets ec on failure, so the second test sees that error. A file of
  // exactly 65536 bytes is still accepted.
  if (std::filesystem::file_size(file, ec) > 64 * 1024 || ec) {
    engine::Log::Error("Developer options " + file.string() + " unreadable or too large; the stand-ins use their defaults");
    return {};
  }
  auto text = engine::ReadFileText(file);
  if (!text) {
    engine::Log::Error("Developer options " + file.string() + " cannot be read; the stand-ins use their defaults");
    return {};
  }
  return FromJsonText(*text, file.string());
}

DeviceStandInOptions DeviceStandInOptions::FromJsonText(const std::string& text, const std::string& origin) {
  DeviceStandInOptions o;
  // The false turns exceptions off: malformed text gives a discarded value, which the next test
  // catches.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Log::Error("Developer options " + origin + " is not a JSON object; the stand-ins use their defaults");
    return o;
  }
  // An absent key stays silent, while a key with a wrong type, such as 5, reads as an empty string
  // and gets the warning. The other two settings work the same way.
  if (j.contains("leaderboardSignIn")) {
    const std::string v = ReadString(j, "leaderboardSignIn");
    if (v == "accept") o.SignIn = SignInOutcome::Accept;
    else if (v == "refuse") o.SignIn = SignInOutcome::Refuse;
    else if (v == "abandon") o.SignIn = SignInOutcome::Abandon;
    else engine::Log::Warn("Developer options: leaderboardSignIn '" + v + "' is not accept, refuse or abandon; it stays accept");
  }
  if (j.contains("storeReview")) {
    const std::string v = ReadString(j, "storeReview");
    if (v == "shown") o.Review = ReviewOutcome::Shown;
    else if (v == "no_info") o.Review = ReviewOutcome::NoInfo;
    else if (v == "flow_error") o.Review = ReviewOutcome::FlowError;
    else engine::Log::Warn("Developer options: storeReview '" + v + "' is not shown, no_info or flow_error; it stays shown");
  }
  if (j.contains("network")) {
    const std::string v = ReadString(j, "network");
    if (v == "auto") o.Network = NetworkOutcome::Auto;
    else if (v == "online") o.Network = NetworkOutcome::Online;
    else if (v == "offline") o.Network = NetworkOutcome::Offline;
    else engine::Log::Warn("Developer options: network '" + v + "' is not auto, online or offline; it stays auto");
  }
  return o;
}

// --- leaderboard ---------------------------------------------------------------

void DesktopLeaderboardService::Init() {
  initialized_ = true;
  engine::Log::Info(std::string(kLeaderboardTag) + "initialised with the default configuration");
}
void DesktopLeaderboardService::SetDebugLog(bool enabled) {
  engine::Log::Info(std::string(kLeaderboardTag) + "debug log " + (enabled ? "on" : "off"));
}
void DesktopLeaderboardService::Activate() {
  activated_ = true;
  engine::Log::Info(std::string(kLeaderboardTag) + "activated as the social service");
}

void DesktopLeaderboardService::Authenticate(ResultCallback onResult) {
  ++authenticateCalls_;
  engine::Log::Info(std::string(kLeaderboardTag) + "sign-in screen; the developer's answer: " + OutcomeName(outcome_));
  // onResult is dropped here, so the caller learns of an abandoned sign-in only through the pause
  // event.
  if (outcome_ == SignInOutcome::Abandon) {
    // The player leaves the sign-in screen: the game goes to the background and back,
    // and the answer never comes.
    later_.Post([this] {
      OnApplicationPause.Invoke(true);
      // Posted from inside the first event, so listeners have handled the pause before they hear
      // of the return.
      later_.Post([this] { OnApplicationPause.Invoke(false); });
    });
    return;
  }
  // The outcome is fixed at the time of the call and travels with the posted answer.
  const bool accept = outcome_ == SignInOutcome::Accept;
  later_.Post([this, accept, onResult = std::move(onResult)] {
    if (accept) signedIn_ = true;
    if (onResult) onResult(accept);
  });
}

void DesktopLeaderboardService::ShowLeaderboardUI() {
  engine::Log::Info(std::string(kLeaderboardTag) + "the leaderboard screen would open now (signed in: " +
                    (signedIn_ ? "yes" : "no") + ")");
}
void DesktopLeaderboardService::ShowAchievementsUI() {
  engine::Log::Info(std::string(kLeaderboardTag) + "the achievements screen would open now (signed in: " +
                    (signedIn_ ? "yes" : "no") + ")");
}

std::string DesktopLeaderboardService::ReportScore(const std::string& table, long long value, ResultCallback onResult) {
  // A returned text means the score was refused at once and the callback will not run; an empty
  // one means the result follows through the callback.
  if (table.empty()) return "no leaderboard table given";
  engine::Log::Info(std::string(kLeaderboardTag) + "score " + std::to_string(value) + " reported to '" + table + "'");
  later_.Post([this, onResult = std::move(onResult)] {
    // signedIn_ is read when the posted call runs, so a sign-in answered in the meantime still
    // counts.
    if (onResult) onResult(signedIn_);
  });
  return {};
}

void DesktopLeaderboardService::ReportProgress(const std::string& id, double progress, ResultCallback onResult) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", progress);
  engine::Log::Info(std::string(kLeaderboardTag) + "progress " + buf + " reported for '" + id + "'");
  later_.Post([this, onResult = std::move(onResult)] {
    if (onResult) onResult(signedIn_);
  });
}

void DesktopLeaderboardService::LoadAchievements(std::function<void(std::vector<std::string>)> onLoaded) {
  later_.Post([onLoaded = std::move(onLoaded)] {
    if (onLoaded) onLoaded({});
  });
}

// --- local notifications -------------------------------------------------------

std::string LocalTimeAsUtc(const engine::DateTime& local) {
  // tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  tm.tm_isdst = -1;  // the zone decides whether summer time applies on that date
  // mktime reads the fields as local time: 13:00 in a zone two hours ahead of UTC comes out as
  // 11:00:00Z.
  const std::time_t t = std::mktime(&tm);
  std::tm utc{};
  gmtime_r(&t, &utc);
  // Six ints of at most 11 characters, six separators and the final zero need 73 bytes, so nothing
  // is cut off.
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec);
  return buf;
}

DesktopLocalNotifications::DesktopLocalNotifications(std::filesystem::path file, const engine::ILocalClock& clock,
                                                     std::optional<std::string> launchedWithData)
    : file_(std::move(file)), clock_(clock) {
  // The file must be read before the first CancelAll, which rewrites it and would erase the
  // reminder that launched the game.
  LoadPrevious(launchedWithData);
}

void DesktopLocalNotifications::LoadPrevious(const std::optional<std::string>& launchedWithData) {
  std::vector<LocalNotification> previous;
  std::error_code ec;
  if (!file_.empty() && std::filesystem::exists(file_, ec)) {
    const auto size = std::filesystem::file_size(file_, ec);
    std::optional<std::string> text = !ec && size <= kMaxFileBytes ? engine::ReadFileText(file_) : std::nullopt;
    // Unread text leaves a null value and malformed text a discarded one; neither is an object, so
    // both end in the error below.
    nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    const auto list = j.is_object() ? j.find("pending") : j.end();
    if (!text || !j.is_object() || list == j.end() || !list->is_array()) {
      engine::Log::Error(std::string(kNotificationsTag) + file_.string() +
                         " is not a notifications file; it starts empty and is rewritten");
    } else {
      for (const auto& n : *list) {
        if (!n.is_object()) continue;
        LocalNotification p;
        if (auto it = n.find("id"); it != n.end() && it->is_number_integer()) p.Id = it->get<int>();
        p.Title = ReadString(n, "title");
        p.Body = ReadString(n, "body");
        p.LargeIcon = ReadString(n, "largeIcon");
        p.SmallIcon = ReadString(n, "smallIcon");
        p.Data = ReadString(n, "data");
        auto when = engine::DateTime::Parse(ReadString(n, "deliveryTime"));
        if (!when) continue;  // a reminder with no time can neither ring nor be pending
        p.DeliveryTime = *when;
        // Keeps new ids clear of old ones: after reading 3, 8 and 5, nextId_ is at least 9.
        // Reminders already past count too, since they are dropped only later.
        if (p.Id >= nextId_) nextId_ = p.Id + 1;
        previous.push_back(std::move(p));
      }
    }
  }
  if (launchedWithData) {
    LaunchNotification launch;
    // Set before the search, so a launch whose data matches no reminder is still reported, with
    // its data alone.
    launch.Data = *launchedWithData;
    // Searches everything read, not pending_, because a reminder that has already rung is past its
    // time and is left out of pending_ below. With equal data the first match wins.
    for (const LocalNotification& p : previous)
      if (p.Data == *launchedWithData) {
        launch = {p.Title, p.Body, p.Id, p.Data};
        break;
      }
    launch_ = launch;
  }
  const engine::DateTime now = clock_.Now();
  for (LocalNotification& p : previous)
    if (p.DeliveryTime > now) pending_.push_back(std::move(p));
}

void DesktopLocalNotifications::Init(const std::vector<NotificationChannel>& channels) {
  // Only stored here; the channels reach the file with the next Write.
  channels_ = channels;
  for (const auto& c : channels)
    engine::Log::Info(std::string(kNotificationsTag) + "channel " + c.Id + " \"" + c.Name + "\" (" + c.Description + ")");
}

void DesktopLocalNotifications::CancelAll() {
  pending_.clear();
  // Written at once, so the file shows an empty list even if nothing is scheduled afterwards.
  Write();
}

std::unique_ptr<LocalNotification> DesktopLocalNotifications::Create() {
  if (createFails_) return nullptr;
  return std::make_unique<LocalNotification>();
}

void DesktopLocalNotifications::Schedule(const LocalNotification& notification) {
  LocalNotification n = notification;
  // The id is assigned on the copy: an id set by the caller is ignored, and the caller's object
  // does not receive the new one.
  n.Id = nextId_++;
  pending_.push_back(std::move(n));
  Write();
}

void DesktopLocalNotifications::Write() const {
  // An empty path keeps the notifications in memory only.
  if (file_.empty()) return;
  nlohmann::ordered_json doc;
  doc["channels"] = nlohmann::ordered_json::array();
  for (const auto& c : channels_)
    doc["channels"].push_back({{"id", c.Id}, {"name", c.Name}, {"description", c.Description}});
  doc["pending"] = nlohmann::ordered_json::array();
  for (const auto& n : pending_) {
    nlohmann::ordered_json e;
    e["id"] = n.Id;
    e["title"] = n.Title;
    e["body"] = n.Body;
    e["largeIcon"] = n.LargeIcon;
    e["smallIcon"] = n.SmallIcon;
    e["deliveryTime"] = n.DeliveryTime.ToString();
    // Derived for readers of the file; LoadPrevious takes the time from deliveryTime, which is
    // local.
    e["deliveryUtc"] = LocalTimeAsUtc(n.DeliveryTime);
    e["data"] = n.Data;
    doc["pending"].push_back(std::move(e));
  }
  // Written beside and renamed over, so a reader never sees half a file.
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  const std::filesystem::path tmp = file_.string() + ".tmp";
  {
    // The inner block closes the stream before the rename, so the file is complete when it takes
    // its final name.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    // Invalid UTF-8 in a text is written as the replacement character; the default handler would
    // throw.
    out << doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!out) {
      engine::Log::Error(std::string(kNotificationsTag) + "cannot write " + tmp.string());
      return;
    }
  }
  std::filesystem::rename(tmp, file_, ec);
  if (ec) {
    engine::Log::Error(std::string(kNotificationsTag) + "cannot replace " + file_.string() + ": " + ec.message());
    // The message is logged first because remove overwrites ec.
    std::filesystem::remove(tmp, ec);
  }
}

// --- store review ----------------------------------------------------------------

void DesktopReviewService::RequestReviewInfo(std::function<void(ReviewErrorCode, std::optional<ReviewInfo>)> onInfo) {
  ++infoRequests_;
  const bool fails = outcome_ == ReviewOutcome::NoInfo;
  // The counter is raised before it is copied, so the first request gets the token "review-1" and
  // later requests do not alter it.
  later_.Post([fails, n = infoRequests_, onInfo = std::move(onInfo)] {
    if (!onInfo) return;
    if (fails)
      onInfo(ReviewErrorCode::NoConnection, std::nullopt);
    else
      onInfo(ReviewErrorCode::NoError, ReviewInfo{"review-" + std::to_string(n)});
  });
}

void DesktopReviewService::LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewErrorCode)> onDone) {
  const bool fails = outcome_ == ReviewOutcome::FlowError;
  // A failing flow shows no form and is not counted, yet onDone still runs, with InternalError.
  if (!fails) {
    ++formsShown_;
    engine::Log::Info(std::string(kReviewTag) + "the store's review form would show now (" + info.Token + ")");
  }
  later_.Post([fails, onDone = std::move(onDone)] {
    if (onDone) onDone(fails ? ReviewErrorCode::InternalError : ReviewErrorCode::NoError);
  });
}

}  // namespace services::vendor
