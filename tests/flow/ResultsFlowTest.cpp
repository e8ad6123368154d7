/*
 * Checks how a finished game is turned into gold and screens: a result is written to the shared
 * GameResult, the win or lose state is pushed by name, the summary settles the gold, and one of
 * its buttons pays it and brings in the result screen. The first half runs this in one world with
 * scripted ad callbacks and a clock that stands still. The second half builds several worlds in
 * turn over one settings store, to show that an unpaid summary survives the end of a run, is paid
 * once, and that an unreadable record is discarded.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "economy/gold/Gold.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "flow/results/PendingSummary.h"
#include "flow/results/PlayerResult.h"
#include "flow/results/SingleplayerResultState.h"
#include "flow/screens/GameSummaryViewController.h"
#include "flow/screens/ResultViewControllers.h"
#include "flow/states/MenuState.h"
#include "flow/states/SingleplayerLoseState.h"
#include "flow/states/SingleplayerWinState.h"
#include "tests/support/TestClock.h"

using testsupport::StepSeconds;

using namespace flow;

namespace {

// Takes the place of a real state in the machine. The manager finds states by name, so the name
// given here must equal the one the screens and states ask for; the entry counter then shows
// whether a button really led there.
class StubState : public GameStateBase {
 public:
  explicit StubState(std::string n) : name_(std::move(n)) {}
  const std::string& Name() const override { return name_; }
  void Enter(IGameState*) override { ++entered; }
  void Exit(IGameState*) override {}
  void Tick() override {}
  int entered = 0;

 private:
  std::string name_;
};

template <class T>
std::shared_ptr<T> Borrow(T& t) {
  // The deleter does nothing because the object belongs to a fixture member or a local. A normal
  // shared_ptr would delete it when the world lets go of the service, so the object has to outlive
  // every use through this pointer.
  return std::shared_ptr<T>(&t, [](T*) {});
}

// The real state machine and screens, with the ad stand-in scripted by the test.
struct ResultsFlow : ::testing::Test {
  // Declaration order matters from here on: settings is constructed from store and ui from world,
  // so each must stand below what it refers to.
  engine::World world;
  engine::MemorySettingsStore store;
  settings::GameSettings settings{store};
  settings::GameHelper helper;
  // Time of day moves only when a test advances this clock, and these tests never do, so two wins
  // in one test fall on the same calendar day.
  engine::ManualLocalClock clock{engine::DateTime{2026, 5, 2, 20, 0, 0}};
  ui::UIController ui{world};
  // Success callbacks of requested ads, oldest first. Nothing runs them until the test calls one,
  // which lets a test leave an ad unanswered or answer it late.
  std::deque<std::function<void()>> pendingAds;
  GameStatesManager* manager = nullptr;
  SingleplayerWinState* win = nullptr;
  SingleplayerLoseState* lose = nullptr;
  MenuState* menu = nullptr;
  StubState* gameplay = nullptr;
  GameSummaryViewController* summary = nullptr;
  SingleplayerWinViewController* winScreen = nullptr;
  SingleplayerLoseViewController* loseScreen = nullptr;
  int trophyTriggers = 0, reviews = 0;

  void SetUp() override {
    world.Register(Borrow(settings));
    world.Register(Borrow(helper));
    world.Register<engine::ILocalClock>(Borrow<engine::ILocalClock>(clock));
    world.Register(Borrow(ui));
    // Gold by streak length: a first win in a row pays 10, a second 20. The totals expected below
    // are built on these two entries.
    helper.WinStreakDictionary = {{1, 10}, {2, 20}};

    SummaryServices services = SummaryServices::FromInstances();
    // Replaced before the summary screen is built, since the builder is handed the services. A
    // request only queues its callback, so no ad plays and no gold is doubled until the test says
    // so.
    services.ShowRewarded = [this](std::function<void()> f) { pendingAds.push_back(std::move(f)); };
    summary = &BuildGameSummaryScreen(ui, settings, services);
    winScreen = &BuildSingleplayerWinScreen(ui, settings);
    winScreen->RequestReview = [this] { ++reviews; };
    loseScreen = &BuildSingleplayerLoseScreen(ui);

    auto* obj = world.CreateObject("GameStatesManager");
    // The object stays inactive while the states, their callbacks and the manager are attached,
    // and is activated only when the set is complete. A state added after activation would join a
    // machine that is already running.
    obj->SetActive(false);
    menu = &obj->CreateChild("MenuState")->AddComponent<MenuState>();
    menu->Init({&ui});
    gameplay = &obj->CreateChild("Gameplay")->AddComponent<StubState>("SingleplayerGameplayState");
    win = &obj->CreateChild("Win")->AddComponent<SingleplayerWinState>();
    win->triggerSingleplayerWin = [this] { ++trophyTriggers; };
    lose = &obj->CreateChild("Lose")->AddComponent<SingleplayerLoseState>();
    manager = &obj->AddComponent<GameStatesManager>();
    obj->SetActive(true);
  }

  PlayerResult& Result() { return GameResult::Instance().GetSingleplayerResult(); }
  // GameResult is one shared instance, so the previous game's figures are cleared before the new
  // ones go in. Call this before pushing a result state, and set special cards after it, because
  // the clear comes first.
  void EndGame(GameResultType type, int score, float time, int moves) {
    GameResult::Instance().Clear();
    Result().ResultType = type;
    Result().SetScore(score);
    Result().SetTime(time);
    Result().SetMoves(moves);
  }
  bool Up(const ui::UIViewControllerBase& c) const { return c.Canvas()->IsUp(); }
  int GoldNow() { return economy::Gold::Instance().Amount(); }
};

TEST_F(ResultsFlow, WonGameShowsSummaryPaysOnceThenTheWinScreenWithThePaidGold) {
  const int before = GoldNow();
  EndGame(GameResultType::Win, 1234, 150.5f, 140);
  manager->PushState(SingleplayerWinState::kName);
  StepSeconds(world, 1);
  EXPECT_EQ(trophyTriggers, 1);
  ASSERT_TRUE(Up(*summary));
  // 123 score + 20 fast + 50 first win today + 10 streak 1
  EXPECT_EQ(summary->TotalGold(), 203);
  // The bonus text sums the extras, 20 + 50 + 10 = 80, while _totalText holds only the gold for
  // the score: 1234 points give 123, a tenth with the remainder dropped. TotalGold() is the two
  // together, 203.
  EXPECT_EQ(summary->_bonusText->GetText(), "80");
  EXPECT_EQ(summary->_totalText->GetText(), "123");
  EXPECT_TRUE(summary->_cardsContainer->ActiveSelf());
  EXPECT_FALSE(summary->_noCardsContainer->ActiveSelf());

  // Pressed twice on purpose, like an impatient double tap: the second press must find the summary
  // already claimed, or the balance below would be 406 higher instead of 203.
  summary->HandleNoThanksButton();
  summary->HandleNoThanksButton();
  StepSeconds(world, 1);
  EXPECT_EQ(GoldNow(), before + 203);
  EXPECT_TRUE(Up(*winScreen));
  EXPECT_FALSE(Up(*summary));
  EXPECT_EQ(winScreen->_goldText->GetText(), "203");
  // 150.5 s loses its fraction and becomes 150 s, which is 2 minutes 30.
  EXPECT_EQ(winScreen->_timeText->GetText(), "02:30");
  EXPECT_EQ(winScreen->_movesText->GetText(), "140");
  EXPECT_EQ(reviews, 1);

  winScreen->HandleNewGameButton();
  EXPECT_EQ(gameplay->entered, 1);
}

// The table never shows bare between the two screens: the result screen is on its way
// in from the frame the summary starts to leave.
TEST_F(ResultsFlow, ResultScreenComesInAsTheSummaryGoesOut) {
  EndGame(GameResultType::Win, 400, 100.f, 60);
  manager->PushState(SingleplayerWinState::kName);
  StepSeconds(world, 1);
  ASSERT_TRUE(summary->Canvas()->IsShown());
  summary->HandleNoThanksButton();
  int bare = 0;
  for (int frame = 0; frame < 60; ++frame) {
    // Stepped one frame at a time because a gap of a single frame would go unseen in a longer
    // step. A summary that is up but already hiding counts as gone, so the win screen has to be up
    // by the very frame in which the hiding starts.
    world.Step();
    const bool summaryOn = summary->Canvas()->IsUp() && !summary->Canvas()->IsHiding();
    if (!summaryOn && !winScreen->Canvas()->IsUp()) ++bare;
  }
  EXPECT_EQ(bare, 0);
  EXPECT_TRUE(winScreen->Canvas()->IsShown());
  EXPECT_FALSE(summary->Canvas()->IsUp());
}

TEST_F(ResultsFlow, ExtraAdDoublesAndAReturnVisitPaysItsOwnSummaryOnly) {
  const int before = GoldNow();
  EndGame(GameResultType::Win, 500, 400.f, 90);
  manager->PushState(SingleplayerWinState::kName);
  StepSeconds(world, 1);
  summary->HandleExtraButton();
  ASSERT_EQ(pendingAds.size(), 1u);
  // The first request's callback is kept aside unanswered and its emptied slot removed, so that
  // front() below is the second request. The second press also shows that an ad which never
  // reports back does not lock the button.
  auto lateAd = std::move(pendingAds.front());
  pendingAds.clear();
  summary->HandleExtraButton();
  // The score of 500 gives 50, and 400 s is too slow for the fast-game bonus. With 50 for the
  // first win and 10 for the streak that is 110, doubled to 220.
  pendingAds.front()();  // 2 x (50 + 50 first win + 10 streak)
  pendingAds.clear();
  StepSeconds(world, 1);
  EXPECT_EQ(GoldNow(), before + 220);
  EXPECT_EQ(winScreen->_goldText->GetText(), "220");

  // The next game's summary reuses the screen; the first request's late success pays nothing.
  EndGame(GameResultType::Win, 300, 400.f, 70);
  manager->PushState(SingleplayerWinState::kName);
  StepSeconds(world, 1);
  EXPECT_EQ(summary->TotalGold(), 30 + 20);  // same day: no first-win bonus; streak 2
  // The callback belongs to the previous game's summary, though the same screen object now shows
  // another one. Were it accepted, it would pay this game's gold unasked; instead the balance
  // stays at 220 above the start and the new summary remains unclaimed.
  lateAd();
  StepSeconds(world, 1);
  EXPECT_EQ(GoldNow(), before + 220);
  EXPECT_FALSE(summary->IsClaimed());
  EXPECT_EQ(reviews, 1);
}

TEST_F(ResultsFlow, LostGameResetsTheStreakAndHomeSwitchesToTheMenu) {
  // Starts from a streak above zero, since a fresh store could not show that the loss reset it.
  settings.SetWinStreak(4);
  EndGame(GameResultType::Lose, 80, 4500.f, 33);
  const int before = GoldNow();
  manager->PushState(SingleplayerLoseState::kName);
  StepSeconds(world, 1);
  EXPECT_EQ(trophyTriggers, 0);
  EXPECT_EQ(settings.WinStreak(), 0);
  EXPECT_FALSE(summary->_cardsContainer->ActiveSelf());
  EXPECT_TRUE(summary->_noCardsContainer->ActiveSelf());
  summary->HandleNoThanksButton();
  StepSeconds(world, 1);
  // A loss still pays for its score: 80 points give 8, with no bonus added.
  EXPECT_EQ(GoldNow(), before + 8);
  ASSERT_TRUE(Up(*loseScreen));
  EXPECT_EQ(loseScreen->_timeText->GetText(), "15:00");  // 75 min: minutes component only
  // The fixture builds no card designs screen, so a bare canvas under that name is registered
  // before the button is pressed, giving the menu something to open.
  auto& cards = ui.CreateCanvas(ui::UILayer::Screens, "Cards");
  ui.Register(cards);
  loseScreen->HandleShopButton();
  // The state changes within the call itself, whereas the canvas is checked only after a second of
  // frames has let the transition run.
  EXPECT_EQ(manager->CurrentState(), menu);
  StepSeconds(world, 1);
  EXPECT_TRUE(cards.IsUp());  // the menu opened on the card designs
}

TEST_F(ResultsFlow, SpecialCardTilesShowFrontAndValueOnlyWhenFound) {
  // A score of 0 on a lost game leaves no bonus tile to show, so only the two special cards set
  // next can make the cards container visible.
  EndGame(GameResultType::Lose, 0, 10.f, 1);
  Result().SetSpecialCards({std::make_shared<rules::SpecialCardData>(rules::SpecialCardData{rules::SpecialCardType::Hint, 2, true}),
                            std::make_shared<rules::SpecialCardData>(rules::SpecialCardData{rules::SpecialCardType::Gold, 25, false})});
  manager->PushState(SingleplayerLoseState::kName);
  StepSeconds(world, 1);
  ASSERT_EQ(summary->_uiSpecialCards.size(), 2u);
  EXPECT_TRUE(summary->_uiSpecialCards[0]->ShowsFront());
  EXPECT_EQ(summary->_uiSpecialCards[0]->_text->GetText(), "x2");
  EXPECT_FALSE(summary->_uiSpecialCards[1]->ShowsFront());
  EXPECT_FALSE(summary->_uiSpecialCards[1]->_text->gameObject().ActiveSelf());
  EXPECT_TRUE(summary->_cardsContainer->ActiveSelf());  // tiles alone show the cards
}

// A won game already won once today: no first-win card. The shown tiles close ranks in
// one centred row, and each button says what it pays.
TEST_F(ResultsFlow, ShownTilesStandInOneCentredRowAndTheButtonsSayWhatTheyPay) {
  // Midnight of the day on which the fixture's clock reads 20:00. The times differ by twenty
  // hours, so it is the calendar date that must rule out the first-win bonus.
  settings.SetLastWinDate(engine::DateTime{2026, 5, 2, 0, 0, 0});
  EndGame(GameResultType::Win, 1234, 150.f, 140);
  Result().SetSpecialCards({std::make_shared<rules::SpecialCardData>(rules::SpecialCardData{rules::SpecialCardType::Gold, 25, true})});
  manager->PushState(SingleplayerWinState::kName);
  StepSeconds(world, 1);
  ASSERT_TRUE(Up(*summary));
  EXPECT_FALSE(summary->_firstWinDayCardUI->gameObject().ActiveSelf());

  std::vector<engine::GameObject*> row;
  // Hidden tiles remain children of the container, so they are filtered out here. The order checks
  // below rely on the children being stored from left to right.
  for (const auto& tile : summary->_cardsContainer->Children())
    if (tile->ActiveSelf()) row.push_back(tile.get());
  ASSERT_EQ(row.size(), 3u);  // fast, streak, the gold card
  EXPECT_EQ(row[0], &summary->_fastWinCardUI->gameObject());
  EXPECT_EQ(row[1], &summary->winStreakCardUI->gameObject());
  // Positions are tile centres, so half the width is taken off or added to reach an edge. Tiles
  // 100 wide with a gap of 20, for instance, would stand at -120, 0 and 120: each left edge is 20
  // past the previous right edge, and the outer edges at -170 and 170 mirror each other, which is
  // the centring test after the loop.
  float left = 0, right = 0;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const auto& r = row[i]->rect();
    if (i == 0) left = r.anchoredPosition.x - r.sizeDelta.x / 2;
    if (i + 1 == row.size()) right = r.anchoredPosition.x + r.sizeDelta.x / 2;
    if (i == 0) continue;
    const auto& prev = row[i - 1]->rect();
    EXPECT_FLOAT_EQ(r.anchoredPosition.x - r.sizeDelta.x / 2 - (prev.anchoredPosition.x + prev.sizeDelta.x / 2),
                    GameSummaryViewController::kTileGap)
        << i;
  }
  EXPECT_FLOAT_EQ(left, -right);

  // 123 score + 20 fast + 10 streak + 25 gold card
  EXPECT_EQ(summary->TotalGold(), 178);
  EXPECT_EQ(summary->_collectGoldText->GetText(), "178");
  EXPECT_EQ(summary->_collectX2GoldText->GetText(), "356");
}

// The minutes wrap at 60, so 4500 s, being 75 minutes, reads 15:00, and a negative time is held at
// zero. Seconds are not rounded up: 179 stays 02:59.
TEST(ResultsFormat, MinutesAndSecondsDropHours) {
  EXPECT_EQ(FormatMinutesSeconds(0), "00:00");
  EXPECT_EQ(FormatMinutesSeconds(179), "02:59");
  EXPECT_EQ(FormatMinutesSeconds(4500), "15:00");
  EXPECT_EQ(FormatMinutesSeconds(-3), "00:00");
}

}  // namespace

// ---- A summary killed before it was paid ----

// One run of the game over a store that outlives it: the result states, the summary and
// result screens, and a wallet on the same store.
struct GameRun {
  engine::World world;
  settings::GameSettings settings;
  settings::GameHelper helper;
  engine::ManualLocalClock clock{engine::DateTime{2026, 5, 2, 20, 0, 0}};
  ui::UIController ui{world};
  GameStatesManager* manager = nullptr;
  GameSummaryViewController* summary = nullptr;
  SingleplayerWinViewController* winScreen = nullptr;
  int trophyTriggers = 0;

  // The store is borrowed and must outlive the run, as it is the only thing meant to pass from one
  // run to the next. WinStreakDictionary is left as constructed here, so the tests compare totals
  // with each other rather than with fixed sums.
  explicit GameRun(engine::ISettingsStore& store) : settings(store) {
    world.MakeCurrent();
    world.Register(Borrow(settings));
    world.Register(Borrow(helper));
    world.Register<engine::ILocalClock>(Borrow<engine::ILocalClock>(clock));
    world.Register(Borrow(ui));
    // The wallet is a shared instance and has to be pointed at this run's store before any balance
    // is read; otherwise Gold() would not reflect what earlier runs saved there.
    economy::Gold::Instance().SetStore(&store);
    summary = &BuildGameSummaryScreen(ui, settings, SummaryServices::FromInstances());
    winScreen = &BuildSingleplayerWinScreen(ui, settings);
    BuildSingleplayerLoseScreen(ui);
    auto* obj = world.CreateObject("GameStatesManager");
    obj->SetActive(false);
    auto* menu = &obj->CreateChild("MenuState")->AddComponent<MenuState>();
    menu->Init({&ui});
    obj->CreateChild("Gameplay")->AddComponent<StubState>("SingleplayerGameplayState");
    obj->CreateChild("Win")->AddComponent<SingleplayerWinState>().triggerSingleplayerWin = [this] { ++trophyTriggers; };
    obj->CreateChild("Lose")->AddComponent<SingleplayerLoseState>();
    manager = &obj->AddComponent<GameStatesManager>();
    obj->SetActive(true);
  }
  void Start() {
    // The menu goes in first and the resume second. With a stored summary the resumed result state
    // ends up current; without one the menu simply stays. Swapped, the menu would be pushed over
    // the resumed summary.
    manager->PushState(MenuState::kName);
    SingleplayerResultState::ResumePendingSummary(*manager, settings);
    StepSeconds(world, 1);
  }
  void Win(int score, float time, int moves) {
    GameResult::Instance().Clear();
    auto& r = GameResult::Instance().GetSingleplayerResult();
    r.ResultType = GameResultType::Win;
    r.SetScore(score);
    r.SetTime(time);
    r.SetMoves(moves);
    manager->PushState(SingleplayerWinState::kName);
    StepSeconds(world, 1);
  }
  int Gold() { return economy::Gold::Instance().Amount(); }
  // Gives an empty string while no state has been entered, so a comparison fails plainly instead
  // of dereferencing null.
  std::string State() { return manager->CurrentState() ? manager->CurrentState()->Name() : ""; }
};

TEST(PendingSummaryFlow, KilledOnTheSummaryItIsShownAgainAndPaidOnce) {
  engine::MemorySettingsStore store;
  int before = 0, total = 0;
  {
    // The inner scope stands for one process: leaving it destroys world, screens and states with
    // the summary still unpaid, and only the store outside remains.
    GameRun first(store);
    first.Start();
    before = first.Gold();
    first.Win(1234, 150.5f, 140);
    ASSERT_TRUE(first.summary->Canvas()->IsUp());
    total = first.summary->TotalGold();
    ASSERT_GT(total, 0);
    EXPECT_TRUE(store.HasKey(PendingSummary::kKey));
  }  // killed: no button pressed
  {
    GameRun second(store);
    EXPECT_EQ(second.Gold(), before) << "nothing paid by the kill";
    second.Start();
    EXPECT_EQ(second.State(), SingleplayerWinState::kName);
    ASSERT_TRUE(second.summary->Canvas()->IsUp());
    EXPECT_EQ(second.summary->TotalGold(), total) << "the same summary, not settled again";
    EXPECT_EQ(second.trophyTriggers, 0) << "the win was counted by the run that had it";
    // The streak was raised and saved when the game was won. A value of 2 would mean that resuming
    // had counted the same win again.
    EXPECT_EQ(second.settings.WinStreak(), 1);
    second.summary->HandleNoThanksButton();
    StepSeconds(second.world, 1);
    EXPECT_EQ(second.Gold(), before + total);
    // Payment and removal of the record belong together: a record left behind after paying would
    // be paid again at the next start, which the third run checks through the balance.
    EXPECT_FALSE(store.HasKey(PendingSummary::kKey));
    ASSERT_TRUE(second.winScreen->Canvas()->IsUp());
    EXPECT_EQ(second.winScreen->_goldText->GetText(), std::to_string(total));
    EXPECT_EQ(second.winScreen->_timeText->GetText(), "02:30");
    EXPECT_EQ(second.winScreen->_movesText->GetText(), "140");
  }
  GameRun third(store);
  third.Start();
  EXPECT_EQ(third.State(), MenuState::kName);
  EXPECT_EQ(third.Gold(), before + total);
}

TEST(PendingSummaryFlow, PaidSummaryLeavesNothingForTheNextStart) {
  engine::MemorySettingsStore store;
  int paid = 0;
  {
    GameRun first(store);
    first.Start();
    first.Win(500, 400.f, 90);
    first.summary->HandleNoThanksButton();
    StepSeconds(first.world, 1);
    // This is the whole balance after payment, not the amount paid, so the second run must match
    // it exactly.
    paid = first.Gold();
  }
  GameRun second(store);
  second.Start();
  EXPECT_EQ(second.State(), MenuState::kName);
  EXPECT_EQ(second.Gold(), paid);
}

// One stored text that must be refused. The name becomes the last part of the test's name, so it
// may hold only letters, digits and underscores.
struct BadRecordCase {
  const char* name;
  const char* text;
};
void PrintTo(const BadRecordCase& c, std::ostream* os) { *os << c.name; }
class PendingSummaryRecord : public ::testing::TestWithParam<BadRecordCase> {};

// A record this game did not write pays nothing, is logged and removed; the start goes on.
TEST_P(PendingSummaryRecord, UnreadableIsDroppedWithALogLine) {
  engine::MemorySettingsStore store;
  store.SetString(PendingSummary::kKey, GetParam().text);
  // Has to exist before Start(), which is where the record is read and the log line written.
  engine::LogCapture cap;
  GameRun run(store);
  const int before = run.Gold();
  run.Start();
  EXPECT_EQ(run.State(), MenuState::kName);
  EXPECT_TRUE(cap.Contains("Pending game summary unreadable")) << cap.Dump();
  EXPECT_FALSE(store.HasKey(PendingSummary::kKey));
  EXPECT_EQ(run.Gold(), before);
}
// The last three records are complete and well formed except for one value: gold of -500, gold of
// 99999999999, which is past the 2147483647 a 32-bit int can hold, and a card type of 7. They show
// that values are checked as well as syntax; a negative amount let through would take gold from
// the player.
INSTANTIATE_TEST_SUITE_P(
    Table, PendingSummaryRecord,
    ::testing::Values(BadRecordCase{"NotJson", "{{{"}, BadRecordCase{"NotAnObject", "[1,2]"},
                      BadRecordCase{"NegativeGold",
                                    R"({"state":"SingleplayerWinState","moves":1,"playTime":3.0,"goldForScore":-500,)"
                                    R"("goldForSpecialCards":0,"goldForWinStreak":0,"goldForFastGame":0,)"
                                    R"("goldForFirstDayWin":0,"hints":0,"undo":0,"score":1,"time":3,"winStreak":1,)"
                                    R"("specialCards":[]})"},
                      BadRecordCase{"GoldBeyondInt",
                                    R"({"state":"SingleplayerWinState","moves":1,"playTime":3.0,"goldForScore":99999999999,)"
                                    R"("goldForSpecialCards":0,"goldForWinStreak":0,"goldForFastGame":0,)"
                                    R"("goldForFirstDayWin":0,"hints":0,"undo":0,"score":1,"time":3,"winStreak":1,)"
                                    R"("specialCards":[]})"},
                      BadRecordCase{"UnknownCardType",
                                    R"({"state":"SingleplayerWinState","moves":1,"playTime":3.0,"goldForScore":5,)"
                                    R"("goldForSpecialCards":0,"goldForWinStreak":0,"goldForFastGame":0,)"
                                    R"("goldForFirstDayWin":0,"hints":0,"undo":0,"score":1,"time":3,"winStreak":1,)"
                                    R"("specialCards":[{"type":7,"value":1,"found":true}]})"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PendingSummaryRecord, RoundTripsEveryFigure) {
  PendingSummary p;
  p.state = SingleplayerLoseState::kName;
  p.moves = 77;
  p.time = 61.25f;
  // Filled by position, so the order of the fields matters: the first five are the gold parts, 12
  // + 30 + 20 + 0 + 50 = 112, and the sixth is the hint count.
  p.settled = {12, 30, 20, 0, 50, 2, 1, 120, 61, 0};
  p.specialCards = {{rules::SpecialCardType::Hint, 2, true}, {rules::SpecialCardType::Gold, 30, false}};
  std::string error;
  auto back = PendingSummary::FromText(p.ToText(), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->state, p.state);
  EXPECT_EQ(back->moves, 77);
  EXPECT_FLOAT_EQ(back->time, 61.25f);
  // Comparing the two texts covers the stored figures that have no check of their own here, such
  // as the undo count. The time of 61.25 is exact in binary, so writing and reading it need not
  // lose anything.
  EXPECT_EQ(back->ToText(), p.ToText());
  GameSummaryData summary = back->Summary();
  EXPECT_EQ(summary.GetTotalGold(), 12 + 30 + 20 + 0 + 50);
  EXPECT_EQ(summary.Hints(), 2);
  ASSERT_EQ(summary.SpecialCards().size(), 2u);
  // The card that was not found must come back as such and still in second place, or its tile
  // would show its front after a restart.
  EXPECT_FALSE(summary.SpecialCards()[1]->Found);
}
