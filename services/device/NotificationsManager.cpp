/*
 * Replaces the pending reminders at each start. Start collects its collaborators, initialises the
 * service, records which notification launched the game and then runs ScheduleQueue. That cancels
 * what is pending, builds one candidate text per configured id, shuffles them and hands them out
 * to the days marked true. The id travels in the notification's data, which is how a later launch
 * recognises it.
 */
#include "services/device/NotificationsManager.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/l10n/LocalizationService.h"
#include "settings/GameHelper.h"
#include "settings/GameSettings.h"

namespace services {

void NotificationsManager::Init(Setup setup) { setup_ = std::move(setup); }

engine::DateTime NotificationsManager::DeliveryTime(const engine::DateTime& now, int dayIndex) {
  // The product falls on a midnight, so only the hour is left to set. On 30 January at 22:15,
  // dayIndex 1 adds two days and gives 1 February, 13:00.
  engine::DateTime day = engine::DateTime::FromEpochSeconds((now.DayNumber() + dayIndex + 1) * 86400);
  day.hour = kDeliveryHour;
  return day;
}

std::optional<int> NotificationsManager::ParseWholeInt(std::string_view text) {
  int value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (!text.empty() && *first == '+') ++first;  // "+7" reads as 7, as int parsers take it
  if (first == last) return std::nullopt;
  auto [ptr, ec] = std::from_chars(first, last, value);
  // Parsing stops at the first character that is no digit, so "12x" leaves ptr short of the end; a
  // number too large for int sets ec. Both give nullopt.
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return value;
}

void NotificationsManager::Start() {
  _manager = setup_.manager;
  _gameSettings = setup_.gameSettings ? setup_.gameSettings : world().Resolve<settings::GameSettings>();
  _gameHelper = setup_.gameHelper ? setup_.gameHelper : world().Resolve<settings::GameHelper>();
  if (!setup_.clock) setup_.clock = world().Resolve<engine::ILocalClock>();
  if (!setup_.localization) setup_.localization = world().Resolve<engine::LocalizationService>();
  if (!_manager) {
    engine::Log::Error("NotificationsManager: no local-notification service; no reminders scheduled");
    return;
  }

  _manager->Init({{"0", "Default Game Channel", "Generic notifications"}});

  if (auto launch = _manager->LastLaunchNotification()) {
    engine::Log::Info("Game launched from notification: " + launch->Title + ", " + launch->Body + ", " +
                      std::to_string(launch->Id) + ", " + launch->Data);
    if (auto id = ParseWholeInt(launch->Data); id && _gameSettings) _gameSettings->GameLaunchedByNotificationId = *id;
  }
  ScheduleQueue();
}

void NotificationsManager::LogPending() const {
  engine::Log::Info("NotificationsSender: scheduled notifications: " + std::to_string(_manager->Pending()));
}

std::string NotificationsManager::Text(const std::string& key) const {
  // Without a localization service the key itself becomes the text.
  return setup_.localization ? setup_.localization->Translate(key) : key;
}

void NotificationsManager::ScheduleQueue() {
  LogPending();
  // Cancelling comes before scheduling, so repeated launches do not pile up reminders.
  _manager->CancelAll();
  LogPending();

  std::vector<Candidate> candidates;
  if (_gameHelper) {
    for (int id : _gameHelper->NotificationsIdsInUsage) {
      const std::string n = std::to_string(id);
      // Id 7 looks up "notification_7_title" and "notification_7_description" and carries "7" as
      // data, which Start parses back.
      candidates.push_back({id, Text("notification_" + n + "_title"), Text("notification_" + n + "_description"), n});
    }
  }
  if (!candidates.empty()) {
    if (setup_.shuffle)
      setup_.shuffle(candidates);
    else
      engine::Log::Warn("NotificationsManager: no shuffle given; reminders keep the design's order");
  }

  // Read once, so all reminders count from the same date even if midnight passes during the loop.
  const engine::DateTime now = setup_.clock ? setup_.clock->Now() : engine::SystemLocalClock().Now();
  std::size_t next = 0;
  const std::vector<bool> noDays;
  const std::vector<bool>& days = _gameHelper ? _gameHelper->NotificationsDaysSequence : noDays;
  // With days true, false, true and texts A, B, C, A goes to tomorrow, B to three days from now,
  // and C is unused. The loop also ends when the texts run out, so no candidate is used twice.
  for (std::size_t i = 0; i < days.size() && next < candidates.size(); ++i) {
    if (!days[i]) continue;
    ScheduleOne(candidates[next++], DeliveryTime(now, static_cast<int>(i)));
  }
  LogPending();
}

void NotificationsManager::ScheduleOne(const Candidate& candidate, const engine::DateTime& when) {
  std::unique_ptr<vendor::LocalNotification> n = _manager->Create();
  if (!n) return;
  n->Title = candidate.Title;
  n->Body = candidate.Body;
  n->LargeIcon = LargeIcon;
  n->SmallIcon = SmallIcon;
  n->DeliveryTime = when;
  n->Data = candidate.Data;
  _manager->Schedule(*n);
  engine::Log::Info("SCHEDULED NOTIFICATION: " + n->Title + ":" + n->Body + ":" + when.ToString() + ":" + n->Data);
}

}  // namespace services
