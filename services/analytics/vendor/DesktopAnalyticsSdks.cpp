/*
 * Stands in for the vendor SDKs by recording their calls as JSON lines in one shared file. The SDK
 * classes keep a few flags and pass their records to JsonLinesSink, which opens, rotates and
 * flushes the file. Granting a consent may create that file, while limiting or refusing goes
 * through WriteIfStarted and does not. Social initialisation takes two steps: Init marks it as
 * pending, and the per-frame Update completes it and runs the waiting callbacks.
 */
#include "services/analytics/vendor/DesktopAnalyticsSdks.h"

#include <system_error>

#include "engine/core/Log.h"

namespace services::vendor {

namespace {
const char* EnvironmentName(AttributionEnvironment e) {
  return e == AttributionEnvironment::Production ? "production" : "sandbox";
}
const char* LogLevelName(AttributionLogLevel l) {
  switch (l) {
    case AttributionLogLevel::Verbose: return "verbose";
    case AttributionLogLevel::Debug: return "debug";
    case AttributionLogLevel::Info: return "info";
    case AttributionLogLevel::Warn: return "warn";
    case AttributionLogLevel::Error: return "error";
    case AttributionLogLevel::Suppress: return "suppress";
  }
  // Reached only for a value outside the enumerators.
  return "info";
}
}  // namespace

JsonLinesSink::JsonLinesSink(std::filesystem::path file, const engine::ILocalClock* clock, std::uintmax_t maxBytes)
    : file_(std::move(file)), maxBytes_(maxBytes), clock_(clock) {}

// Opens on first use and does nothing when already open. A failure is remembered, so later records
// are dropped without another attempt or another log line.
bool JsonLinesSink::Open() {
  if (out_.is_open()) return true;
  if (failed_) return false;
  std::error_code ec;
  // The error code is not checked, because a folder that could not be made shows up as a failed
  // open just below.
  std::filesystem::create_directories(file_.parent_path(), ec);
  out_.open(file_, std::ios::app);
  if (!out_.is_open()) {
    failed_ = true;
    engine::Log::Error("Analytics records cannot be written to " + file_.string());
    return false;
  }
  // Append mode keeps the records of earlier runs, so their size counts toward the limit too.
  size_ = std::filesystem::file_size(file_, ec);
  if (ec) size_ = 0;
  return true;
}

void JsonLinesSink::RotateIfFull(std::size_t nextLine) {
  // With a limit of 1000 and 950 bytes written, a line of 50 still fits and one of 51 rotates. An
  // empty file is not rotated, so a single line longer than the limit is still written.
  if (size_ == 0 || size_ + nextLine <= maxBytes_) return;
  // Closed before the rename, since Windows generally refuses to rename a file that is open.
  out_.close();
  std::filesystem::path older = file_;
  older += ".1";
  std::error_code ec;
  std::filesystem::rename(file_, older, ec);
  if (ec) engine::Log::Warn("Analytics records " + file_.string() + " could not be rotated: " + ec.message());
  Open();
  if (ec) size_ = 0;  // tried again after another maxBytes, not at every record
}

void JsonLinesSink::Write(const std::string& backend, const std::string& call, nlohmann::json fields) {
  if (!Open()) return;
  nlohmann::ordered_json line;
  line["ts"] = (clock_ ? *clock_ : static_cast<const engine::ILocalClock&>(systemClock_)).Now().ToString();
  line["backend"] = backend;
  line["call"] = call;
  // The ordered object keeps insertion order, so the time, back end and call lead every line.
  for (auto& [k, v] : fields.items()) line[k] = v;
  // Replacement of bad UTF-8 keeps a hostile event name from aborting the dump.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
  RotateIfFull(text.size());
  // Reopening after a rotation can fail and leave the stream closed; the record is then dropped.
  if (!out_.is_open()) return;
  out_ << text;
  out_.flush();
  size_ += text.size();
}

void JsonLinesSink::WriteIfStarted(const std::string& backend, const std::string& call, nlohmann::json fields) {
  std::error_code ec;
  // An open stream already proves the file exists and saves the disk check. A file left by an
  // earlier run counts as well.
  if (!out_.is_open() && !std::filesystem::exists(file_, ec)) return;
  Write(backend, call, std::move(fields));
}

std::string MaskToken(const std::string& token) {
  // With four characters or fewer, the two shown at each end would reveal the whole token. Five
  // characters give "ab*de".
  if (token.size() <= 4) return std::string(token.size(), '*');
  return token.substr(0, 2) + std::string(token.size() - 4, '*') + token.substr(token.size() - 2);
}

nlohmann::json ParametersJson(const AnalyticsParameters& parameters) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& [name, value] : parameters) {
    if (const auto* i = std::get_if<std::int32_t>(&value))
      out.push_back({{"name", name}, {"type", "int"}, {"value", *i}});
    else
      out.push_back({{"name", name}, {"type", "string"}, {"value", std::get<std::string>(value)}});
  }
  return out;
}

