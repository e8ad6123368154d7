/*
 * Turns a comma-separated text into the reward calendar and keeps the player's place in it.
 * Loading parses the text, checks its shape and replaces the held table only when both succeed.
 * Progress is two stored values, the index of the next row and the date of the last claim, read
 * afresh for each question instead of being cached here. Callers ask CanClaim, hand out the row
 * themselves and then call OnClaimReward, which moves both values on. Init has to come first,
 * since without a table the calendar is off.
 */
#include "economy/daily/DailyRewardManager.h"

#include <charconv>

#include "economy/packs/PacksManager.h"
#include "engine/core/Log.h"
#include "services/analytics/AnalyticsManager.h"
#include "settings/GameSettings.h"

namespace economy {
namespace {

using Row = DailyRewardManager::DailyRewardData;
using Type = DailyRewardManager::DailyRewardType;

// Returns a view into the caller's text, which must outlive it. Dropping '\r' lets files with
// Windows line ends parse like the others.
std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Empty fields are kept, so the field count is the number of separators plus one: "5,,10" gives
// three fields and an empty text gives one.
std::vector<std::string_view> Split(std::string_view s, char at) {
  std::vector<std::string_view> out;
  for (std::size_t from = 0;;) {
    const std::size_t to = s.find(at, from);
    out.push_back(s.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
    if (to == std::string_view::npos) return out;
    from = to + 1;
  }
}

std::optional<Type> ParseType(std::string_view s) {
  for (Type t : {Type::Gold, Type::Hint, Type::Undo, Type::Deck})
    if (s == DailyRewardManager::TypeName(t)) return t;
  return std::nullopt;
}

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

const char* DailyRewardManager::TypeName(DailyRewardType type) {
  switch (type) {
    case Type::Gold: return "Gold";
    case Type::Hint: return "Hint";
    case Type::Undo: return "Undo";
    case Type::Deck: return "Deck";
  }
  return "?";
}

// Blank lines are dropped first, and the first line left is taken as the header without reading
// its names. A header alone yields zero rows, which CheckShape then refuses.
std::optional<std::vector<Row>> DailyRewardManager::ParseCsv(std::string_view text, std::string* error) {
  if (error) error->clear();
  std::vector<std::string_view> lines;
  for (std::string_view raw : Split(text, '\n'))
    if (std::string_view line = Trim(raw); !line.empty()) lines.push_back(line);
  if (lines.empty()) return std::nullopt;

  const std::size_t columns = Split(lines.front(), ',').size();
  std::vector<Row> rows;
  rows.reserve(lines.size() - 1);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string where = "line " + std::to_string(i + 1) + " \"" + std::string(lines[i]) + "\": ";
    const std::vector<std::string_view> fields = Split(lines[i], ',');
    // Rows shorter than the header pass as long as they have three fields; the first field and
    // those after the third are never read.
    if (fields.size() > columns) {
      Fail(error, where + std::to_string(fields.size()) + " fields, the header has " + std::to_string(columns));
      return std::nullopt;
    }
    if (fields.size() < 3 || Trim(fields[1]).empty() || Trim(fields[2]).empty()) {
      Fail(error, where + "no reward type or value");
      return std::nullopt;
    }
    const std::optional<Type> type = ParseType(Trim(fields[1]));
    if (!type) {
      Fail(error, where + "\"" + std::string(Trim(fields[1])) + "\" is not Gold, Hint, Undo or Deck");
      return std::nullopt;
    }
    const std::string_view number = Trim(fields[2]);
    int value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The end test refuses trailing characters such as "10x", and ec catches values too big for an
    // int. A negative number passes here and is left to CheckShape.
    if (ec != std::errc() || end != number.data() + number.size()) {
      Fail(error, where + "the value \"" + std::string(number) + "\" is not a whole number");
      return std::nullopt;
    }
    rows.push_back({*type, value});
  }
  return rows;
}

std::string DailyRewardManager::CheckShape(const std::vector<Row>& rows, const PacksManager* packs) {
  if (rows.empty()) return "the table has no rows";
  if (rows.size() % kBlockDays != 0)
    return std::to_string(rows.size()) + " rows, not a multiple of " + std::to_string(kBlockDays);
  int decks = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int day = static_cast<int>(i) + 1;
    // With kCycleDays 30 this holds at indexes 29, 59 and so on, the days captioned 30 and 60.
    const bool deckDay = i % kCycleDays == kCycleDays - 1;
    if (deckDay != (rows[i].Type == Type::Deck))
      return "day " + std::to_string(day) + " is " + TypeName(rows[i].Type) + "; Deck rows belong on days " +
             std::to_string(kCycleDays) + ", " + std::to_string(2 * kCycleDays) + " … and nowhere else";
    if (!deckDay) {
      if (rows[i].Value < 1) return "day " + std::to_string(day) + " gives " + std::to_string(rows[i].Value);
      continue;
    }
    ++decks;
    if (!packs) continue;
    const Pack* pack = rows[i].Value >= 0 && rows[i].Value < packs->PackCount() ? packs->GetPack(rows[i].Value) : nullptr;
    if (!pack || pack->Type() != PackType::DailyReward)
      return "day " + std::to_string(day) + " names pack " + std::to_string(rows[i].Value) +
             ", which is not a DailyReward pack of the catalogue";
  }
  // Reached by tables of 10 or 20 rows, which pass the multiple-of-ten test but end before index
  // 29.
  if (decks == 0) return "no Deck row (the table is shorter than " + std::to_string(kCycleDays) + " days)";
  return {};
}

// The store, clock and catalogue are kept as plain pointers, so they must outlive this manager or
// be replaced by another Init.
void DailyRewardManager::Init(Setup setup) {
  store_ = setup.store;
  clock_ = setup.clock;
  packs_ = setup.packs;
  _spriteForGold = std::move(setup.gold);
  _spriteForHint = std::move(setup.hint);
  _spriteForUndo = std::move(setup.undo);
  logClaim_ = std::move(setup.logClaim);
  _dailyRewardsCsv = std::move(setup.csv);
  LoadDailyRewardsCsv();
}

bool DailyRewardManager::LoadDailyRewardsCsv() {
  std::string error;
  std::optional<std::vector<Row>> rows = ParseCsv(_dailyRewardsCsv, &error);
  if (!rows) {
    if (error.empty()) {
      engine::Log::Warn("DailyRewardManager: no daily rewards table text; the table stays as it was");
    } else {
      engine::Log::Error("DailyRewardManager: daily rewards table refused, " + error + "; the table stays as it was" +
                         (IsOn() ? "" : " (none: the calendar is off)"));
    }
    return false;
  }
  const PacksManager* packs = Packs();
  if (!packs) engine::Log::Warn("DailyRewardManager: no catalogue; the Deck rows' packs are not checked");
  if (std::string shape = CheckShape(*rows, packs); !shape.empty()) {
    engine::Log::Error("DailyRewardManager: daily rewards table refused, " + shape + "; the table stays as it was" +
                       (IsOn() ? "" : " (none: the calendar is off)"));
    return false;
  }
  // Both sequences change together and only after the checks, so a refused text leaves the running
  // calendar whole. The pack list holds one entry per cycle, in table order, as GetPackIndexForDay
  // expects.
  _dailyRewardsSequence = std::move(*rows);
  _dailyRewardDecksSequence.clear();
  for (const Row& r : _dailyRewardsSequence)
    if (r.Type == Type::Deck) _dailyRewardDecksSequence.push_back(r.Value);
  engine::Log::Error(kLoadedLine);
  return true;
}

// World lookups are repeated at every call, so a store that appears later takes over. The memory
// store is created once and kept, because a new one each time would forget the claim just booked.
engine::ISettingsStore& DailyRewardManager::Store() {
  if (store_) return *store_;
  if (auto* settings = world().Resolve<settings::GameSettings>()) return settings->Store();
  if (auto* store = world().Resolve<engine::ISettingsStore>()) return *store;
  if (!fallbackStore_) {
    engine::Log::Warn("DailyRewardManager: no settings store; the calendar is kept in memory for this run");
    fallbackStore_ = std::make_unique<engine::MemorySettingsStore>();
  }
  return *fallbackStore_;
}

const PacksManager* DailyRewardManager::Packs() {
  if (!packs_) packs_ = world().Resolve<PacksManager>();
  return packs_;
}

engine::DateTime DailyRewardManager::Today() const {
  const engine::ILocalClock* clock = clock_ ? clock_ : world().Resolve<engine::ILocalClock>();
  return (clock ? clock->Now() : systemClock_.Now()).Date();
}

int DailyRewardManager::DailyRewardDay() {
  const int day = Store().GetInt(DailyRewardDayKey, 0);
  if (day >= 0) return day;
  engine::Log::Warn("DailyRewardManager: stored day " + std::to_string(day) + " reads as 0");
  return 0;
}

void DailyRewardManager::SetDailyRewardDay(int day) { Store().SetInt(DailyRewardDayKey, day); }

engine::DateTime DailyRewardManager::LastDailyRewardClaimDate() {
  const std::string raw = Store().GetString(LastDailyRewardClaimDateKey, "");
  if (!raw.empty() && !engine::DateTime::Parse(raw))
    engine::Log::Warn("DailyRewardManager: unreadable last claim date \"" + raw + "\"; counts as never claimed");
  return engine::DateTime::ParseOrMin(raw);
}

void DailyRewardManager::SetLastDailyRewardClaimDate(const engine::DateTime& date) {
  Store().SetString(LastDailyRewardClaimDateKey, date.Date().ToString());
}

// A last claim dated later than today, as after the clock is set back, also gives no reward until
// the calendar passes it.
bool DailyRewardManager::CanClaim() {
  if (!IsOn()) return false;
  // Calendar days, not 24-hour spans: a claim late one evening and one early the next
  // morning both count, and so does the day after a daylight-saving change.
  if (engine::DateTime::DaysBetween(LastDailyRewardClaimDate(), Today()) <= 0) return false;
  // A stored day equal to the row count means the table is used up: of 60 rows, day 59 is the last
  // that can be claimed.
  return DailyRewardDay() < DaysCount();
}

std::optional<Row> DailyRewardManager::GetDailyRewardData(int day) const {
  if (day < 0 || day >= DaysCount()) {
    engine::Log::Error("DailyRewardManager: no row " + std::to_string(day) + " in a table of " +
                       std::to_string(DaysCount()));
    return std::nullopt;
  }
  return _dailyRewardsSequence[static_cast<std::size_t>(day)];
}

// Takes any day of a cycle, not just its last: day 45 is in cycle 1 and gives the second pack.
// Past the last cycle the list starts over, so with two packs day 60 gives the first again.
int DailyRewardManager::GetPackIndexForDay(int day) const {
  if (_dailyRewardDecksSequence.empty() || day < 0) {
    engine::Log::Error("DailyRewardManager: no pack for day " + std::to_string(day) + " (deck sequence of " +
                       std::to_string(_dailyRewardDecksSequence.size()) + ")");
    return -1;
  }
  const std::size_t cycle = static_cast<std::size_t>(day / kCycleDays);
  return _dailyRewardDecksSequence[cycle % _dailyRewardDecksSequence.size()];
}

std::shared_ptr<engine::Sprite> DailyRewardManager::GetSpriteForType(DailyRewardType type) const {
  switch (type) {
    case Type::Gold: return _spriteForGold;
    case Type::Hint: return _spriteForHint;
    case Type::Undo: return _spriteForUndo;
    case Type::Deck: return nullptr;
  }
  return nullptr;
}

// Checks nothing and hands out nothing, so the caller must have asked CanClaim and given the
// reward. The day is read before the step because the event carries the claimed row's index.
void DailyRewardManager::OnClaimReward() {
  const int day = DailyRewardDay();
  if (logClaim_) {
    logClaim_(day);
  } else {
    services::AnalyticsManager::LogClaimDailyReward(day);
  }
  SetLastDailyRewardClaimDate(Today());
  SetDailyRewardDay(day + 1);
}

}  // namespace economy
