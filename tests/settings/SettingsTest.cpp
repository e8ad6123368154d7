/*
 * Checks that player settings, deal settings and the game helper data keep their values, fall back
 * to defaults on bad input and notify the right listeners. The fixture runs GameSettings over a
 * SQLite file in a temporary directory and records mixer calls in a map; Restart closes and
 * reopens that file to separate what was stored from what was only in memory. Several tests write
 * to the store directly, past the setters, to plant values that the setters would not produce. The
 * deal settings tests use an in-memory store or none, and the helper tests parse JSON from a file
 * or from text.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>

#include "engine/core/Log.h"
#include "settings/DealSettings.h"
#include "settings/GameHelper.h"
#include "settings/GameSettings.h"
#include "tests/support/TestEnvironment.h"

using namespace settings;

namespace {
// Keeps every forwarded answer in order, so a test can tell "never called" from "called with
// false".
struct ConsentRecorder : ITrackingConsentListener {
  std::vector<bool> calls;
  void SetTrackingConsent(bool agree) override { calls.push_back(agree); }
};

struct SettingsFixture : ::testing::Test {
  testsupport::TempDir dir;
  std::unique_ptr<engine::SqliteSettingsStore> store = engine::SqliteSettingsStore::Open(dir / "s.db");
  std::map<std::string, float, std::less<>> mixer;
  // Has to stay the last member: Make dereferences store, and the mixer callback it installs
  // writes to the map above.
  std::unique_ptr<GameSettings> settings = Make();

  std::unique_ptr<GameSettings> Make() {
    auto s = std::make_unique<GameSettings>(*store);
    s->SetMixer([this](std::string_view p, float db) { mixer[std::string(p)] = db; });
    return s;
  }
  // A new process: the store reopened from disk, fresh objects.
  void Restart() {
    // The settings object goes first because it works on the store. The store is then closed
    // before the same file is opened again, so the values read later come from disk.
    settings.reset();
    store.reset();
    store = engine::SqliteSettingsStore::Open(dir / "s.db");
    // Emptied so that old volumes cannot pass for ones set after the restart.
    mixer.clear();
    settings = Make();
  }
};
}  // namespace

TEST_F(SettingsFixture, FreshInstallDefaults) {
  GameSettings& s = *settings;
  EXPECT_EQ(s.HintsLeft(), 5);
  EXPECT_EQ(s.UndoLeft(), 5);
  EXPECT_FALSE(s.PrivacyPolicySet());
  // Both consents read as agreed although the policy itself is not yet marked as set; the three
  // flags are independent.
  EXPECT_TRUE(s.PrivacyPolicyAnalyticsIsAgree());
  EXPECT_TRUE(s.PrivacyPolicyAdsIsAgree());
  EXPECT_EQ(s.PlayerNickname(), "");
  EXPECT_EQ(s.LastWinDate().ToString(), "0001-01-01 00:00:00");
  EXPECT_EQ(s.LastFreeGiftClaimDate(), engine::DateTime::MinValue());
  EXPECT_EQ(s.GameLaunchCount(), 0);
  EXPECT_EQ(s.GameLaunchedByNotificationId, -1);
  EXPECT_FALSE(s.MuteMusic());
  EXPECT_FALSE(s.MuteSfx());
  EXPECT_FALSE(s.MuteVibrations());
  EXPECT_EQ(s.CardFaceIndex(), 0);
  EXPECT_EQ(s.WinStreak(), 0);
  SingleplayerDealSettings deal(*store);
  deal.Load();
  EXPECT_TRUE(deal.RightSide());
  EXPECT_EQ(deal.DrawMode(), rules::DrawMode::Single);
}

// Every stored property: the key it writes and the value it leaves after a restart.
TEST_F(SettingsFixture, EveryWriteLandsUnderItsKeyAndSurvivesARestart) {
  GameSettings& s = *settings;
  s.SetMuteMusic(true);
  s.SetMuteSfx(true);
  s.SetMuteVibrations(true);
  s.SetCardFaceIndex(3);
  s.SetCardBackIndex(4);
  s.SetBackgroundIndex(5);
  s.SetPrivacyPolicySet(true);
  s.SetPrivacyPolicyAnalyticsIsAgree(false);
  s.SetPrivacyPolicyAdsIsAgree(false);
  s.SetPlayerNickname("Zoë");
  // Unlike the card and background indexes, the hint count accepts -1 and stores it. Zero undos is
  // also a real value and must not turn back into the default of 5.
  s.SetHintsLeft(-1);
  s.SetUndoLeft(0);
  // The one-digit hour, minute and second show that the stored text is padded with zeros: 8, 5, 9
  // becomes 08:05:09.
  s.SetLastWinDate({2026, 12, 23, 8, 5, 9});
  s.SetLastFreeGiftClaimDate({2026, 12, 22, 23, 59, 59});
  s.SetWinStreak(4);
  s.SetSingleGames(12);
  s.SetVsGames(2);
  s.SetReviewsShowed(1);
  s.SetGameLaunchCount(7);
  Restart();
  const std::map<std::string, int> ints{
      {"MusicMuteKey", 1},   {"SoundMuteKey", 1},      {"VibrationsKey", 1},
      {"CardFaceIndexKey", 3}, {"CardBackIndexKey", 4}, {"BackgroundIndexKey", 5},
      {"PrivacyPolicyKey", 1}, {"PrivacyPolicyAnalyticsKey", 0}, {"PrivacyPolicyAdsKey", 0},
      {"HintsLeftKey", -1},  {"UndoLeftKey", 0},       {"WinStreakKey", 4},
      {"SingleGames", 12},   {"VsGames", 2},           {"ReviewsShowCount", 1},
      {"GameLaunchCountKey", 7}};
  // The fallback -999 is not among the expected values, so a missing key cannot be mistaken for a
  // stored 0 or -1.
  for (auto& [key, value] : ints) EXPECT_EQ(store->GetInt(key, -999), value) << key;
  EXPECT_EQ(store->GetString("PlayerNicknameKey", ""), "Zoë");
  EXPECT_EQ(store->GetString("LastWinDateKey", ""), "2026-12-23 08:05:09");
  // The extra parentheses keep the preprocessor from splitting the braced date at its commas into
  // several macro arguments.
  EXPECT_EQ(settings->LastFreeGiftClaimDate(), (engine::DateTime{2026, 12, 22, 23, 59, 59}));
  EXPECT_EQ(settings->PlayerNickname(), "Zoë");
  EXPECT_EQ(settings->HintsLeft(), -1);
}

TEST_F(SettingsFixture, MonotonicGuardsAndIgnoredNegatives) {
  GameSettings& s = *settings;
  s.SetGameLaunchCount(10);
  // A lower launch count is ignored, so 10 followed by 3 stays 10. The review count below follows
  // the same rule.
  s.SetGameLaunchCount(3);
  EXPECT_EQ(s.GameLaunchCount(), 10);
  s.SetReviewsShowed(2);
  s.SetReviewsShowed(1);
  EXPECT_EQ(s.ReviewsShowed(), 2);
  s.SetCardFaceIndex(2);
  s.SetCardFaceIndex(-1);
  s.SetBackgroundIndex(-4);
  EXPECT_EQ(s.CardFaceIndex(), 2);
  EXPECT_EQ(s.BackgroundIndex(), 0);
  // The negative index must be refused before the write: not even the key may appear in the store.
  EXPECT_FALSE(store->HasKey("BackgroundIndexKey"));
}

TEST_F(SettingsFixture, MuteDrivesTheMixerNowAndAfterLoadSoundsOnTheNextStart) {
  settings->SetMuteMusic(true);
  // Muting sets the channel to -80 dB at once; an unmuted channel sits at 0 dB.
  EXPECT_EQ(mixer["volume_music"], -80.0f);
  settings->SetMuteMaster(true);
  EXPECT_EQ(mixer["volume_master"], -80.0f);
  Restart();
  settings->LoadSounds();
  EXPECT_EQ(mixer["volume_music"], -80.0f);
  EXPECT_EQ(mixer["volume_sfx"], 0.0f);
  EXPECT_EQ(mixer["volume_master"], 0.0f);  // master is never stored
  EXPECT_FALSE(settings->MuteMaster());
}

TEST_F(SettingsFixture, ConsentSettersForwardButLoadPrivacyDoesNot) {
  ConsentRecorder analytics, ads;
  settings->SetAnalyticsConsentListener(&analytics);
  settings->SetAdsConsentListener(&ads);
  settings->LoadPrivacy();
  // Loading only reads the stored choices. Listeners hear of consent when a setter runs, so a
  // start-up that needs them informed cannot rely on LoadPrivacy.
  EXPECT_TRUE(analytics.calls.empty());
  settings->SetPrivacyPolicyAnalyticsIsAgree(false);
  settings->SetPrivacyPolicyAdsIsAgree(true);
  EXPECT_EQ(analytics.calls, std::vector<bool>{false});
  EXPECT_EQ(ads.calls, std::vector<bool>{true});
  int changes = 0;
  settings->OnNicknameChange.Add([&] { ++changes; });
  settings->SetPlayerNickname("a");
  settings->SetPlayerNickname("a");
  // The same name set twice raises the event twice: the setter does not compare the new value with
  // the old one.
  EXPECT_EQ(changes, 2);
}

struct DateTextCase {
  const char* stored;
  const char* read;
};
void PrintTo(const DateTextCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.stored));
}
class StoredDateTest : public SettingsFixture, public ::testing::WithParamInterface<DateTextCase> {};
TEST_P(StoredDateTest, UnreadableDateTextReadsAsTheMinimumDate) {
  // Goes past the setter, which takes a date and could not write such text.
  store->SetString("LastWinDateKey", GetParam().stored);
  EXPECT_EQ(settings->LastWinDate().ToString(), GetParam().read);
}
// "2026-02-30 10:00:00" has the right shape but names no real day, so the calendar is checked as
// well as the format. The last row proves that good text is still read. Tests are named by index
// because the texts contain characters that test names do not allow.
INSTANTIATE_TEST_SUITE_P(Table, StoredDateTest,
                         ::testing::Values(DateTextCase{"garbage", "0001-01-01 00:00:00"},
                                           DateTextCase{"", "0001-01-01 00:00:00"},
                                           DateTextCase{"2026-02-30 10:00:00", "0001-01-01 00:00:00"},
                                           DateTextCase{"2026-12-23 10:00:00", "2026-12-23 10:00:00"}),
                         [](const auto& i) { return "Case" + std::to_string(i.index); });

TEST_F(SettingsFixture, StoredIntegerUnderADateKeyReadsAsMinimum) {
  // The key exists but holds another type; the read must fall back to the minimum date rather than
  // fail.
  store->SetInt("LastWinDateKey", 5);
  EXPECT_EQ(settings->LastWinDate(), engine::DateTime::MinValue());
}

TEST(DealSettingsTest, SideAndDrawModeSwitchAndPersist) {
  engine::MemorySettingsStore store;
  SingleplayerDealSettings deal(store);
  deal.Load();
  deal.SwitchDrawMode();
  EXPECT_EQ(deal.DrawMode(), rules::DrawMode::Triple);
  EXPECT_EQ(store.GetInt("DRAW_KEY", -1), 1);
  deal.SwitchDrawMode();
  EXPECT_EQ(deal.DrawMode(), rules::DrawMode::Single);
  deal.SwitchSide();
  // The right side is the default, so the first switch turns it off and stores 0.
  EXPECT_EQ(store.GetInt("SIDE_KEY", -1), 0);
  SingleplayerDealSettings reloaded(store);
  reloaded.Load();
  EXPECT_FALSE(reloaded.RightSide());
  store.SetInt("DRAW_KEY", 7);  // out of range: the safe default
  reloaded.Load();
  EXPECT_EQ(reloaded.DrawMode(), rules::DrawMode::Single);
}

TEST(DealSettingsTest, WinnableOnlyIsOffByDefaultAndPersists) {
  engine::MemorySettingsStore store;
  SingleplayerDealSettings deal(store);
  deal.Load();
  EXPECT_FALSE(deal.WinnableOnly());
  deal.SetWinnableOnly(true);
  EXPECT_EQ(store.GetInt("WINNABLE_ONLY_KEY", -1), 1);
  SingleplayerDealSettings reloaded(store);
  reloaded.Load();
  EXPECT_TRUE(reloaded.WinnableOnly());
  store.SetInt("WINNABLE_ONLY_KEY", 7);  // neither 0 nor 1: off, and the value is left as found
  // No Load runs after the store is changed, so WinnableOnly has to consult the store when called
  // instead of returning a loaded copy.
  EXPECT_FALSE(reloaded.WinnableOnly());
  EXPECT_EQ(store.GetInt("WINNABLE_ONLY_KEY", -1), 7);
}

TEST(MultiplayerDealSettingsTest, CyclesThroughAllowedValues) {
  MultiplayerDealSettings m;
  m.Load();
  m.RoundsToWin = 8;
  // The Next methods return the position of the new choice in its list, not its value. From 8, the
  // last choice, the cycle wraps to position 0, whose value is 1.
  EXPECT_EQ(m.NextRoundsToWin(), 0);
  EXPECT_EQ(m.RoundsToWin, 1);
  m.UndoCount = -1;
  EXPECT_EQ(m.NextUndo(), 0);
  EXPECT_EQ(m.UndoCount, 0);
  m.UndoCount = 7;  // not in the list: starts from the first
  EXPECT_EQ(m.NextUndo(), 0);
  EXPECT_EQ(m.UndoCount, 0);
  // Position 1 means different decks, so the cycle started from SameDeck being true.
  EXPECT_EQ(m.NextDeck(), 1);
  EXPECT_FALSE(m.SameDeck);
  EXPECT_EQ(m.NextType(), 1);
  EXPECT_EQ(m.NextType(), 2);
  EXPECT_EQ(m.NextType(), 0);
  EXPECT_EQ(m.NextDrawMode(), 1);
  EXPECT_EQ(m.NextDrawMode(), 0);
}

TEST(GameHelperTest, DesignFileAndHostileInput) {
  auto shipped = GameHelper::Load(testsupport::SourceDir() / "assets/flow/game_helper.json");
  EXPECT_EQ(shipped.FastGameMaxTime, 180);
  EXPECT_FALSE(shipped.WinStreakDictionary.empty());
  EXPECT_GT(shipped.HintData.Cost, 0);
  // Opened after the shipped file is loaded, so the log check below sees only what the later
  // inputs cause.
  engine::LogCapture cap;
  // Each fault is handled on its own: the text bonus falls back to 20, the one-element pair [2] is
  // dropped while [3, 30] is kept, and a number in place of the HintData object does not stop the
  // rest from loading.
  auto bad = GameHelper::FromJsonText(R"({"FastGameBonus": "lots", "WinStreakDictionary": [[2], [3, 30]], "HintData": 4})");
  EXPECT_EQ(bad.FastGameBonus, 20);
  EXPECT_EQ(bad.WinStreakDictionary, (std::vector<std::pair<int, int>>{{3, 30}}));
  EXPECT_TRUE(cap.Contains("FastGameBonus"));
  auto notObject = GameHelper::FromJsonText("[1,2]");
  EXPECT_EQ(notObject.FirstWinDatBonus, 50);
  // A file that cannot be opened yields the default values, so callers always get a usable object
  // back.
  auto missing = GameHelper::Load("/nonexistent/file.json");
  EXPECT_EQ(missing.VictoryBonus, 100);
}
