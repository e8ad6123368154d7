// The "Cards" screen on a catalogue of twelve packs (0-8 Normal with 0 and 1 free, 9 and
// 10 from the calendar, 11 Premium): what a tap on a tile does in every state, the frames
// and ribbons, the counter, the tab switch on a stepped clock, and tiles read again from
// the store when a tab is shown again or the screen is refreshed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "economy/cards/CardsScreen.h"
#include "economy/gold/Gold.h"
#include "engine/anim2d/VectorAnimation.h"
#include "engine/store/SettingsStore.h"
#include "settings/GameSettings.h"
#include "tests/flow/MenuScreenFixture.h"
#include "tests/support/LogSettingsGuard.h"
#include "tests/support/TestClock.h"
#include "ui/framework/ScreenNames.h"

using economy::CardProduct;
using economy::CardsProductView;
using economy::Gold;
using economy::Pack;
using economy::PackType;
using settings::PackPart;
using Outcome = CardProduct::Outcome;

namespace {

// One call of a tab's logBuy hook, kept so that tests can count purchases and check their cost.
struct Bought {
  PackPart part;
  int packId, cost;
};

// Ids equal positions in the list, which TapCases relies on when it takes element 2. That pack
// costs 500 as a face, 400 as a back and 450 as a background.
std::vector<Pack> TwelvePacks() {
  std::vector<Pack> packs;
  for (int i = 0; i < 9; ++i) {
    const int price = i < 2 ? 0 : 100 * i + 300;  // pack 2: 500
    packs.emplace_back(i, PackType::Normal, price, price - 100, price - 50);
  }
  packs.emplace_back(9, PackType::DailyReward);
  packs.emplace_back(10, PackType::DailyReward);
  packs.emplace_back(11, PackType::Premium);
  return packs;
}

class CardsFixture : public screens_test::ScreensFixture {
 protected:
  // Gold is shared by the whole process, so it is pointed at this fixture's own store; otherwise
  // one test's gold would reach the next.
  CardsFixture() : settings(store), packs(store) {
    Gold::Instance().SetStore(&store);
    // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_TRUE(packs.SetPacks(TwelvePacks()));
    packs.LoadProducts();
    // Gives the back button and the tests that leave the screen a menu to go to.
    Blank(ui::UILayer::Screens, ui::ScreenNames::kMenu);
  }

  // Builds the screen over the fixture's store. Tests put gold, stored choices and picture sources
  // in place before this call, so the first display already sees them. The deck lists the
  // calendar's packs in the order they are awarded.
  void Build(bool withDailyPopup = true, std::vector<int> deck = {9, 10}) {
    if (withDailyPopup) Blank(ui::UILayer::Popups, ui::ScreenNames::kDailyRewards);
    economy::CardsScreenOptions o;
    o.deckSequence = std::move(deck);
    o.setup.packsManager = &packs;
    o.setup.gameSettings = &settings;
    screen = economy::BuildCardsScreen(ui, world, o);
    // Every tab gets the hook, so a purchase logged by the wrong tab would show up in bought too.
    for (CardsProductView* v : Tabs())
      v->logBuy = [this](PackPart part, int id, int cost) { bought.push_back({part, id, cost}); };
  }
  // Returns only when the opening animation is over, because a tab switch asked for while it runs
  // is refused.
  void Open() {
    ui.ShowScreen(ui::ScreenNames::kCards, ui::ShowCanvasMode::SingleAsync);
    Settle();
    StepUntil([&] { return !screen.controller->WhileAnim(); });
  }
  // The faces need no button press, since the screen opens on them at the first visit. The last
  // wait covers the switch to another tab and ends at once when there was none.
  void OpenTab(PackPart part) {
    Open();
    if (part == PackPart::Back) screen.controller->HandleCardBackButton();
    if (part == PackPart::Background) screen.controller->HandleCardBackgroundButton();
    StepUntil([&] { return !screen.controller->WhileAnim(); });
  }
  std::vector<CardsProductView*> Tabs() { return {screen.faces, screen.backs, screen.backgrounds}; }
  // Uses the part's number as a position, so Tabs() must list the views in the order of the
  // PackPart values: front, back, background.
  CardsProductView& Tab(PackPart part) { return *Tabs()[static_cast<int>(part)]; }
  // Finds a tile by pack id and not by position; ProductsIndexes() holds the id for the tile at
  // the same place in Products(). A tab makes its tiles on its first display, so asking before
  // that throws.
  CardProduct& Tile(PackPart part, int packId) {
    CardsProductView& tab = Tab(part);
    for (std::size_t i = 0; i < tab.Products().size(); ++i)
      if (tab.ProductsIndexes()[i] == packId) return *tab.Products()[i];
    throw std::runtime_error("no tile for pack " + std::to_string(packId));
  }
  int Chosen(PackPart part) {
    return part == PackPart::Front ? settings.CardFaceIndex()
           : part == PackPart::Back ? settings.CardBackIndex()
                                    : settings.BackgroundIndex();
  }
  bool Unlocked(PackPart part, int id) {
    return part == PackPart::Front ? packs.IsCardFaceUnlocked(id)
           : part == PackPart::Back ? packs.IsCardBackUnlocked(id)
                                    : packs.IsBackgroundUnlocked(id);
  }
  // The start of the store key; the pack id is appended, so pack 2 as a face is under
  // "CardFaceKey2".
  static const char* Key(PackPart part) {
    return part == PackPart::Front ? "CardFaceKey" : part == PackPart::Back ? "CardBackKey" : "BackgroundKey";
  }

