// The main menu and the play-choice popup, driven by taps through the real event system
// and the real state machine.
#include <memory>
#include <ostream>
#include <string>

#include "economy/daily/DailyRewardManager.h"
#include "engine/core/DateTime.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/store/SettingsStore.h"
#include "flow/screens/PlayChoiceViewController.h"
#include "flow/screens/MenuScreen.h"
#include "flow/states/GameStates.h"
#include "flow/states/MenuState.h"
#include "tests/flow/MenuScreenFixture.h"
#include "ui/framework/ComingSoon.h"
#include "ui/framework/ScreenNames.h"

namespace screens_test {
namespace {
namespace names = ui::ScreenNames;
using ui::UILayer;

class StubGameplayState : public flow::GameStateBase {
 public:
  const std::string& Name() const override { return name_; }
  void Enter(flow::IGameState*) override { ++entered; }
  void Exit(flow::IGameState*) override {}
  void Tick() override {}
  int entered = 0;

 private:
  std::string name_ = "SingleplayerGameplayState";
};

class MenuFixture : public ScreensFixture {
 protected:
  MenuFixture() {
    store = std::make_shared<engine::MemorySettingsStore>();
    world.Register<engine::ISettingsStore>(store);
    world.Register<engine::INetworkReachability>(network);
    for (const char* n : {names::kCards, names::kTrophy, names::kShop}) Blank(UILayer::Screens, n);
    Blank(UILayer::Popups, names::kOptions);
    Blank(UILayer::Popups, names::kDailyRewards);
    Blank(UILayer::OverPopups, names::kVsBattleIntro);

    engine::GameObject* obj = world.CreateObject("GameStatesManager");
    obj->SetActive(false);
    menuState = &obj->CreateChild("MenuState")->AddComponent<flow::MenuState>();
    menuState->Init({&ui, [this] { ++firstGameTriggers; }});
    gameplay = &obj->CreateChild("Gameplay")->AddComponent<StubGameplayState>();
    states = &obj->AddComponent<flow::GameStatesManager>();
    states->Init({menuState});
    screens = flow::BuildMenuScreens(ui, world, *menuState);
    obj->SetActive(true);
  }
  void Open() {
    states->PushStartingState();
    Settle();
    ASSERT_TRUE(Up(UILayer::Screens, names::kMenu));
  }

