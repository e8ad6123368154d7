// Hints and undos bought for gold: the purchase table (enough gold, one short, unlimited
// stocks, broken offers, a stock at the integer limit), the ribbon each offer wears, and
// one press of the real shop button buying exactly once.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "economy/gold/Gold.h"
#include "economy/screens/ShopScreen.h"
#include "economy/screens/UIPowerUpBuy.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "settings/GameHelper.h"
#include "settings/GameSettings.h"
#include "tests/flow/MenuScreenFixture.h"

using economy::Gold;
using economy::UIPowerUpBuy;
using settings::PowerUp;
using Outcome = UIPowerUpBuy::Outcome;

namespace {

// Lets the world share objects the fixture owns: the deleter does nothing, so dropping the pointer
// never destroys them.
template <class T>
std::shared_ptr<T> Borrow(T& t) {
  return std::shared_ptr<T>(&t, [](T*) {});
}

// One call of logBuyPowerUp, kept so that tests can count the purchases and compare their price.
struct Purchase {
  PowerUp type;
  int cost;
};

// The world's settings and design values, and the analytics events the offers send.
class OfferFixture : public screens_test::ScreensFixture {
 protected:
  // Registers settings and design values that every offer in this world works with. Hints cost 40
  // gold for 3 and undos 50 gold for 2, different on purpose of telling the two offers apart in
  // price and quantity.
  OfferFixture() : settings(store) {
    helper.HintData = {PowerUp::Hint, 40, 3, "rewards/hint"};
    helper.UndoData = {PowerUp::Undo, 50, 2, "rewards/undo"};
    helper.InAppRedLabel = "ui/label_red";
    helper.InAppBlueLabel = "ui/label_blue";
    world.Register(Borrow(settings));
    world.Register(Borrow(helper));
    Gold::Instance().SetStore(&store);
  }

  // Builds a bare offer without the shop around it. Tests read its texts straight after this call,
  // without stepping the world.
  UIPowerUpBuy& MakeOffer(PowerUp type, bool mostPopular = false, bool bestValue = false) {
    engine::GameObject* obj = world.CreateObject("Offer");
    // Kept inactive while the fields are filled in; activation comes last, so the offer finds its
    // type, flags, texts and images in place when it is dressed.
    obj->SetActive(false);
    auto& offer = obj->AddComponent<UIPowerUpBuy>();
    offer._type = type;
    offer._showMostPopularLabel = mostPopular;
    offer._showBestValueLabel = bestValue;
    offer._priceText = &obj->CreateChild("Price")->AddComponent<engine::Text>();
    offer._valueText = &obj->CreateChild("Value")->AddComponent<engine::Text>();
    engine::GameObject* ribbon = obj->CreateChild("Ribbon");
    offer._labelImage = &ribbon->AddComponent<engine::Image>();
    offer._labelText = &ribbon->AddComponent<engine::Text>();
    // Captures the fixture, which therefore has to outlive the offer.
    offer.logBuyPowerUp = [this](PowerUp t, int cost) { events.push_back({t, cost}); };
    obj->SetActive(true);
    return offer;
  }

  // Declared before settings because settings is constructed from it and members are initialised
  // in declaration order.
  engine::MemorySettingsStore store;
  settings::GameSettings settings;
  settings::GameHelper helper;
  std::vector<Purchase> events;
};

// ---- purchase --------------------------------------------------------------------------

struct BuyCase {
  std::string name;
  PowerUp type;
  // A stock of -1 stands for unlimited.
  int balance, stock;
  int cost, value;
  Outcome outcome;
  int balanceAfter, stockAfter;
};
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.name; }

// OfferFixture is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base class.
class PowerUpBuyTest : public OfferFixture, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(PowerUpBuyTest, SpendsTheCostAndGrowsOnlyItsOwnStock) {
  const BuyCase& c = GetParam();
  (c.type == PowerUp::Hint ? helper.HintData : helper.UndoData).Cost = c.cost;
  (c.type == PowerUp::Hint ? helper.HintData : helper.UndoData).Value = c.value;
  // The balance is written straight into the store that Gold was pointed at, so the purchase
  // starts from exactly this amount.
  store.SetInt("GOLD_KEY", c.balance);
  if (c.type == PowerUp::Hint) {
    settings.SetHintsLeft(c.stock);
  } else {
    settings.SetUndoLeft(c.stock);
  }
  // Remembered before the press to prove that buying one kind leaves the stock of the other alone.
  const int otherBefore = c.type == PowerUp::Hint ? settings.UndoLeft() : settings.HintsLeft();
  UIPowerUpBuy& offer = MakeOffer(c.type);

  EXPECT_EQ(offer.OnClick(), c.outcome);

  EXPECT_EQ(Gold::Instance().Amount(), c.balanceAfter);
  EXPECT_EQ(c.type == PowerUp::Hint ? settings.HintsLeft() : settings.UndoLeft(), c.stockAfter);
  EXPECT_EQ(c.type == PowerUp::Hint ? settings.UndoLeft() : settings.HintsLeft(), otherBefore);
  if (c.outcome == Outcome::Bought) {
    // Stops the test before events[0] is read if no event, or more than one, was sent.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, c.type);
    EXPECT_EQ(events[0].cost, c.cost);
  } else {
    EXPECT_TRUE(events.empty()) << "a refused press sends no event";
  }
}