  // Must stay the first of these members: settings and packs are built on it, and members are
  // constructed in the order of declaration and destroyed in reverse.
  engine::MemorySettingsStore store;
  settings::GameSettings settings;
  economy::PacksManager packs;
  economy::CardsScreen screen;
  std::vector<Bought> bought;
};

// ---- the tap decision table --------------------------------------------------------------

struct TapCase {
  // Also becomes the test's name in the suite, so it has to be unique and made of letters and
  // digits.
  std::string name;
  PackPart part;
  int packId;
  int gold;
  Outcome outcome;
  int goldAfter;
  bool storedUnlock;  // the part's key for the pack holds 1 afterwards
  int chosenAfter;
  bool unlockHappened;  // what the trophies listen to
  bool logged;
  bool popup;
};
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

// Seven situations for each of the three parts, 21 cases in all. Pack 0 is the choice at the
// start, so a tap that changes nothing leaves chosenAfter at 0.
std::vector<TapCase> TapCases() {
  std::vector<TapCase> out;
  for (PackPart part : {PackPart::Front, PackPart::Back, PackPart::Background}) {
    const std::string p = part == PackPart::Front ? "Face" : part == PackPart::Back ? "Back" : "Background";
    // Gives 500 for a face, 400 for a back and 450 for a background, the same discounts that
    // TwelvePacks applies.
    const int price = TwelvePacks()[2].CardFacePrice() - (part == PackPart::Back ? 100 : part == PackPart::Background ? 50 : 0);
    out.push_back({p + "NormalLockedExactGoldBuysAndLeavesZero", part, 2, price, Outcome::Chosen, 0, true, 2, true, true, false});
    // For a face, 577 gold minus 500 leaves 77, which shows that the price is taken and not the
    // whole purse.
    out.push_back({p + "NormalLockedGoldToSpare", part, 2, price + 77, Outcome::Chosen, 77, true, 2, true, true, false});
    // With the exact-gold case this pins the limit: 500 buys a face, 499 does not, and the 499
    // stay.
    out.push_back({p + "NormalLockedOneShortDoesNothing", part, 2, price - 1, Outcome::NotEnoughGold, price - 1, false, 0, false, false, false});
    // A free pack is open without any stored unlock, so choosing it writes no key, costs nothing
    // and is not logged as a purchase.
    out.push_back({p + "NormalUnlockedIsChosenForFree", part, 1, 50, Outcome::Chosen, 50, false, 1, false, false, false});
    out.push_back({p + "ChosenTileDoesNothing", part, 0, 50, Outcome::AlreadyChosen, 50, false, 0, false, false, false});
    // 5000 is more than any price here, so it is not a lack of gold that stops the tap: calendar
    // packs are not for sale.
    out.push_back({p + "LockedCalendarPackOpensTheDailyRewardsOnly", part, 9, 5000, Outcome::DailyRewards, 5000, false, 0, false, false, true});
    // Owned from the start like the free packs, so again no key is written and no gold is taken.
    out.push_back({p + "PremiumIsChosenForFree", part, 11, 50, Outcome::Chosen, 50, false, 11, false, false, false});
  }
  return out;
}

class CardsTapTest : public CardsFixture, public ::testing::WithParamInterface<TapCase> {};

TEST_P(CardsTapTest, ChangesGoldUnlocksChoosesLogsAndOpensAsTheTableSays) {
  const TapCase& c = GetParam();
  // Written straight to the store, before the screen exists, so that the tiles are made with this
  // amount already in place.
  store.SetInt("GOLD_KEY", c.gold);
  Build();
  OpenTab(c.part);
  // Has to be read before the tap; the check below looks for a change from locked to unlocked,
  // which a free pack never makes.
  const bool wasUnlocked = Unlocked(c.part, c.packId);

  EXPECT_EQ(Tile(c.part, c.packId).HandleButton(), c.outcome);
  // Gives a popup that the tap asked for time to come up before it is looked for.
  Step(20);

  EXPECT_EQ(Gold::Instance().Amount(), c.goldAfter);
  // The key is read with a default of 0, so a pack that was never written counts as not stored.
  // This is apart from Unlocked(), which is also true for free packs.
  EXPECT_EQ(store.GetInt(Key(c.part) + std::to_string(c.packId), 0) == 1, c.storedUnlock);
  EXPECT_EQ(Chosen(c.part), c.chosenAfter);
  EXPECT_EQ(!wasUnlocked && Unlocked(c.part, c.packId), c.unlockHappened);
  if (c.logged) {
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0].part, c.part);
    EXPECT_EQ(bought[0].packId, c.packId);
    // The logged cost must match what left the purse, for example 577 - 77 = 500.
    EXPECT_EQ(bought[0].cost, c.gold - c.goldAfter);
  } else {
    EXPECT_TRUE(bought.empty());
  }
  EXPECT_EQ(Up(ui::UILayer::Popups, ui::ScreenNames::kDailyRewards), c.popup);
  // Only the tile tapped (and the one it replaced) changes; the other parts stay.
  for (PackPart other : {PackPart::Front, PackPart::Back, PackPart::Background})
    if (other != c.part) EXPECT_EQ(Chosen(other), 0);
  // Exactly one tile of the tab wears the check mark: the chosen one.
  for (CardProduct* tile : Tab(c.part).Products())
    EXPECT_EQ(tile->Chosen(), tile->Index() == c.chosenAfter) << tile->Index();
}

