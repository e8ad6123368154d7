#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include "economy/gold/Gold.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "flow/results/PlayerResult.h"
#include "flow/screens/GameSummaryViewController.h"
#include "flow/screens/ResultViewControllers.h"
#include "flow/states/MenuState.h"
#include "flow/states/SingleplayerLoseState.h"
#include "flow/states/SingleplayerWinState.h"
#include "tests/support/TestClock.h"

using testsupport::StepSeconds;

using namespace flow;

namespace {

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
  return std::shared_ptr<T>(&t, [](T*) {});
}

// The real state machine and screens, with the ad stand-in scripted by the test.
struct ResultsFlow : ::testing::Test {
  engine::World world;
  engine::MemorySettingsStore store;
  settings::GameSettings settings{store};
  settings::GameHelper helper;
  engine::ManualLocalClock clock{engine::DateTime{2026, 5, 2, 20, 0, 0}};
  ui::UIController ui{world};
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
    helper.WinStreakDictionary = {{1, 10}, {2, 20}};

    SummaryServices services = SummaryServices::FromInstances();
    services.ShowRewarded = [this](std::function<void()> f) { pendingAds.push_back(std::move(f)); };
    summary = &BuildGameSummaryScreen(ui, settings, services);
    winScreen = &BuildSingleplayerWinScreen(ui, settings);
    winScreen->RequestReview = [this] { ++reviews; };
    loseScreen = &BuildSingleplayerLoseScreen(ui);

    auto* obj = world.CreateObject("GameStatesManager");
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
  EXPECT_EQ(summary->_bonusText->GetText(), "80");
  EXPECT_EQ(summary->_totalText->GetText(), "123");
  EXPECT_TRUE(summary->_cardsContainer->ActiveSelf());
  EXPECT_FALSE(summary->_noCardsContainer->ActiveSelf());

  summary->HandleNoThanksButton();
  summary->HandleNoThanksButton();
  StepSeconds(world, 1);
  EXPECT_EQ(GoldNow(), before + 203);
  EXPECT_TRUE(Up(*winScreen));
  EXPECT_FALSE(Up(*summary));
  EXPECT_EQ(winScreen->_goldText->GetText(), "203");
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
  auto lateAd = std::move(pendingAds.front());
  pendingAds.clear();
  summary->HandleExtraButton();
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
  lateAd();
  StepSeconds(world, 1);
  EXPECT_EQ(GoldNow(), before + 220);
  EXPECT_FALSE(summary->IsClaimed());
  EXPECT_EQ(reviews, 1);
}

TEST_F(ResultsFlow, LostGameResetsTheStreakAndHomeSwitchesToTheMenu) {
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
  EXPECT_EQ(GoldNow(), before + 8);
  ASSERT_TRUE(Up(*loseScreen));
  EXPECT_EQ(loseScreen->_timeText->GetText(), "15:00");  // 75 min: minutes component only
  auto& cards = ui.CreateCanvas(ui::UILayer::Screens, "Cards");
  ui.Register(cards);
  loseScreen->HandleShopButton();
  EXPECT_EQ(manager->CurrentState(), menu);
  StepSeconds(world, 1);
  EXPECT_TRUE(cards.IsUp());  // the menu opened on the card designs
}

TEST_F(ResultsFlow, SpecialCardTilesShowFrontAndValueOnlyWhenFound) {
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
  settings.SetLastWinDate(engine::DateTime{2026, 5, 2, 0, 0, 0});
  EndGame(GameResultType::Win, 1234, 150.f, 140);
  Result().SetSpecialCards({std::make_shared<rules::SpecialCardData>(rules::SpecialCardData{rules::SpecialCardType::Gold, 25, true})});
  manager->PushState(SingleplayerWinState::kName);
  StepSeconds(world, 1);
  ASSERT_TRUE(Up(*summary));
  EXPECT_FALSE(summary->_firstWinDayCardUI->gameObject().ActiveSelf());

  std::vector<engine::GameObject*> row;
  for (const auto& tile : summary->_cardsContainer->Children())
    if (tile->ActiveSelf()) row.push_back(tile.get());
  ASSERT_EQ(row.size(), 3u);  // fast, streak, the gold card
  EXPECT_EQ(row[0], &summary->_fastWinCardUI->gameObject());
  EXPECT_EQ(row[1], &summary->winStreakCardUI->gameObject());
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

TEST(ResultsFormat, MinutesAndSecondsDropHours) {
  EXPECT_EQ(FormatMinutesSeconds(0), "00:00");
  EXPECT_EQ(FormatMinutesSeconds(179), "02:59");
  EXPECT_EQ(FormatMinutesSeconds(4500), "15:00");
  EXPECT_EQ(FormatMinutesSeconds(-3), "00:00");
}

}  // namespace