  std::shared_ptr<engine::MemorySettingsStore> store;
  std::shared_ptr<engine::FixedReachability> network = std::make_shared<engine::FixedReachability>(true);
  flow::MenuState* menuState = nullptr;
  StubGameplayState* gameplay = nullptr;
  flow::GameStatesManager* states = nullptr;
  flow::MenuScreens screens;
  int firstGameTriggers = 0;
};

struct MenuButtonCase {
  const char* label;
  const char* button;
  UILayer layer;
  const char* opens;
};
void PrintTo(const MenuButtonCase& c, std::ostream* os) { *os << c.label; }

class MenuButtonTest : public MenuFixture, public ::testing::WithParamInterface<MenuButtonCase> {};

TEST_P(MenuButtonTest, OpensItsScreenAndNothingElse) {
  Open();
  Tap(Find(GetParam().button));
  Settle();
  EXPECT_TRUE(Up(GetParam().layer, GetParam().opens));
  // A screen replaces the menu; a popup sits over it.
  const bool popup = GetParam().layer == UILayer::Popups;
  EXPECT_EQ(Up(UILayer::Screens, names::kMenu), popup);
  EXPECT_EQ(gameplay->entered, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MenuButtonTest,
    ::testing::Values(MenuButtonCase{"Play", "PlayButton", UILayer::Popups, names::kPlayChoice},
                      MenuButtonCase{"MyCards", "menu.cardsButton", UILayer::Screens, names::kCards},
                      MenuButtonCase{"Trophies", "menu.trophiesButton", UILayer::Screens, names::kTrophy},
                      MenuButtonCase{"Shop", "menu.shopButton", UILayer::Screens, names::kShop},
                      MenuButtonCase{"Options", "menu.optionsButton", UILayer::Popups, names::kOptions}),
    [](const auto& tp) { return std::string(tp.param.label); });

// Both collections have their screens now: neither tile may still be dimmed.
TEST_F(MenuFixture, CollectionTilesAreLiveAndUntagged) {
  Open();
  for (const char* name : {"menu.cardsButton", "menu.trophiesButton"}) {
    engine::GameObject& tile = Find(name);
    ui::ComingSoonMark* mark = ui::ComingSoonOf(tile);
    EXPECT_TRUE(!mark || !mark->IsComingSoon()) << name;
    EXPECT_TRUE(tile.GetComponent<engine::Selectable>()->IsInteractable()) << name;
  }
}

TEST_F(MenuFixture, MenuBringsTheGoldPanelShowingTheStoredBalance) {
  store->SetInt("GOLD_KEY", 555);
  Open();
  ASSERT_NE(screens.goldView, nullptr);
  EXPECT_TRUE(screens.goldView->gameObject().ActiveInHierarchy());
  EXPECT_EQ(TextOf("GoldView/Gold/Amount"), "555");
  // A screen that does not list the panel takes it away.
  Tap(Find("menu.shopButton"));
  Settle();
  EXPECT_FALSE(screens.goldView->gameObject().ActiveInHierarchy());
}

TEST_F(MenuFixture, SinglePlayerChoiceStartsTheGameOnceAndClosesThePopup) {
  Open();
  Tap(Find("PlayButton"));
  Settle();
  Tap(Find("playchoice.singleTile"));
  Settle();
  EXPECT_EQ(gameplay->entered, 1);
  EXPECT_EQ(firstGameTriggers, 1);
  EXPECT_EQ(states->CurrentState(), gameplay);
  EXPECT_FALSE(Up(UILayer::Popups, names::kPlayChoice));
  // The action is spent: a stale second call starts nothing.
  screens.playChoice->HandleSingleplayerButton();
  EXPECT_EQ(gameplay->entered, 1);
}

// Versus needs a network route: offline the tile stays, dimmed and out of reach of taps
// and keys, with the notice; online it starts the battle (the identity was chosen before).
TEST_F(MenuFixture, VersusIsPlayableOnlyWithANetworkRoute) {
  store->SetInt(flow::PlayChoiceViewController::FIRST_VS_CLICK_KEY, 0);
  Open();
  for (bool online : {false, true}) {
    SCOPED_TRACE(online ? "online" : "offline");
    network->SetOnline(online);
    es->SetNavigatingByKeys(true);
    screens.menu->HandlePlayButton();
    Settle();
    ASSERT_TRUE(Up(UILayer::Popups, names::kPlayChoice));
    engine::GameObject& tile = Find("playchoice.versusTile");
    EXPECT_TRUE(tile.ActiveInHierarchy());
    EXPECT_EQ(screens.playChoice->_noInternetInfo->ActiveInHierarchy(), !online);
    EXPECT_EQ(screens.playChoice->VsInteractive(), online);
    // The keys start on single player and reach versus only when it can be played.
    ASSERT_NE(es->CurrentSelectedGameObject(), nullptr);
    EXPECT_EQ(es->CurrentSelectedGameObject(), screens.playChoice->_singleButton);
    es->SendMove(engine::MoveDirection::Right);
    Step();
    EXPECT_EQ(es->CurrentSelectedGameObject() == &tile, online);
    Tap(tile);
    Settle();
    EXPECT_EQ(Up(UILayer::OverPopups, names::kVsBattleIntro), online);
    EXPECT_EQ(Up(UILayer::Popups, names::kPlayChoice), !online) << "a refused tap leaves the popup open";
    EXPECT_EQ(gameplay->entered, 0);
    if (!online) screens.playChoice->HandleBackground();
    Settle();
  }
}

// A player without a pointer must be able to leave the popup: by its back button, or by
// cancel (Escape, pad B) with the focus the popup takes when it comes up.
TEST_F(MenuFixture, BackButtonAndCancelCloseThePlayChoiceWithoutChoosing) {
  Open();
  for (bool byCancel : {false, true}) {
    if (byCancel) {
      es->SetNavigatingByKeys(true);
      screens.menu->HandlePlayButton();
    } else {
      Tap(Find("PlayButton"));
    }
    Settle();
    ASSERT_TRUE(Up(UILayer::Popups, names::kPlayChoice));
    if (byCancel) {
      engine::GameObject* selected = es->CurrentSelectedGameObject();
      ASSERT_NE(selected, nullptr) << "the popup takes the focus";
      EXPECT_TRUE(selected->IsDescendantOf(&screens.playChoice->gameObject()));
      es->SendCancel();
    } else {
      Tap(Find("PlayChoice/Panel/BackButton"));
    }
    Settle();
    EXPECT_FALSE(Up(UILayer::Popups, names::kPlayChoice)) << (byCancel ? "cancel" : "back button");
    EXPECT_TRUE(Up(UILayer::Screens, names::kMenu));
    EXPECT_EQ(gameplay->entered, 0);
  }
}

TEST_F(MenuFixture, TapBesideThePanelClosesWithoutChoosing) {
  Open();
  Tap(Find("PlayButton"));
  Settle();
  TapAt({40, 40});
  Settle();
  EXPECT_FALSE(Up(UILayer::Popups, names::kPlayChoice));
  EXPECT_TRUE(Up(UILayer::Screens, names::kMenu));
  EXPECT_EQ(gameplay->entered, 0);
}

struct DailyCase {
  const char* label;
  bool canClaim;
  bool playChoiceOpen;
  bool opens;
};
void PrintTo(const DailyCase& c, std::ostream* os) { *os << c.label; }

class MenuDailyRewardTest : public MenuFixture, public ::testing::WithParamInterface<DailyCase> {};

TEST_P(MenuDailyRewardTest, PopupOpensWithinASecondOnlyWhenAClaimWaitsAndNoPopupIsOpen) {
  const DailyCase& p = GetParam();
  int asked = 0;
  screens.menu->canClaimDailyReward = [&] {
    ++asked;
    return p.canClaim;
  };
  Open();
  if (p.playChoiceOpen) {
    Tap(Find("PlayButton"));
    Settle();
  }
  Step(65);
  Settle();
  EXPECT_EQ(Up(UILayer::Popups, names::kDailyRewards), p.opens);
  if (p.playChoiceOpen) {
    EXPECT_TRUE(Up(UILayer::Popups, names::kPlayChoice));
  } else {
    EXPECT_GE(asked, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Poll, MenuDailyRewardTest,
                         ::testing::Values(DailyCase{"Waiting", true, false, true},
                                           DailyCase{"NothingToClaim", false, false, false},
                                           DailyCase{"OverPlayChoice", true, true, false}),
                         [](const auto& tp) { return std::string(tp.param.label); });

// The menu asks the calendar itself: a new player's reward comes up about a second
// after the menu, not again once taken, and again on the next calendar day.
TEST_F(MenuFixture, TheCalendarsRewardComesUpWithinASecondOncePerDay) {
  engine::ManualLocalClock clock{engine::DateTime{2027, 2, 1, 23, 58, 0}};
  auto& daily = economy::DailyRewardManager::Instance();
  std::string table = "Day,Type,Value\n";
  for (int d = 1; d <= 30; ++d) table += std::to_string(d) + (d == 30 ? ",Deck,0\n" : ",Gold,10\n");
  daily.Init({table, store.get(), &clock});
  ASSERT_TRUE(daily.IsOn());
  Open();  // the menu's own show takes a part of the first second
  EXPECT_FALSE(Up(UILayer::Popups, names::kDailyRewards));
  testsupport::StepSeconds(world, 1.0);
  Settle();
  ASSERT_TRUE(Up(UILayer::Popups, names::kDailyRewards));

  daily.OnClaimReward();
  ui.HidePopups();
  Settle();
  testsupport::StepSeconds(world, 2.5);
  EXPECT_FALSE(Up(UILayer::Popups, names::kDailyRewards)) << "taken today";

  clock.AdvanceSeconds(3 * 60);  // past midnight
  testsupport::StepSeconds(world, 1.1);
  Settle();
  EXPECT_TRUE(Up(UILayer::Popups, names::kDailyRewards));
}

}  // namespace
}  // namespace screens_test