INSTANTIATE_TEST_SUITE_P(Table, CardsTapTest, ::testing::ValuesIn(TapCases()),
                         [](const auto& tc) { return tc.param.name; });

// Goes through the input path with Tap, where the table above calls HandleButton directly.
TEST_F(CardsFixture, ARealTapOnAVisibleTileBuysOnceAndTheCounterGainsOne) {
  store.SetInt("GOLD_KEY", 500);
  Build();
  Open();
  // Packs 0 and 1 are free and pack 11 is Premium, so three are owned before the purchase.
  EXPECT_EQ(screen.faces->CounterText(), "3 / 12");
  engine::GameObject& tile = Tile(PackPart::Front, 2).gameObject();
  Tap(tile);
  EXPECT_EQ(Gold::Instance().Amount(), 0);
  EXPECT_EQ(settings.CardFaceIndex(), 2);
  EXPECT_EQ(screen.faces->CounterText(), "4 / 12");
  EXPECT_EQ(screen.faces->_labelStatusText->GetText(), "4 / 12");
  // The old choice lost its mark, the new one wears it.
  EXPECT_FALSE(Tile(PackPart::Front, 0).Chosen());
  EXPECT_FALSE(Tile(PackPart::Front, 0)._choosedMark->ActiveSelf());
  EXPECT_TRUE(Tile(PackPart::Front, 2)._choosedMark->ActiveSelf());
  // The tile is the chosen one by now, so a second tap must not log another purchase.
  Tap(tile);
  EXPECT_EQ(bought.size(), 1u);
}

// The outcome still names the calendar, but with no such popup registered the cards screen must
// stay up and the popup layer stay empty.
TEST_F(CardsFixture, WithoutTheDailyRewardsPopupACalendarTapChangesNothing) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleEnabled(false);
  Build(/*withDailyPopup=*/false);
  Open();
  const int gold = Gold::Instance().Amount();
  EXPECT_EQ(Tile(PackPart::Front, 9).HandleButton(), Outcome::DailyRewards);
  Settle();
  EXPECT_TRUE(ui.Layer(ui::UILayer::Popups)->Visible().empty());
  EXPECT_TRUE(Up(ui::UILayer::Screens, ui::ScreenNames::kCards));
  EXPECT_FALSE(Unlocked(PackPart::Front, 9));
  EXPECT_EQ(Gold::Instance().Amount(), gold);
}

// ---- frames, ribbons, check mark ---------------------------------------------------------

