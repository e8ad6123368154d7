#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A local calendar date-time with second precision (no time zone).
struct DateTime {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;

  static DateTime MinValue() { return DateTime{}; }
  static DateTime FromEpochSeconds(std::int64_t seconds);  // seconds since 1970-01-01 00:00:00
  std::int64_t ToEpochSeconds() const;
  std::int64_t DayNumber() const;  // days since 1970-01-01 of the date part

  // "yyyy-MM-dd HH:mm:ss"
  std::string ToString() const;
  static std::optional<DateTime> Parse(std::string_view text);
  // Parse, falling back to MinValue for absent or unreadable text.
  static DateTime ParseOrMin(std::string_view text);

  DateTime AddSeconds(std::int64_t seconds) const { return FromEpochSeconds(ToEpochSeconds() + seconds); }
  DateTime Date() const { return DateTime{year, month, day, 0, 0, 0}; }
  // Whole calendar days from a's date to b's date.
  static std::int64_t DaysBetween(const DateTime& a, const DateTime& b) { return b.DayNumber() - a.DayNumber(); }
  static std::int64_t SecondsBetween(const DateTime& a, const DateTime& b) {
    return b.ToEpochSeconds() - a.ToEpochSeconds();
  }

  friend auto operator<=>(const DateTime&, const DateTime&) = default;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// The device's local clock; tests install a ManualLocalClock.
class ILocalClock {
 public:
  virtual ~ILocalClock() = default;
  virtual DateTime Now() const = 0;
};

class SystemLocalClock final : public ILocalClock {
 public:
  DateTime Now() const override;
};

class ManualLocalClock final : public ILocalClock {
 public:
  explicit ManualLocalClock(DateTime now = DateTime{2026, 1, 1, 12, 0, 0}) : now_(now) {}
  DateTime Now() const override { return now_; }
  void Set(DateTime now) { now_ = now; }
  void AdvanceSeconds(std::int64_t seconds) { now_ = now_.AddSeconds(seconds); }

 private:
  DateTime now_;
};

}  // namespace engine
