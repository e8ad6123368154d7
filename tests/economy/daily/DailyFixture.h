/*
 * Sets up what the daily-reward tests share: a small pack catalogue, an in-memory store, a clock
 * moved by hand, and a manager wired to them. RowFor decides what a day holds; Csv prints those
 * rows as the text that Init reads, and tests call RowFor again for the expected values. A test
 * calls Manager() to load a table before it asks anything of the calendar, then moves the date
 * with Today. The setup holds pointers to fixture members, so the manager must not be used after
 * they are gone.
 */
#pragma once
// A calendar over a small catalogue (0 and 1 Normal, 2, 3 and 4 from the calendar, 5
// Premium) and a table whose rows tell themselves apart: row i gives 1000 + i of Gold,
// Hint, Undo in turn, and the Deck rows of days 30, 60, 90 give packs 2, 3, 4.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/daily/DailyRewardManager.h"
#include "economy/gold/Gold.h"
#include "economy/packs/PacksManager.h"
#include "engine/core/DateTime.h"
#include "engine/store/SettingsStore.h"
#include "settings/GameSettings.h"
#include "tests/flow/MenuScreenFixture.h"
#include "tests/support/LogSettingsGuard.h"

namespace daily_test {

using economy::DailyRewardManager;
using Type = DailyRewardManager::DailyRewardType;
using Row = DailyRewardManager::DailyRewardData;

inline std::vector<economy::Pack> SixPacks() {
  using economy::PackType;
  std::vector<economy::Pack> packs;
  packs.emplace_back(0, PackType::Normal);
  packs.emplace_back(1, PackType::Normal);
  for (int i = 2; i <= 4; ++i) packs.emplace_back(i, PackType::DailyReward);
  packs.emplace_back(5, PackType::Premium);
  return packs;
}

inline Row RowFor(int index, const std::vector<int>& decks = {2, 3, 4}) {
  // Indexes count from 0, so index 29 is day 30. With decks {3, 2}, index 59 gives 59 / 30 = 1 and
  // so pack 2; the list must not be empty because its size is a divisor.
  if (index % 30 == 29) return {Type::Deck, decks[static_cast<std::size_t>(index / 30) % decks.size()]};
  static constexpr Type kTypes[] = {Type::Gold, Type::Hint, Type::Undo};
  return {kTypes[index % 3], 1000 + index};
}

inline std::string Csv(int days, const std::vector<int>& decks = {2, 3, 4}) {
  std::string text = "Day,Type,Value\n";
  for (int i = 0; i < days; ++i) {
    const Row r = RowFor(i, decks);
    text += std::to_string(i + 1) + "," + DailyRewardManager::TypeName(r.Type) + "," + std::to_string(r.Value) + "\n";
  }
  return text;
}

inline std::shared_ptr<engine::Sprite> Icon(float w, float h) {
  auto s = std::make_shared<engine::Sprite>();
  s->uv = engine::Rect{0, 0, w * 2, h * 2};
  return s;
}

class DailyFixture : public screens_test::ScreensFixture {
 protected:
  DailyFixture() : settings(store), packs(store) {
    quiet_.SetConsoleEnabled(false);
    economy::Gold::Instance().SetStore(&store);
    EXPECT_TRUE(packs.SetPacks(SixPacks()));
    packs.LoadProducts();
    // The empty deleter lets the world share settings without owning it: it is a member here and
    // must not be deleted twice.
    world.Register(std::shared_ptr<settings::GameSettings>(&settings, [](settings::GameSettings*) {}));
  }
  DailyRewardManager& Manager(std::string csv = Csv(90)) {
    DailyRewardManager& m = DailyRewardManager::Instance();
    DailyRewardManager::Setup s;
    s.csv = std::move(csv);
    s.store = &store;
    s.clock = &clock;
    s.packs = &packs;
    s.gold = gold;
    s.hint = hint;
    s.undo = undo;
    s.logClaim = [this](int day) { claimedDays.push_back(day); };
    m.Init(std::move(s));
    return m;
  }
  void Today(int y, int mo, int d, int h = 12, int mi = 0) { clock.Set(engine::DateTime{y, mo, d, h, mi, 0}); }

  testsupport::LogSettingsGuard quiet_;
  // Declared before settings and packs, which are built on it and must be destroyed first.
  engine::MemorySettingsStore store;
  settings::GameSettings settings;
  economy::PacksManager packs;
  engine::ManualLocalClock clock{engine::DateTime{2027, 1, 1, 12, 0, 0}};
  std::shared_ptr<engine::Sprite> gold = Icon(96, 96), hint = Icon(90, 96), undo = Icon(96, 90);
  std::vector<int> claimedDays;
};

}  // namespace daily_test