struct FrameCase {
  std::string name;
  int packId;
  bool chosen;
  int frameShown;  // 0 locked frame, 1 unlocked frame
  engine::Color colour;
  bool buyShown;
  const char* ribbon;
  engine::Color ribbonColour;
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class CardsFrameTest : public CardsFixture, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(CardsFrameTest, FrameColourBuyStripAndRibbonFollowTheTile) {
  const FrameCase& c = GetParam();
  // Stored before the tiles are made, so the chosen look comes from the first display and not from
  // a tap. Without it pack 0 is the choice.
  if (c.chosen) settings.SetCardFaceIndex(c.packId);
  Build();
  Open();
  CardProduct& tile = Tile(PackPart::Front, c.packId);
  ASSERT_EQ(tile.Chosen(), c.chosen);
  EXPECT_EQ(tile._frames[0]->gameObject().ActiveSelf(), c.frameShown == 0);
  EXPECT_EQ(tile._frames[1]->gameObject().ActiveSelf(), c.frameShown == 1);
  // Only the frame on show has its colour checked; the hidden one does not matter to the player.
  EXPECT_EQ(tile._frames[c.frameShown]->color, c.colour);
  EXPECT_EQ(tile._buyButton->ActiveSelf(), c.buyShown);
  EXPECT_EQ(tile._choosedMark->ActiveSelf(), c.chosen);
  EXPECT_EQ(tile._ribbonText->GetText(), c.ribbon);
  EXPECT_EQ(tile._ribbonText->color, c.ribbonColour);
}

// The frame is green for whatever is chosen, even a Premium pack, whose frame is yellow otherwise.
// The buy strip follows ownership alone (packs 2, 3 and 9), and the ribbon follows the pack's type
// alone.
INSTANTIATE_TEST_SUITE_P(
    Table, CardsFrameTest,
    ::testing::Values(
        FrameCase{"FreeNormal", 1, false, 1, CardProduct::kFrameBlue, false, "Standard", CardProduct::kRibbonYellow},
        FrameCase{"ChosenNormal", 0, true, 1, CardProduct::kFrameGreen, false, "Standard", CardProduct::kRibbonYellow},
        FrameCase{"LockedNormal", 2, false, 0, CardProduct::kFrameBlue, true, "Standard", CardProduct::kRibbonYellow},
        // A stored choice of a design not owned (an older file) shows the chosen frame over the buy strip.
        FrameCase{"ChosenButLocked", 3, true, 1, CardProduct::kFrameGreen, true, "Standard", CardProduct::kRibbonYellow},
        FrameCase{"LockedCalendar", 9, false, 0, CardProduct::kFrameBlue, true, "Daily reward", CardProduct::kRibbonWhite},
        FrameCase{"Premium", 11, false, 1, CardProduct::kFrameYellow, false, "Premium", CardProduct::kRibbonGrey},
        FrameCase{"ChosenPremium", 11, true, 1, CardProduct::kFrameGreen, false, "Premium", CardProduct::kRibbonGrey}),
    [](const auto& tc) { return tc.param.name; });

// Both marks move at the same time: after one step the new one is still below full size and the
// old one is still active.
TEST_F(CardsFixture, CheckMarkGrowsWhenChosenAndShrinksAwayWhenReplaced) {
  Build();
  Open();
  CardProduct& old = Tile(PackPart::Front, 0);
  CardProduct& next = Tile(PackPart::Front, 1);
  next.HandleButton();
  Step(1);
  EXPECT_LT(next._choosedMark->rect().localScale.x, 1.0f);
  EXPECT_TRUE(old._choosedMark->ActiveSelf()) << "shrinking, not gone at once";
  // The extra 0.05 s carries both animations past their end, so the final scale can be compared
  // exactly and the old mark is switched off.
  testsupport::StepSeconds(world, CardProduct::kMarkSeconds + 0.05);
  EXPECT_FLOAT_EQ(next._choosedMark->rect().localScale.x, 1.0f);
  EXPECT_FALSE(old._choosedMark->ActiveSelf());
}

// ---- calendar day caption ----------------------------------------------------------------

struct DayCase {
  std::string name;
  std::vector<int> deck;
  int packId;
  int day;
};
void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }
// DayOf is a static function of the id and the deck, so no screen or store is needed.
class CardsDayTest : public ::testing::TestWithParam<DayCase> {};
// Counts positions from one: pack 7 is third in {5, 6, 7}, so 3 * 30 = 90, and pack 3 is second in
// {8, 3}, so 60. Zero means the calendar does not award the pack.
TEST_P(CardsDayTest, DayIsThePositionInTheDeckSequenceTimesThirty) {
  EXPECT_EQ(CardProduct::DayOf(GetParam().packId, GetParam().deck), GetParam().day);
}
INSTANTIATE_TEST_SUITE_P(Table, CardsDayTest,
                         ::testing::Values(DayCase{"FirstOfTheSequence", {5, 6, 7}, 5, 30},
                                           DayCase{"Pack7InASequenceFrom5", {5, 6, 7}, 7, 90},
                                           DayCase{"OrderNotNumbers", {8, 3}, 3, 60},
                                           DayCase{"NotInTheSequenceHasNoDay", {5, 6, 7}, 4, 0},
                                           DayCase{"EmptySequence", {}, 4, 0}),
                         [](const auto& tc) { return tc.param.name; });

TEST_F(CardsFixture, CalendarTilesNameTheirDayAndHideItWhenTheCalendarNeverAwardsThem) {
  // Only pack 10 is in the deck, so it gets day 30 as the first entry, while pack 9 is still a
  // calendar pack but has no day to show.
  Build(true, {10});
  Open();
  CardProduct& awarded = Tile(PackPart::Front, 10);
  CardProduct& never = Tile(PackPart::Front, 9);
  EXPECT_TRUE(awarded._otherText->gameObject().ActiveSelf());
  EXPECT_EQ(awarded._otherText->GetText(), "Day 30");
  EXPECT_FALSE(never._otherText->gameObject().ActiveSelf());
  // The day caption takes the place of the price; a pack that is for sale shows its price instead.
  EXPECT_FALSE(awarded._priceTextContainer->ActiveSelf());
  EXPECT_TRUE(Tile(PackPart::Front, 2)._priceTextContainer->ActiveSelf());
  EXPECT_EQ(Tile(PackPart::Front, 2)._priceText->GetText(), "500");
}

// ---- tabs --------------------------------------------------------------------------------