// A price equal to the balance is accepted and one gold less is refused. A cost of -10 would turn
// 100 gold into 110, so it counts as a bad offer, whereas a cost of 0 is a valid gift. At the
// limit, INT_MAX - 1 plus 3 would overflow; the stock stops at INT_MAX and the full 40 gold is
// still charged.
INSTANTIATE_TEST_SUITE_P(
    Table, PowerUpBuyTest,
    ::testing::Values(
        BuyCase{"HintsWithGoldToSpare", PowerUp::Hint, 100, 5, 40, 3, Outcome::Bought, 60, 8},
        BuyCase{"UndosForTheWholeBalance", PowerUp::Undo, 40, 0, 40, 3, Outcome::Bought, 0, 3},
        BuyCase{"OneGoldShort", PowerUp::Hint, 39, 5, 40, 3, Outcome::NotEnoughGold, 39, 5},
        BuyCase{"EmptyWallet", PowerUp::Undo, 0, 2, 40, 3, Outcome::NotEnoughGold, 0, 2},
        BuyCase{"UnlimitedHintsStayUnlimited", PowerUp::Hint, 500, -1, 40, 3, Outcome::Unlimited, 500, -1},
        BuyCase{"UnlimitedUndosStayUnlimited", PowerUp::Undo, 500, -1, 40, 3, Outcome::Unlimited, 500, -1},
        BuyCase{"NegativeCostWouldPayThePlayer", PowerUp::Hint, 100, 5, -10, 3, Outcome::BadOffer, 100, 5},
        BuyCase{"NoQuantityIsNotSold", PowerUp::Undo, 100, 5, 40, 0, Outcome::BadOffer, 100, 5},
        BuyCase{"FreeOfferGivesTheQuantity", PowerUp::Hint, 0, 1, 0, 2, Outcome::Bought, 0, 3},
        BuyCase{"StockAtTheLimitSaturates", PowerUp::Hint, 100, INT_MAX - 1, 40, 3, Outcome::Bought, 60, INT_MAX}),
    [](const auto& tc) { return tc.param.name; });

