#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/scene/World.h"
#include "services/device/vendor/DeviceSdks.h"

namespace engine {
class LocalizationService;
}
namespace settings {
class GameSettings;
struct GameHelper;
}  // namespace settings

namespace services {

// At every launch: notes the notification the game was launched from, then replaces
// every pending reminder by a fresh set, one per "true" day of the design's sequence at
// 13:00 local time, each with a different text chosen at random.
class NotificationsManager : public engine::Component {
 public:
  static constexpr const char* LargeIcon = "icon_large_0";
  static constexpr const char* SmallIcon = "icon_small_0";
  static constexpr int kDeliveryHour = 13;

  struct Candidate {
    int Id = 0;
    std::string Title, Body, Data;
  };
  using Shuffler = std::function<void(std::vector<Candidate>&)>;

  // What is not given comes from the world (GameSettings, GameHelper, ILocalClock,
  // LocalizationService); the service must be given.
  struct Setup {
    vendor::ILocalNotifications* manager = nullptr;
    settings::GameSettings* gameSettings = nullptr;
    const settings::GameHelper* gameHelper = nullptr;
    const engine::ILocalClock* clock = nullptr;
    const engine::LocalizationService* localization = nullptr;
    Shuffler shuffle;  // ListExtensions.Shuffle over the game's random source
  };
  void Init(Setup setup);

  // 13:00 local on the calendar day `dayIndex + 1` days after today's date: counted in
  // dates, so a change to or from summer time in between moves nothing.
  static engine::DateTime DeliveryTime(const engine::DateTime& now, int dayIndex);
  // Whole text of an optionally signed decimal int; nullopt for anything else.
  static std::optional<int> ParseWholeInt(std::string_view text);

 protected:
  void Start() override;

 private:
  void ScheduleQueue();
  void ScheduleOne(const Candidate& candidate, const engine::DateTime& when);
  void LogPending() const;
  std::string Text(const std::string& key) const;

  Setup setup_;
  vendor::ILocalNotifications* _manager = nullptr;
  settings::GameSettings* _gameSettings = nullptr;
  const settings::GameHelper* _gameHelper = nullptr;
};

}  // namespace services