TEST_F(CardsFixture, FirstVisitOpensTheFacesWithTheMaskGrowingOverHalfASecond) {
  // Shows the screen by hand instead of calling Open(), which would run past the animation that is
  // measured here.
  Build();
  ui.ShowScreen(ui::ScreenNames::kCards, ui::ShowCanvasMode::SingleAsync);
  Step(1);
  EXPECT_TRUE(screen.controller->WhileAnim());
  EXPECT_EQ(screen.controller->CurrentView(), screen.faces);
  // Together with the step above this stays just short of 0.5 s; the next 0.1 s crosses it.
  testsupport::StepSeconds(world, 0.45);
  EXPECT_TRUE(screen.controller->WhileAnim());
  testsupport::StepSeconds(world, 0.1);
  EXPECT_FALSE(screen.controller->WhileAnim());
  EXPECT_FLOAT_EQ(screen.controller->_maskToAnim->rect().localScale.x, economy::CardsViewController::kMaskOpenScale);
  EXPECT_TRUE(Tile(PackPart::Front, 0).Chosen());
  EXPECT_EQ(screen.faces->Products().size(), 12u);
  // Normal packs first, then the calendar's, then the Premium ones.
  EXPECT_EQ(screen.faces->ProductsIndexes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  // The other tab is neither visible nor filled, so the first visit pays for one tab of tiles and
  // not for three.
  EXPECT_FALSE(screen.backs->gameObject().ActiveSelf());
  EXPECT_FALSE(screen.backs->Spawned()) << "a tab makes its tiles on its first display";
}

// The mask closes for half a second, the tabs change places while it is shut, and it opens again
// for another half. The checks fall at 0.45, 0.55, 0.95 and 1.05 s, on either side of both limits.
TEST_F(CardsFixture, SwitchingTabsTakesOneSecondAndIgnoresASecondPress) {
  Build();
  Open();
  ASSERT_TRUE(screen.controller->ShowView("CardBackView"));
  testsupport::StepSeconds(world, 0.45);
  EXPECT_EQ(screen.controller->CurrentView(), screen.faces) << "the old tab shrinks away first";
  EXPECT_LT(screen.controller->_maskToAnim->rect().localScale.x, 10.0f);
  testsupport::StepSeconds(world, 0.1);
  EXPECT_EQ(screen.controller->CurrentView(), screen.backs);
  EXPECT_FALSE(screen.faces->gameObject().ActiveSelf());
  EXPECT_TRUE(screen.backs->gameObject().ActiveSelf());
  // Both ways in are tried during the switch, the call by name and the button's handler. Neither
  // may be queued, so the backs are still current at the end.
  EXPECT_FALSE(screen.controller->ShowView("CardBackgroundView")) << "pressed while switching";
  screen.controller->HandleCardBackgroundButton();
  testsupport::StepSeconds(world, 0.4);
  EXPECT_TRUE(screen.controller->WhileAnim());
  testsupport::StepSeconds(world, 0.1);
  EXPECT_FALSE(screen.controller->WhileAnim());
  EXPECT_EQ(screen.controller->CurrentView(), screen.backs);
  // ShowView answers false for two reasons: a switch is running, or the tab asked for is already
  // open. Here nothing is running any more.
  EXPECT_FALSE(screen.controller->ShowView("CardBackView")) << "already the current tab";
}

TEST_F(CardsFixture, BackLeadsToTheMenu) {
  Build();
  Open();
  screen.controller->OnBack();
  Settle();
  EXPECT_TRUE(Up(ui::UILayer::Screens, ui::ScreenNames::kMenu));
  EXPECT_FALSE(Up(ui::UILayer::Screens, ui::ScreenNames::kCards));
}

// The tiles were made on the first visit and are kept, so they must read their state again on the
// next one.
TEST_F(CardsFixture, ComingBackToTheFacesTabShowsAPackTheCalendarAwardedMeanwhile) {
  Build();
  Open();
  ASSERT_FALSE(Tile(PackPart::Front, 9).Revealed());
  ui.ShowScreen(ui::ScreenNames::kMenu, ui::ShowCanvasMode::SingleAsync);
  Settle();
  // Changes the store behind the tiles while the screen is hidden, as a calendar award does. The
  // counter goes from 3 to 4 because of it.
  packs.SetPackUnlocked(9, true);
  Open();
  EXPECT_TRUE(Tile(PackPart::Front, 9).Unlocked());
  EXPECT_TRUE(Tile(PackPart::Front, 9).Revealed());
  EXPECT_EQ(screen.faces->CounterText(), "4 / 12");
}

// The screen stays open here, so no new display triggers the reading: Refresh() has to do it for
// the tab in view.
TEST_F(CardsFixture, RefreshShowsADeckClaimedOverTheOpenScreen) {
  Build();
  OpenTab(PackPart::Back);
  ASSERT_FALSE(Tile(PackPart::Back, 10).Unlocked());
  packs.SetPackUnlocked(10, true);
  screen.controller->Refresh();
  EXPECT_TRUE(Tile(PackPart::Back, 10).Unlocked());
  EXPECT_TRUE(Tile(PackPart::Back, 10).Revealed());
  EXPECT_FALSE(Tile(PackPart::Back, 10)._buyButton->ActiveSelf());
  EXPECT_EQ(screen.backs->CounterText(), "4 / 12");
  // The tap must follow the new state as well: it chooses the pack and no longer leads to the
  // calendar.
  EXPECT_EQ(Tile(PackPart::Back, 10).HandleButton(), Outcome::Chosen);
  EXPECT_EQ(settings.CardBackIndex(), 10);
}

// The choice moves from pack 0 to pack 11 while the screen is away, so the old tile has to drop
// its mark and the new one has to gain it without a tap.
TEST_F(CardsFixture, AChoiceMadeElsewhereShowsWhenTheScreenOpensAgain) {
  Build();
  Open();
  ui.ShowScreen(ui::ScreenNames::kMenu, ui::ShowCanvasMode::SingleAsync);
  Settle();
  settings.SetCardFaceIndex(11);
  Open();
  EXPECT_TRUE(Tile(PackPart::Front, 11).Chosen());
  EXPECT_FALSE(Tile(PackPart::Front, 0).Chosen());
}

TEST_F(CardsFixture, AStoredChoiceOutsideTheCatalogueLeavesNoTileChosen) {
  // The catalogue ends at 11, so no tile matches 40. The tap further down then has no earlier tile
  // to take the mark from and must still work.
  settings.SetCardFaceIndex(40);
  Build();
  Open();
  for (CardProduct* tile : screen.faces->Products()) EXPECT_FALSE(tile->Chosen());
  EXPECT_EQ(Tile(PackPart::Front, 1).HandleButton(), Outcome::Chosen);
  EXPECT_EQ(settings.CardFaceIndex(), 1);
}

}  // namespace