// The balance goes 100, 50, 0 and the third press is refused, leaving two purchases of 2 undos
// each.
TEST_F(OfferFixture, EachPressBuysOnceUntilTheGoldRunsOut) {
  store.SetInt("GOLD_KEY", 100);
  settings.SetUndoLeft(0);
  UIPowerUpBuy& offer = MakeOffer(PowerUp::Undo);  // 50 gold for 2
  EXPECT_EQ(offer.OnClick(), Outcome::Bought);
  EXPECT_EQ(offer.OnClick(), Outcome::Bought);
  EXPECT_EQ(offer.OnClick(), Outcome::NotEnoughGold);
  EXPECT_EQ(Gold::Instance().Amount(), 0);
  EXPECT_EQ(settings.UndoLeft(), 4);
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(OfferFixture, PriceFollowsTheDesignValuesAtThePressNotAtTheLastDraw) {
  store.SetInt("GOLD_KEY", 100);
  UIPowerUpBuy& offer = MakeOffer(PowerUp::Hint);
  EXPECT_EQ(offer._priceText->GetText(), "40");
  EXPECT_EQ(offer._valueText->GetText(), "3");
  helper.HintData.Cost = 90;  // e.g. a new design loaded while the shop was open
  offer.OnClick();
  // The press charged the new 90 gold; charging the 40 still drawn on the label would have left
  // 60.
  EXPECT_EQ(Gold::Instance().Amount(), 10);
}

TEST_F(OfferFixture, WithoutSettingsNothingIsSoldAndTheReasonIsLogged) {
  // A world of its own, without the settings and design values that the fixture registers in its
  // world.
  engine::World bare;
  engine::LogCapture log;
  auto& offer = bare.CreateObject("Offer")->AddComponent<UIPowerUpBuy>();
  EXPECT_EQ(offer.OnClick(), Outcome::NoSettings);
  EXPECT_TRUE(log.Contains("no GameHelper or GameSettings")) << log.Dump();
}

// ---- dressing --------------------------------------------------------------------------

struct RibbonCase {
  std::string name;
  bool mostPopular, bestValue;
  bool shown;
  std::string caption;
};
void PrintTo(const RibbonCase& c, std::ostream* os) { *os << c.name; }

// Combines the shared fixture with the ribbon table in the same way as PowerUpBuyTest.
class PowerUpRibbonTest : public OfferFixture, public ::testing::WithParamInterface<RibbonCase> {};

// The Both case decides the precedence; the other three show each flag alone and neither. Price
// and quantity must come out the same whatever the ribbon does.
TEST_P(PowerUpRibbonTest, MostPopularWinsOverBestValue) {
  const RibbonCase& c = GetParam();
  UIPowerUpBuy& offer = MakeOffer(PowerUp::Undo, c.mostPopular, c.bestValue);
  EXPECT_EQ(offer.RibbonShown(), c.shown);
  // A hidden ribbon may hold any text, so its caption is compared only when it is shown.
  if (c.shown) {
    EXPECT_EQ(offer._labelText->GetText(), c.caption);
  }
  EXPECT_EQ(offer._priceText->GetText(), "50");
  EXPECT_EQ(offer._valueText->GetText(), "2");
}

INSTANTIATE_TEST_SUITE_P(Flags, PowerUpRibbonTest,
                         ::testing::Values(RibbonCase{"None", false, false, false, ""},
                                           RibbonCase{"MostPopular", true, false, true, "Most popular"},
                                           RibbonCase{"BestValue", false, true, true, "Best value"},
                                           RibbonCase{"Both", true, true, true, "Most popular"}),
                         [](const auto& tc) { return tc.param.name; });

// ---- the shop's buttons ----------------------------------------------------------------

TEST_F(OfferFixture, OneTapOnTheShopButtonBuysOnce) {
  store.SetInt("GOLD_KEY", 200);
  settings.SetHintsLeft(1);
  economy::ShopScreen shop = economy::BuildShopScreen(ui, world);
  // The offer built by the shop gets the recording hook in place of its own, so the test sees each
  // purchase it reports.
  shop.hintOffer->logBuyPowerUp = [this](PowerUp t, int cost) { events.push_back({t, cost}); };
  ui.ShowScreen(economy::ShopViewController::kCanvasName, ui::ShowCanvasMode::SingleAsync);
  // The screen has to have finished appearing before the button is tapped.
  Settle();
  ASSERT_TRUE(Up(ui::UILayer::Screens, economy::ShopViewController::kCanvasName));

  Tap(*shop.hintBuyButton);

  // One purchase takes 200 gold to 160 and 1 hint to 4. A tap handled twice would give 120 gold
  // and 7 hints.
  EXPECT_EQ(Gold::Instance().Amount(), 160);
  EXPECT_EQ(settings.HintsLeft(), 4);
  EXPECT_EQ(events.size(), 1u);
}

// A press tells what it did on the line under the offer: the grown stock, or why nothing
// was bought (for a moment, then the stock again). The other offer's line stays as it was.
TEST_F(OfferFixture, TheLineUnderAnOfferShowsTheNewStockOrWhyNothingWasBought) {
  store.SetInt("GOLD_KEY", 90);
  settings.SetHintsLeft(1);
  settings.SetUndoLeft(-1);  // unlimited
  economy::ShopScreen shop = economy::BuildShopScreen(ui, world);
  shop.hintOffer->logBuyPowerUp = [](PowerUp, int) {};
  ui.ShowScreen(economy::ShopViewController::kCanvasName, ui::ShowCanvasMode::SingleAsync);
  Settle();
  EXPECT_EQ(TextOf("HintStock"), "You have 1");
  EXPECT_EQ(TextOf("UndoStock"), "You have \u221E");

  Tap(*shop.hintBuyButton);  // 90 -> 50 gold, 1 -> 4 hints
  EXPECT_EQ(TextOf("HintStock"), "You have 4");
  Tap(*shop.hintBuyButton);  // 50 -> 10, 7 hints
  EXPECT_EQ(TextOf("HintStock"), "You have 7");
  Tap(*shop.hintBuyButton);  // 10 gold: refused
  EXPECT_EQ(settings.HintsLeft(), 7);
  EXPECT_EQ(TextOf("HintStock"), "Not enough gold");
  EXPECT_TRUE(shop.hintStock->ShowsRefusal());
  // The refusal text goes away by itself after a while, so the test steps the world until then and
  // expects the unchanged stock of 7 again.
  StepUntil([&] { return !shop.hintStock->ShowsRefusal(); });
  EXPECT_EQ(TextOf("HintStock"), "You have 7");
  EXPECT_EQ(TextOf("UndoStock"), "You have \u221E");

  // Counts bought elsewhere (the table's own offer) show the next time the shop opens.
  settings.SetHintsLeft(2);
  // The menu takes the shop's place, so that the next ShowScreen really opens the shop anew and
  // refreshes its lines.
  Blank(ui::UILayer::Screens, "Menu");
  ui.ShowScreen("Menu", ui::ShowCanvasMode::SingleAsync);
  Settle();
  ui.ShowScreen(economy::ShopViewController::kCanvasName, ui::ShowCanvasMode::SingleAsync);
  Settle();
  EXPECT_EQ(TextOf("HintStock"), "You have 2");
}

TEST_F(OfferFixture, ShopBackButtonReturnsToTheMenu) {
  economy::ShopScreen shop = economy::BuildShopScreen(ui, world);
  // Gives the back button a screen named "Menu" to return to; without it the tap would have no
  // target in this world.
  Blank(ui::UILayer::Screens, "Menu");
  ui.ShowScreen(economy::ShopViewController::kCanvasName, ui::ShowCanvasMode::SingleAsync);
  Settle();
  Tap(*shop.backButton);
  Settle();
  EXPECT_TRUE(Up(ui::UILayer::Screens, "Menu"));
}

}  // namespace
