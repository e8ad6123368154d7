#pragma once
// The daily reward calendar: one row of a fixed table per calendar day, claimed in order.
// A missed day is not lost (the next claim gives the next row); after the last row
// nothing more is given. Every 30th row is a whole design pack.
//
//   auto& daily = economy::DailyRewardManager::Instance();
//   daily.Init({.csv = text, .packs = &packs});   // logs and turns the calendar off on a bad table
//   if (daily.CanClaim()) ui.ShowPopup(ui::ScreenNames::kDailyRewards);
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/render/Sprite.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"

namespace economy {

class PacksManager;

class DailyRewardManager : public engine::MonoSingleton<DailyRewardManager> {
 public:
  static constexpr const char* kTypeName = "DailyRewardManager";
  static constexpr const char* DailyRewardDayKey = "DailyRewardDayKey";
  static constexpr const char* LastDailyRewardClaimDateKey = "LastDailyRewardClaimDateKey";
  static constexpr const char* kLoadedLine = "LOAD DAILY REWARDS DATA FROM CSV : OK";
  static constexpr int kBlockDays = 10;  // day tiles shown at once
  static constexpr int kCycleDays = 30;  // the last day of each cycle gives a pack

  enum class DailyRewardType : std::int32_t { Gold = 0, Hint = 1, Undo = 2, Deck = 3 };
  struct DailyRewardData {
    DailyRewardType Type = DailyRewardType::Gold;
    int Value = 0;  // gold, or hints or undos; for a Deck row the pack position it gives
    friend bool operator==(const DailyRewardData&, const DailyRewardData&) = default;
  };

  struct Setup {
    std::string csv;                              // the table text (header line first)
    engine::ISettingsStore* store = nullptr;      // the world's GameSettings store when null
    const engine::ILocalClock* clock = nullptr;   // the world's when null, else the system's
    const PacksManager* packs = nullptr;          // the world's when null; checks the Deck rows
    std::shared_ptr<engine::Sprite> gold, hint, undo;
    std::function<void(int day)> logClaim;        // "daily_reward_claim" (analytics by default)
  };
  // Takes the collaborators and loads the table from setup.csv.
  void Init(Setup setup);

  // Rows from table text. Empty or blank text is nullopt with an empty error (nothing to
  // load); a bad line is nullopt with the reason.
  static std::optional<std::vector<DailyRewardData>> ParseCsv(std::string_view text, std::string* error = nullptr);
  // Why a table cannot drive the calendar, or empty when it can: a multiple of 10 rows,
  // a Deck row at every index with remainder 29 by 30 and nowhere else, at least one,
  // each naming a DailyReward pack of the catalogue (when one is given), positive values.
  static std::string CheckShape(const std::vector<DailyRewardData>& rows, const PacksManager* packs);
  // Fills the table from _dailyRewardsCsv. A text that fails to parse or has the wrong
  // shape is refused with an error line and the table already held stays (none at first:
  // the calendar is then off). True when the new table was taken.
  bool LoadDailyRewardsCsv();

  // A table is loaded: the calendar can give rewards.
  bool IsOn() const { return !_dailyRewardsSequence.empty() && !_dailyRewardDecksSequence.empty(); }
  int DaysCount() const { return static_cast<int>(_dailyRewardsSequence.size()); }
  const std::vector<int>& DecksSequence() const { return _dailyRewardDecksSequence; }

  // Read from the store at every call. A negative stored day reads as 0, an unreadable
  // date as the minimum date (never claimed), each with a log line.
  int DailyRewardDay();
  void SetDailyRewardDay(int day);
  engine::DateTime LastDailyRewardClaimDate();
  void SetLastDailyRewardClaimDate(const engine::DateTime& date);  // stored at midnight

  // A reward waits: a later calendar day than the last claim's, and a row left.
  bool CanClaim();
  // The row at that index; nullopt (with a log line) outside the table.
  std::optional<DailyRewardData> GetDailyRewardData(int day) const;
  // The pack the deck tile of day's cycle gives; -1 (with a log line) with no deck sequence.
  int GetPackIndexForDay(int day) const;
  // The icon of a Gold, Hint or Undo row; null for Deck.
  std::shared_ptr<engine::Sprite> GetSpriteForType(DailyRewardType type) const;
  // Books a claim: the event with the day before the step, today's date, the next day.
  void OnClaimReward();

  // Today's local date at midnight.
  engine::DateTime Today() const;

  static const char* TypeName(DailyRewardType type);

 private:
  engine::ISettingsStore& Store();
  const PacksManager* Packs();

  std::vector<DailyRewardData> _dailyRewardsSequence;
  std::vector<int> _dailyRewardDecksSequence;
  std::shared_ptr<engine::Sprite> _spriteForGold, _spriteForHint, _spriteForUndo;
  std::string _dailyRewardsCsv;
  engine::ISettingsStore* store_ = nullptr;
  const engine::ILocalClock* clock_ = nullptr;
  const PacksManager* packs_ = nullptr;
  std::function<void(int)> logClaim_;
  std::unique_ptr<engine::ISettingsStore> fallbackStore_;
  engine::SystemLocalClock systemClock_;
};

}  // namespace economy