namespace {

// The list starts at its beginning each time a tab is shown, wherever it was scrolled to.
TEST_F(CardsFixture, EachShowStartsTheListAtItsFirstTile) {
  Build();
  Open();
  // The list hangs from the viewport's left edge: its own left edge is at 0 there.
  auto leftEdge = [&](PackPart part) {
    const engine::RectTransform& list = Tab(part).List()->rect();
    // The position is that of the list's centre, so half the width is taken off: a list 3000 wide
    // at x = 1500 has its left edge at 0.
    return list.anchoredPosition.x - list.sizeDelta.x * 0.5f;
  };
  const float viewLeft = 0;
  // A list that fitted the screen would have nothing to scroll, and the checks below would prove
  // little.
  EXPECT_GT(Tab(PackPart::Front).List()->rect().sizeDelta.x, world.CanvasSize().x) << "wider than the screen";
  EXPECT_NEAR(leftEdge(PackPart::Front), viewLeft, 1.0f);
  // Moves the list 700 to the left directly, as if the player had scrolled it, before leaving the
  // tab.
  screen.faces->_scroll->content->rect().anchoredPosition.x -= 700;
  Step(2);
  screen.controller->HandleCardBackButton();
  StepUntil([&] { return !screen.controller->WhileAnim(); });
  EXPECT_NEAR(leftEdge(PackPart::Back), viewLeft, 1.0f);
  // Going back to the tab that was scrolled is the real check: its left edge must be at 0 again
  // and not at -700.
  screen.controller->HandleCardFaceButton();
  StepUntil([&] { return !screen.controller->WhileAnim(); });
  EXPECT_NEAR(leftEdge(PackPart::Front), viewLeft, 1.0f);
}

}  // namespace

namespace {

// A picture source that hands out blank pictures and counts what is asked of it.
class CountingSource : public economy::IPackResources {
 public:
  std::shared_ptr<engine::Sprite> LoadSprite(std::string_view path) override {
    sprites.push_back(std::string(path));
    return std::make_shared<engine::Sprite>();
  }
  // Gives no animation, yet the request is recorded; a tile whose load came back empty still
  // counts as done and is not asked for again.
  std::shared_ptr<engine::VectorAnimation> LoadAnimation(std::string_view path) override {
    animations.push_back(std::string(path));
    return nullptr;
  }
  void PrefetchAnimation(std::string_view path) override { prefetched.push_back(std::string(path)); }
  std::vector<std::string> sprites, animations, prefetched;
};

// Only the tiles in view load their pictures; the others wait until the list brings them
// into view, so opening a tab costs what the player sees.
TEST_F(CardsFixture, OnlyTilesInViewLoadTheirPreviewsAndTheRestLoadWhenScrolledTo) {
  // Lives only as long as this test body, while packs belongs to the fixture and outlives it, so
  // the source is taken out again at the end.
  CountingSource source;
  packs.SetResources(&source);
  Build();
  OpenTab(PackPart::Back);
  const std::size_t loaded = source.animations.size();
  EXPECT_GT(loaded, 0u);
  EXPECT_LT(loaded, 12u) << "the tiles out of view wait";
  // One early request for each animation loaded, so tiles out of view cause no work ahead of time
  // either.
  EXPECT_EQ(source.prefetched.size(), loaded) << "asked for together before the first is made";
  // The last of the twelve tiles, the farthest from the start of the list, so it is sure to be
  // among those that wait.
  CardProduct& last = Tile(PackPart::Back, 11);
  EXPECT_TRUE(last.PreviewPending());
  screen.backs->BringIntoView(last);
  Step(1);
  EXPECT_FALSE(last.PreviewPending());
  // The newest request is for pack 11's own animation, so it was the scrolling that caused it.
  EXPECT_EQ(source.animations.back(), Pack::BackAnimationPath(11));
  // Shown again, nothing is loaded anew.
  const std::size_t total = source.animations.size() + source.sprites.size();
  ui.ShowScreen(ui::ScreenNames::kMenu, ui::ShowCanvasMode::SingleAsync);
  Settle();
  OpenTab(PackPart::Back);
  // The tiles keep their pictures while the screen is hidden, so neither count may grow on the
  // second visit.
  EXPECT_EQ(source.animations.size() + source.sprites.size(), total + 0u);
  packs.SetResources(nullptr);
}

}  // namespace