void DesktopPlatformAnalytics::SetLimitUserTracking(bool limit) {
  limit_ = limit;
  nlohmann::json f{{"limit", limit}};
  if (limit)
    sink_.WriteIfStarted("platform", "SetLimitUserTracking", f);
  else
    sink_.Write("platform", "SetLimitUserTracking", f);
}

void DesktopSocialSdk::SetLimitEventUsage(bool limit) {
  limit_ = limit;
  nlohmann::json f{{"limit", limit}};
  if (limit)
    sink_.WriteIfStarted("social", "SetLimitEventUsage", f);
  else
    sink_.Write("social", "SetLimitEventUsage", f);
}

// Calls made while an initialisation is pending only add their callback to the queue; one "Init"
// record is written for all of them.
void DesktopSocialSdk::Init(std::function<void()> onInitComplete) {
  if (onInitComplete) onInit_.push_back(std::move(onInitComplete));
  if (initialized_ || initPending_) return;
  initPending_ = true;
  sink_.Write("social", "Init");
}

void DesktopSocialSdk::Update() {
  if (!initPending_) return;
  initPending_ = false;
  initialized_ = true;
  sink_.Write("social", "InitComplete");
  // The flags are set and the queue is moved out before any callback runs. A callback therefore
  // sees the SDK as initialised, and one that calls Init again does not change the list being
  // walked.
  auto callbacks = std::move(onInit_);
  onInit_.clear();
  for (auto& cb : callbacks) cb();
}

void DesktopSocialSdk::ActivateApp() { sink_.Write("social", "ActivateApp"); }

void DesktopSocialSdk::LogAppEvent(const std::string& name, double valueToSum, const AnalyticsParameters& parameters) {
  if (!initialized_) {
    engine::Log::Warn("Social analytics: event " + name + " before initialisation is lost");
    return;
  }
  sink_.Write("social", "LogAppEvent", {{"name", name}, {"valueToSum", valueToSum}, {"params", ParametersJson(parameters)}});
}

void DesktopAttributionSdk::SetMeasurementConsent(bool consent) {
  consent_ = consent;
  nlohmann::json f{{"consent", consent}};
  if (consent)
    sink_.Write("attribution", "SetMeasurementConsent", f);
  else
    sink_.WriteIfStarted("attribution", "SetMeasurementConsent", f);
}

// Only the first call takes effect, and its token is masked before it reaches the file.
void DesktopAttributionSdk::Start(const AttributionConfig& config) {
  if (started_) {
    engine::Log::Warn("Attribution: already started");
    return;
  }
  started_ = true;
  sink_.Write("attribution", "Start",
              {{"appToken", MaskToken(config.AppToken)},
               {"environment", EnvironmentName(config.Environment)},
               {"logLevel", LogLevelName(config.LogLevel)},
               {"sendInBackground", config.SendInBackground}});
}

// Sink is declared ahead of the three SDKs that hold a reference to it, so it is built before them
// and destroyed after them. Keep that order.
DesktopAnalyticsSdks::DesktopAnalyticsSdks(const std::filesystem::path& dataDir, const engine::ILocalClock* clock)
    : Sink(EventsFile(dataDir), clock) {}

std::filesystem::path DesktopAnalyticsSdks::EventsFile(const std::filesystem::path& dataDir) {
  return dataDir / "analytics" / "events.jsonl";
}

}  // namespace services::vendor
