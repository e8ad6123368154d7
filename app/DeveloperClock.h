#pragma once
// The local clock of a run: the system's, or moved to a date a developer (--date) or a
// script ("call set-date") chose, and running on from there.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"

namespace app {

class DeveloperClock final : public engine::ILocalClock {
 public:
  engine::DateTime Now() const override { return system_.Now().AddSeconds(offsetSeconds_); }

  // "yyyy-MM-dd" moves to that day at the system's time of day; "yyyy-MM-dd HH:mm:ss" to
  // that moment. False, and the clock unchanged, for anything else.
  bool SetDate(std::string_view text) {
    const engine::DateTime now = system_.Now();
    if (auto moment = engine::DateTime::Parse(text)) {
      offsetSeconds_ = engine::DateTime::SecondsBetween(now, *moment);
      return true;
    }
    if (auto day = ParseDay(text)) {
      offsetSeconds_ = engine::DateTime::DaysBetween(now, *day) * 24 * 60 * 60;
      return true;
    }
    return false;
  }
  static bool IsDate(std::string_view text) { return engine::DateTime::Parse(text) || ParseDay(text); }

 private:
  static std::optional<engine::DateTime> ParseDay(std::string_view text) {
    if (text.size() != 10) return std::nullopt;
    return engine::DateTime::Parse(std::string(text) + " 00:00:00");
  }
  engine::SystemLocalClock system_;
  std::int64_t offsetSeconds_ = 0;
};

}  // namespace app