namespace {

// An 8x8 square fading out over 2 s: 20 sampled frames, the first ten all different.
std::string FadingSquare() {
  // At 20 frames a second the 40 frames last 2 s, but the opacity already reaches 0 at frame 20.
  // The picture changes only during the first second, and the test's look after 0.3 s falls inside
  // it.
  return R"({"v":"5.7.4","fr":20,"ip":0,"op":40,"w":8,"h":8,"nm":"animation","ddd":0,"assets":[],)"
         R"("layers":[{"ddd":0,"ind":1,"ty":1,"nm":"red","sr":1,"ks":{)"
         R"("o":{"a":1,"k":[{"i":{"x":[1],"y":[1]},"o":{"x":[0],"y":[0]},"t":0,"s":[100]},{"t":20,"s":[0]}]},)"
         R"("r":{"a":0,"k":0},"p":{"a":0,"k":[4,4,0]},"a":{"a":0,"k":[4,4,0]},"s":{"a":0,"k":[100,100,100]}},)"
         R"("ao":0,"sw":8,"sh":8,"sc":"#ff0000","ip":0,"op":40,"st":0,"bm":0}]})";
}

// A source whose animations are rendered "elsewhere": not ready until the test says so.
class SlowAnimationSource : public economy::IPackResources {
 public:
  // Hands out the same picture for the same path, so the test can compare pointers to tell which
  // design's still back a tile shows.
  std::shared_ptr<engine::Sprite> LoadSprite(std::string_view path) override {
    auto& s = sprites[std::string(path)];
    if (!s) s = std::make_shared<engine::Sprite>();
    return s;
  }
  // Every path gets the one shared animation; the record of paths is what tells the tiles apart.
  std::shared_ptr<engine::VectorAnimation> LoadAnimation(std::string_view path) override {
    loaded.push_back(std::string(path));
    return animation;
  }
  void PrefetchAnimation(std::string_view path) override { prefetched.push_back(std::string(path)); }
  // One switch for all paths. While it is false a tile may ask as often as it likes but must not
  // call LoadAnimation.
  bool AnimationReady(std::string_view) override { return ready; }

  bool ready = false;
  std::shared_ptr<engine::VectorAnimation> animation = engine::VectorAnimation::FromJson(FadingSquare(), "square", nullptr);
  std::map<std::string, std::shared_ptr<engine::Sprite>> sprites;
  std::vector<std::string> loaded, prefetched;
};

// Opening the tab never waits for the animated backs: each tile shows its still back at
// once and starts playing the animation on the first frame after it is ready.
TEST_F(CardsFixture, BackTilesShowTheStillBackFirstAndPlayTheAnimationOnceReady) {
  SlowAnimationSource source;
  // FromJson can fail to read the text and leave this null; the comparison with the tile's
  // animation would then mean nothing.
  ASSERT_NE(source.animation, nullptr);
  packs.SetResources(&source);
  Build();
  OpenTab(PackPart::Back);
  // The still and animated parts belong to the display used on the backs tab; the cast to a
  // reference throws if the tile is of another kind.
  auto& tile = dynamic_cast<economy::CardBackDisplay&>(Tile(PackPart::Back, 0));
  ASSERT_FALSE(source.prefetched.empty());
  EXPECT_TRUE(source.loaded.empty()) << "nothing made on the main thread while rendering";
  // The waiting state in one place, checked right after opening and again ten steps later, so the
  // wait does not run out by itself.
  auto stillShown = [&] {
    EXPECT_TRUE(tile.AwaitingAnimation());
    EXPECT_TRUE(tile._still->gameObject().ActiveSelf());
    EXPECT_EQ(tile._still->sprite, source.sprites[Pack::BackSpritePath(0)]) << "the pack's own still back";
    EXPECT_FALSE(tile._animation->gameObject().ActiveSelf());
  };
  stillShown();
  Step(10);
  stillShown();

  source.ready = true;
  // One step is enough because a waiting tile asks the source again on every frame.
  Step(1);
  EXPECT_FALSE(tile.AwaitingAnimation());
  EXPECT_FALSE(tile._still->gameObject().ActiveSelf());
  EXPECT_TRUE(tile._animation->gameObject().ActiveSelf());
  EXPECT_EQ(tile._animation->Animation(), source.animation);
  EXPECT_TRUE(tile._animation->IsPlaying());
  // Taken before time passes; only a frame number that moves on proves that IsPlaying() is more
  // than a flag.
  const int first = tile._animation->CurrentFrame();
  Step(testsupport::FramesFor(0.3));
  EXPECT_NE(tile._animation->CurrentFrame(), first) << "playing, not stuck on its first frame";
  // Exactly one load for pack 0: the repeated asking while it waited must not have turned into
  // repeated loading.
  EXPECT_EQ(std::count(source.loaded.begin(), source.loaded.end(), Pack::BackAnimationPath(0)), 1);
  packs.SetResources(nullptr);
}

}  // namespace

