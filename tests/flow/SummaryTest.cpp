/*
 * Follows the reward of a finished game from its calculation to its payment. GameSummaryData turns
 * a PlayerResult into gold, hints and undos, and building it also updates the streak, the last win
 * date and the best score in the settings. SummaryPayout then offers that total once, either
 * single or doubled after a rewarded ad. A table covers the calculation with a fixed clock, and
 * the payout tests replace wallet and ads with recorders, so each test chooses when an ad
 * succeeds. The settings are shared by both steps, so their order matters.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>

#include "engine/core/Log.h"
#include "flow/results/GameSummaryData.h"
#include "flow/results/SummaryPayout.h"
#include "rules/model/Scoring.h"

using namespace flow;
using engine::DateTime;
using rules::SpecialCardType;

namespace {

std::shared_ptr<rules::SpecialCardData> Card(SpecialCardType type, int value, bool found) {
  return std::make_shared<rules::SpecialCardData>(rules::SpecialCardData{type, value, found});
}

// The clock stands still at this moment, which makes the day comparisons repeatable.
const DateTime kNow{2026, 3, 14, 9, 30, 0};

// The upper fields are the input and the lower ones the expected result. The defaults are a win
// with score 0 in 600 s, too slow for the fast bonus, so a case sets only what it is about.
struct SummaryCase {
  const char* name;
  GameResultType type = GameResultType::Win;
  int score = 0;
  float time = 600.f;
  int streakBefore = 0;
  std::optional<DateTime> lastWin;  // none: never won
  std::vector<std::pair<int, int>> streakMap{};
  PlayerResult::SpecialCards cards{};
  // expected
  int goldForScore = 0, goldForSpecial = 0, goldForStreak = 0, goldForFast = 0, goldForFirstDay = 0;
  int hints = 0, undo = 0;
  int streakAfter = 0;
  std::optional<DateTime> lastWinAfter{};
};
void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

// The gaps at 2 and 4 are needed by the case of a streak that falls between two keys.
const std::vector<std::pair<int, int>> kMap{{1, 10}, {3, 30}, {5, 50}};
const DateTime kToday = kNow.Date();
// Less than ten hours before kNow but on another calendar date, so counting full 24-hour spans
// would miss the new day.
const DateTime kYesterdayEvening{2026, 3, 13, 23, 59, 59};

SummaryCase Make(const char* name) {
  SummaryCase c;
  c.name = name;
  c.lastWin = kToday;  // so the first-win bonus stays out of cases about other things
  c.lastWinAfter = kToday;
  return c;
}

// Each block starts from Make and changes a few fields. A win has to set streakAfter itself, since
// the default of 0 describes a loss.
std::vector<SummaryCase> Cases() {
  std::vector<SummaryCase> v;
  auto add = [&](SummaryCase c) { v.push_back(std::move(c)); };
  {
    auto c = Make("ScoreZeroPaysNothing");
    c.streakAfter = 1;
    add(c);
  }
  {
    auto c = Make("Score1234Pays123");
    c.score = 1234;
    // Ten points make one gold and the rest is cut off: 1234 / 10 = 123.
    c.goldForScore = 123;
    c.streakAfter = 1;
    add(c);
  }
  {
    auto c = Make("LossResetsStreakAndGivesNoWinBonus");
    c.type = GameResultType::Lose;
    c.score = 250;
    // Fast enough for the time bonus, and the last win is weeks ago, so a win would earn both
    // bonuses. The loss earns neither and leaves the stored date alone, but its score still pays
    // 250 / 10 = 25.
    c.time = 60.f;
    c.streakBefore = 4;
    c.lastWin = DateTime{2026, 1, 1, 0, 0, 0};
    c.lastWinAfter = c.lastWin;
    c.streakMap = kMap;
    c.goldForScore = 25;
    c.streakAfter = 0;
    add(c);
  }
  {
    auto c = Make("LossPaysTheZeroKeyOfTheMap");
    c.type = GameResultType::Lose;
    // The loss sets the streak to 0, and the lookup is done with that new value, so a key of 0
    // pays even without a win.
    c.streakMap = {{0, 5}, {2, 20}};
    c.goldForStreak = 5;
    add(c);
  }
  // The first number is the streak before the win, and the lookup uses it plus one. 7 lies beyond
  // the last key 5 and pays that key's 50, while 4 lies between 3 and 5 and pays nothing.
  for (auto [before, gold, name] : {std::tuple{6, 50, "Streak7PastTheLastKeyPaysTheLastValue"},
                                    std::tuple{3, 0, "Streak4BetweenKeysPaysNothing"},
                                    std::tuple{2, 30, "Streak3OnAKeyPaysItsValue"},
                                    std::tuple{0, 10, "Streak1FirstWin"}}) {
    auto c = Make(name);
    c.streakBefore = before;
    c.streakMap = kMap;
    c.goldForStreak = gold;
    c.streakAfter = before + 1;
    add(c);
  }
  {
    auto c = Make("StreakLookupFollowsStoredOrderNotKeyOrder");
    c.streakBefore = 6;
    // The streak of 7 is no key here. It is compared with the key stored last, not the largest
    // one, so it counts as past the end and pays 20 although a key 9 exists. Sorting the table
    // would change the result.
    c.streakMap = {{5, 50}, {9, 90}, {2, 20}};  // last key 2 < 7
    c.goldForStreak = 20;
    c.streakAfter = 7;
    add(c);
  }
  // The limit is 180 s and is compared with whole seconds, so 179.9 becomes 179 and still earns
  // the bonus, while exactly 180 does not.
  for (auto [t, bonus, name] : {std::tuple{179.f, 20, "Fast179sEarnsTheBonus"},
                                std::tuple{179.9f, 20, "Fast179point9sTruncatesAndEarns"},
                                std::tuple{180.f, 0, "Fast180sDoesNot"}}) {
    auto c = Make(name);
    c.time = t;
    c.goldForFast = bonus;
    c.streakAfter = 1;
    add(c);
  }
  {
    auto c = Make("FirstWinEverEarnsTheDayBonus");
    c.lastWin = std::nullopt;
    c.goldForFirstDay = 50;
    c.streakAfter = 1;
    // The date is stored without its time, so the expected value is midnight of the day and not
    // 09:30.
    c.lastWinAfter = kToday;
    add(c);
  }
  {
    auto c = Make("SecondWinSameDayDoesNot");
    c.lastWin = kToday;
    c.streakAfter = 1;
    add(c);
  }
  {
    auto c = Make("WinAfterMidnightIsANewDay");
    c.lastWin = kYesterdayEvening;
    c.goldForFirstDay = 50;
    c.streakAfter = 1;
    c.lastWinAfter = kToday;
    add(c);
  }
  {
    auto c = Make("LastWinInTheFutureDoesNot");
    // Six days ahead, as after the clock was set back. The difference in days is negative, so
    // there is no bonus, and the later date stays stored.
    c.lastWin = DateTime{2026, 3, 20, 0, 0, 0};
    c.lastWinAfter = c.lastWin;
    c.streakAfter = 1;
    add(c);
  }
  {
    auto c = Make("OnlyFoundSpecialCardsCountByType");
    // The found gold cards give 25 + 5 = 30. The 40 gold and the 9 undos were not found and add
    // nothing.
    c.cards = {Card(SpecialCardType::Gold, 25, true), Card(SpecialCardType::Gold, 40, false),
               Card(SpecialCardType::Hint, 2, true), Card(SpecialCardType::Undo, 3, true),
               Card(SpecialCardType::Undo, 9, false), Card(SpecialCardType::Gold, 5, true)};
    c.goldForSpecial = 30;
    c.hints = 2;
    c.undo = 3;
    c.streakAfter = 1;
    add(c);
  }
  {
    auto c = Make("NegativeCardValueCountsAsZero");
    // Without the clamp a card of -100 would take gold away from the player.
    c.cards = {Card(SpecialCardType::Gold, -100, true), Card(SpecialCardType::Hint, -2, true)};
    c.streakAfter = 1;
    add(c);
  }
  return v;
}

class SummaryTableTest : public ::testing::TestWithParam<SummaryCase> {
 protected:
  engine::MemorySettingsStore store;
  settings::GameSettings settings{store};
  engine::ManualLocalClock clock{kNow};
  settings::GameHelper helper;  // defaults: fast under 180 s pays 20, first win of the day 50
};

TEST_P(SummaryTableTest, ComputesGoldAndSettlesStreakAndDate) {
  const SummaryCase& c = GetParam();
  settings.SetWinStreak(c.streakBefore);
  // With no date in the case nothing is written, so the settings stay as they are for a player who
  // has never won.
  if (c.lastWin) settings.SetLastWinDate(*c.lastWin);
  helper.WinStreakDictionary = c.streakMap;
  PlayerResult r;
  r.ResultType = c.type;
  r.SetScore(c.score);
  r.SetTime(c.time);
  r.SetSpecialCards(c.cards);

  // Must come after the settings are prepared, since the constructor reads the old streak and date
  // and writes the new ones.
  GameSummaryData s(r, helper, settings, clock);

  EXPECT_EQ(s.GoldForScore(), c.goldForScore);
  EXPECT_EQ(s.GoldForSpecialCards(), c.goldForSpecial);
  EXPECT_EQ(s.GoldForWinStreak(), c.goldForStreak);
  EXPECT_EQ(s.GoldForFastGame(), c.goldForFast);
  EXPECT_EQ(s.GoldForFirstDayWin(), c.goldForFirstDay);
  EXPECT_EQ(s.Hints(), c.hints);
  EXPECT_EQ(s.Undo(), c.undo);
  // The bonus total leaves out the gold for the score, which is added only in the full total
  // below.
  EXPECT_EQ(s.GetTotalBonusGold(), c.goldForSpecial + c.goldForStreak + c.goldForFast + c.goldForFirstDay);
  EXPECT_EQ(s.GetTotalGold(), c.goldForScore + s.GetTotalBonusGold());
  // The new streak has to appear both in the settings and in the summary itself.
  EXPECT_EQ(settings.WinStreak(), c.streakAfter);
  EXPECT_EQ(s.WinStreak(), c.streakAfter);
  EXPECT_EQ(settings.LastWinDate(), c.lastWinAfter.value_or(DateTime::MinValue()));
  // Cards that were not found stay in the list as well, although they pay nothing.
  EXPECT_EQ(s.SpecialCards().size(), c.cards.size());
}

INSTANTIATE_TEST_SUITE_P(Table, SummaryTableTest, ::testing::ValuesIn(Cases()),
                         [](const auto& tp) { return std::string(tp.param.name); });

struct SummaryFixture : ::testing::Test {
  engine::MemorySettingsStore store;
  settings::GameSettings settings{store};
  engine::ManualLocalClock clock{kNow};
  settings::GameHelper helper;

  // Runs a game of 500 s, which is too slow for the fast bonus. With the default helper a first
  // win then pays a tenth of the score plus 50 for the day. Each call also moves the streak, date
  // and best score in the shared settings, so a second call does not start fresh.
  GameSummaryData Build(int score, GameResultType type = GameResultType::Win, PlayerResult::SpecialCards cards = {}) {
    PlayerResult r;
    r.ResultType = type;
    r.SetScore(score);
    r.SetTime(500.f);
    r.SetSpecialCards(cards);
    return GameSummaryData(r, helper, settings, clock);
  }
};

TEST_F(SummaryFixture, LogsTheDayCheckAndTheSummaryText) {
  settings.SetLastWinDate(DateTime{2026, 3, 12, 18, 0, 0});
  engine::LogCapture log;
  Build(420, GameResultType::Win, {Card(SpecialCardType::Hint, 2, true)});
  // From the 12th at 18:00 to the 14th at 09:30 is less than two full days. The logged delta of 2
  // shows that dates are compared, not hours.
  EXPECT_TRUE(log.Contains("lastWinDate: 2026-03-12 18:00:00\nDateTime.Now: 2026-03-14 09:30:00\ndaysDelta: 2"))
      << log.Dump();
  EXPECT_TRUE(log.Contains("GoldForScore: 42\nGoldForSpecialCards: 0\nGoldForWinStreak: 0\nGoldForFastGame: 0\n"
                           "GoldForFirstDayWin: 50\nHints: 2\nUndo: 0"))
      << log.Dump();
}

TEST_F(SummaryFixture, RegistersTheBestScoreOnlyWhenHigher) {
  Build(300);
  EXPECT_EQ(store.GetInt(rules::model::BestScore::SCORE_KEY, 0), 300);
  // A lower score must not replace the stored 300.
  Build(200, GameResultType::Lose);
  EXPECT_EQ(store.GetInt(rules::model::BestScore::SCORE_KEY, 0), 300);
}

TEST_F(SummaryFixture, CorruptStreakInTheStoreRestartsFromOne) {
  // A negative streak counts as 0 before the win is added, which gives 1 and not -39.
  settings.SetWinStreak(-40);
  Build(10);
  EXPECT_EQ(settings.WinStreak(), 1);
  // One more win at the largest int would overflow, so the streak stays where it is.
  settings.SetWinStreak(std::numeric_limits<int>::max());
  Build(10);
  EXPECT_EQ(settings.WinStreak(), std::numeric_limits<int>::max());
}

// The ad stand-in keeps each request; the test decides when (and whether) it succeeds.
struct PayoutFixture : SummaryFixture {
  std::vector<int> paid;
  std::deque<std::function<void()>> pendingAds;
  int adRequests = 0, nextSteps = 0;
  std::vector<std::string> logged;  // watched-ad lines and next steps, in order

  SummaryServices Services() {
    SummaryServices s;
    s.AddGold = [this](int amount) { paid.push_back(amount); };
    // Keeps the callback instead of calling it, so the test can press other buttons between the
    // request and the success.
    s.ShowRewarded = [this](std::function<void()> onSuccess) {
      ++adRequests;
      pendingAds.push_back(std::move(onSuccess));
    };
    // Runs the action at once. That is why "next" stands before the watched-ad line in the
    // expected logs.
    s.ShowInterstitial = [this](std::function<void()> action) {
      logged.push_back("interstitial");
      action();
    };
    s.LogWatchedAd = [this](settings::AdType type, const std::string& place) {
      logged.push_back((type == settings::AdType::Rewarded ? "Rewarded:" : "Interstitial:") + place);
    };
    return s;
  }
  // The payout is held by pointer so that a test can destroy it while an ad is still pending.
  std::unique_ptr<SummaryPayout> Payout(const GameSummaryData& summary) {
    return std::make_unique<SummaryPayout>(summary, settings, Services(), [this] {
      ++nextSteps;
      logged.push_back("next");
    });
  }
  void AdSucceeds() {
    // The callback is taken out of the queue before it runs, so the queue is in order even if the
    // callback asks for another ad. At least one ad must be pending.
    auto cb = std::move(pendingAds.front());
    pendingAds.pop_front();
    cb();
  }
};

TEST_F(PayoutFixture, NoThanksPaysTheTotalOnceAndRunsTheNextStepOnce) {
  auto summary = Build(1234);  // 123 + fast 0 + first day 50
  auto payout = Payout(summary);
  EXPECT_EQ(payout->TotalGold(), 173);
  EXPECT_TRUE(payout->HandleNoThanksButton());
  // The second press is refused, and the extra button after it does not even ask for an ad.
  EXPECT_FALSE(payout->HandleNoThanksButton());
  payout->HandleExtraButton();
  EXPECT_EQ(paid, std::vector<int>{173});
  EXPECT_EQ(payout->PaidGold(), 173);
  EXPECT_EQ(nextSteps, 1);
  EXPECT_EQ(adRequests, 0);
  // The interstitial comes before the next step, and it is noted as watched after its action has
  // returned.
  EXPECT_EQ(logged, (std::vector<std::string>{"interstitial", "next", "Interstitial:After game summary"}));
}

TEST_F(PayoutFixture, WatchedAdPaysTwiceTheTotalAndLaterPressesPayNothing) {
  auto summary = Build(1000);  // 100 + 50
  auto payout = Payout(summary);
  payout->HandleExtraButton();
  // Asking for the ad claims nothing yet. The payment and the claim wait for its success.
  EXPECT_TRUE(paid.empty());
  EXPECT_FALSE(payout->IsClaimed());
  AdSucceeds();
  // Twice the total of 150.
  EXPECT_EQ(paid, std::vector<int>{300});
  EXPECT_EQ(payout->PaidGold(), 300);
  EXPECT_FALSE(payout->HandleNoThanksButton());
  // Once the reward is claimed, the button no longer requests an ad, so the count stays at 1.
  payout->HandleExtraButton();
  EXPECT_EQ(adRequests, 1);
  EXPECT_EQ(paid, std::vector<int>{300});
  EXPECT_EQ(nextSteps, 1);
  EXPECT_EQ(logged, (std::vector<std::string>{"interstitial", "next", "Interstitial:After game summary",
                                              "Rewarded:Multiple Game Summary Gold"}));
}

TEST_F(PayoutFixture, NoThanksWhileTheAdIsRunningClaimsAndTheLateSuccessPaysNothing) {
  auto summary = Build(500);
  auto payout = Payout(summary);
  payout->HandleExtraButton();
  payout->HandleExtraButton();  // a second tap while waiting
  // The reward is still open while the ad runs, so this press takes the single total, 50 + 50 =
  // 100. The callbacks that arrive later must see the claim and do nothing.
  EXPECT_TRUE(payout->HandleNoThanksButton());
  while (!pendingAds.empty()) AdSucceeds();
  EXPECT_EQ(paid, std::vector<int>{100});
  EXPECT_EQ(nextSteps, 1);
}

TEST_F(PayoutFixture, TwoSuccessfulAdsPayOnlyOnce) {
  auto summary = Build(500);
  auto payout = Payout(summary);
  // Both presses come before any success, so two callbacks are waiting. The claim made by the
  // first one has to stop the second, or 200 gold would be paid twice.
  payout->HandleExtraButton();
  payout->HandleExtraButton();
  AdSucceeds();
  AdSucceeds();
  EXPECT_EQ(paid, std::vector<int>{200});
  EXPECT_EQ(nextSteps, 1);
}

TEST_F(PayoutFixture, FailedAdPaysNothingAndTheSingleRewardStaysOffered) {
  auto summary = Build(500);
  auto payout = Payout(summary);
  payout->HandleExtraButton();
  // Dropping the callback without calling it stands for an ad that failed or was closed. The
  // payout hears nothing and must stay open for the other button.
  pendingAds.clear();  // never completed
  EXPECT_TRUE(paid.empty());
  EXPECT_EQ(nextSteps, 0);
  EXPECT_TRUE(payout->HandleNoThanksButton());
  EXPECT_EQ(paid, std::vector<int>{100});
}

TEST_F(PayoutFixture, AdEndingAfterTheSummaryIsGonePaysNothing) {
  auto summary = Build(500);
  auto payout = Payout(summary);
  payout->HandleExtraButton();
  // The callback outlives the payout here. It has to notice that its owner is gone and must not
  // touch it.
  payout.reset();
  AdSucceeds();
  EXPECT_TRUE(paid.empty());
  EXPECT_EQ(nextSteps, 0);
}

TEST_F(PayoutFixture, FoundHintAndUndoCardsAreCreditedOnceWithThePayment) {
  settings.SetHintsLeft(1);
  settings.SetUndoLeft(0);
  // The score of 0 keeps the focus on the cards. The hint card worth 7 was not found and must not
  // be credited.
  auto summary = Build(0, GameResultType::Win,
                       {Card(SpecialCardType::Hint, 2, true), Card(SpecialCardType::Undo, 3, true),
                        Card(SpecialCardType::Hint, 7, false)});
  auto payout = Payout(summary);
  EXPECT_EQ(settings.HintsLeft(), 1);  // nothing before the claim
  payout->HandleExtraButton();
  AdSucceeds();
  // A press after the claim, which must not credit the cards a second time: 1 + 2 hints and 0 + 3
  // undos.
  payout->HandleNoThanksButton();
  EXPECT_EQ(settings.HintsLeft(), 3);
  EXPECT_EQ(settings.UndoLeft(), 3);
}

TEST_F(PayoutFixture, UnlimitedCountersStayUnlimited) {
  // -1 means unlimited hints. Adding the two found ones would turn it into a plain 1, so it must
  // be left alone.
  settings.SetHintsLeft(-1);
  // One below the largest int, so adding 3 undos has to stop at the maximum instead of
  // overflowing.
  settings.SetUndoLeft(std::numeric_limits<int>::max() - 1);
  auto summary = Build(0, GameResultType::Win,
                       {Card(SpecialCardType::Hint, 2, true), Card(SpecialCardType::Undo, 3, true)});
  Payout(summary)->HandleNoThanksButton();
  EXPECT_EQ(settings.HintsLeft(), -1);
  EXPECT_EQ(settings.UndoLeft(), std::numeric_limits<int>::max());
}

TEST_F(PayoutFixture, DoubledHugeTotalSaturates) {
  // The bonus alone fills an int. Adding the 100 for the score has to saturate, and so does the
  // doubling afterwards.
  helper.FirstWinDatBonus = std::numeric_limits<int>::max();
  auto summary = Build(1000);
  EXPECT_EQ(summary.GetTotalGold(), std::numeric_limits<int>::max());
  auto payout = Payout(summary);
  payout->HandleExtraButton();
  AdSucceeds();
  EXPECT_EQ(paid, std::vector<int>{std::numeric_limits<int>::max()});
}

TEST_F(PayoutFixture, MissingWalletOrAdsLogsAndDoesNotCrash) {
  auto summary = Build(500);
  // Its callbacks are empty and the next step is null. Calling an empty std::function throws, so
  // the payout has to check them before use.
  SummaryServices bare;
  SummaryPayout payout(summary, settings, bare, nullptr);
  engine::LogCapture log;
  payout.HandleExtraButton();
  EXPECT_TRUE(log.Contains("Ads Manager is not initialized!"));
  // Without ads the extra button must not use up the reward, so the other button still works.
  EXPECT_FALSE(payout.IsClaimed());
  // The claim goes through although no wallet is there to take the gold, and the log records that
  // it was not paid.
  EXPECT_TRUE(payout.HandleNoThanksButton());
  EXPECT_TRUE(log.Contains("gold of the game summary not paid")) << log.Dump();
}

}  // namespace