namespace {

// Designs whose folders are not there yet (a browser mounts them after the start): the
// source answers for pictures as a mounted folder would, and records what was loaded.
class ArrivingSource : public economy::IPackResources {
 public:
  // Records the request before it answers, so asking for a picture that is not there yet leaves a
  // trace the test can find.
  std::shared_ptr<engine::Sprite> LoadSprite(std::string_view path) override {
    loaded.push_back(std::string(path));
    return Has(path) ? std::make_shared<engine::Sprite>() : nullptr;
  }
  std::shared_ptr<engine::VectorAnimation> LoadAnimation(std::string_view) override { return nullptr; }
  // A file is there unless its path starts with the folder of a missing pack; rfind with position
  // 0 looks for a match at the very start only.
  bool Has(std::string_view path) override {
    for (int id : missing)
      if (path.rfind(Pack::FolderPath(id), 0) == 0) return false;
    return true;
  }
  // The test empties this while the screen is open, which is how the files arrive.
  std::vector<int> missing;
  std::vector<std::string> loaded;
};

// A design on its way shows as loading on every tab and takes no tap, whatever it would
// have done (buy, choose, open the calendar); once its files are there the tab notices
// by itself, draws the preview and the tap works again. Designs already there are untouched.
TEST_F(CardsFixture, ADesignStillArrivingShowsLoadingTakesNoTapAndComesInByItself) {
  ArrivingSource source;
  source.missing = {1, 2, 9};  // free, for sale, from the calendar
  packs.SetResources(&source);
  // Enough for any design, so pack 2 is held back by its missing files and not by its price.
  store.SetInt("GOLD_KEY", 5000);
  Build();
  for (PackPart part : {PackPart::Front, PackPart::Back, PackPart::Background}) {
    SCOPED_TRACE(static_cast<int>(part));
    OpenTab(part);
    for (int id : source.missing) {
      CardProduct& tile = Tile(part, id);
      EXPECT_FALSE(tile.FilesPresent()) << id;
      // Fatal, because the next line goes through the pointer.
      ASSERT_NE(tile._loadingLabel, nullptr);
      EXPECT_TRUE(tile._loadingLabel->ActiveSelf()) << id;
      // The same answer for all three, though with its files there pack 1 would be chosen, pack 2
      // bought and pack 9 would open the calendar.
      EXPECT_EQ(tile.HandleButton(), Outcome::Loading) << id;
    }
    EXPECT_TRUE(Tile(part, 0).FilesPresent());
    EXPECT_FALSE(Tile(part, 0)._loadingLabel->ActiveSelf());
    EXPECT_EQ(Chosen(part), 0);
    EXPECT_FALSE(Unlocked(part, 2));
    EXPECT_FALSE(Up(ui::UILayer::Popups, ui::ScreenNames::kDailyRewards));
  }
  EXPECT_EQ(Gold::Instance().Amount(), 5000);
  EXPECT_TRUE(bought.empty());
  // Since failed requests are recorded too, this shows that the tiles ask whether the files are
  // there before they load anything.
  for (const std::string& path : source.loaded)
    for (int id : source.missing) EXPECT_NE(path.rfind(Pack::FolderPath(id), 0), 0u) << "nothing to draw yet: " << path;

  // The files arrive while the backgrounds tab is open.
  source.missing.clear();
  // Cleared so that the searches below can find only requests made after the files arrived.
  source.loaded.clear();
  // One polling period and a little more, so the open tab has looked at least once; no tap,
  // refresh or new display helps it.
  testsupport::StepSeconds(world, CardsProductView::kFilesPollSeconds + 0.1);
  CardProduct& two = Tile(PackPart::Background, 2);
  EXPECT_TRUE(two.FilesPresent());
  EXPECT_FALSE(two._loadingLabel->ActiveSelf());
  EXPECT_NE(std::find(source.loaded.begin(), source.loaded.end(), Pack::BackgroundSmallPath(2)), source.loaded.end())
      << "the preview is drawn again";
  // The tap that was refused as loading now goes through and buys the background for 450 of the
  // 5000 gold.
  EXPECT_EQ(two.HandleButton(), Outcome::Chosen);
  EXPECT_EQ(Chosen(PackPart::Background), 2);
  // A tab that was hidden meanwhile shows the designs as there when it opens again.
  screen.controller->HandleCardFaceButton();
  StepUntil([&] { return !screen.controller->WhileAnim(); });
  // The faces were hidden when the files came, so their previews must be asked for when the tab is
  // shown again.
  EXPECT_NE(std::find(source.loaded.begin(), source.loaded.end(), Pack::CardFrontPath(1, rules::CardColor::Hearts, 12)),
            source.loaded.end());
  EXPECT_TRUE(Tile(PackPart::Front, 1).FilesPresent());
  EXPECT_FALSE(Tile(PackPart::Front, 1)._loadingLabel->ActiveSelf());
  EXPECT_EQ(Tile(PackPart::Front, 1).HandleButton(), Outcome::Chosen);
  packs.SetResources(nullptr);
}

}  // namespace
