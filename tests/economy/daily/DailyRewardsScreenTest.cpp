// The "DailyRewards" popup on a stepped clock: what it shows at each point of the
// calendar, what a claim (once or doubled) grants, that a claim is booked once however
// the buttons are pressed, and that the popup closes itself three seconds after a claim.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "economy/cards/CardsScreen.h"
#include "economy/daily/DailyRewardsScreen.h"
#include "economy/gold/GoldDisplay.h"
#include "economy/packs/PackResources.h"
#include "settings/SettingsEnums.h"
#include "tests/economy/daily/DailyFixture.h"
#include "tests/support/LogSettingsGuard.h"
#include "tests/support/TestClock.h"
#include "ui/framework/ScreenNames.h"

namespace daily_test {
namespace {

using economy::DailyRewardDisplay;
using economy::DailyRewardsViewController;
using State = DailyRewardDisplay::State;

// One sprite per path, so a test can tell which pack's picture a tile shows.
class PathSprites final : public economy::IPackResources {
 public:
  // The sprite is made on the first request and handed out again afterwards. PathOf relies on
  // this, since it recognises a sprite by its pointer.
  std::shared_ptr<engine::Sprite> LoadSprite(std::string_view path) override {
    auto& s = sprites_[std::string(path)];
    if (!s) s = Icon(126, 180);
    return s;
  }
  std::shared_ptr<engine::VectorAnimation> LoadAnimation(std::string_view) override { return nullptr; }
  std::string PathOf(const std::shared_ptr<engine::Sprite>& sprite) const {
    for (const auto& [path, s] : sprites_)
      if (s == sprite) return path;
    // Also the answer for null or for a sprite made elsewhere, such as the gold icon, so a wrong
    // picture shows up as a readable mismatch.
    return "<none>";
  }

 private:
  std::map<std::string, std::shared_ptr<engine::Sprite>> sprites_;
};

class PopupFixture : public DailyFixture {
 protected:
  PopupFixture() {
    packs.SetResources(&pictures);
    Blank(ui::UILayer::Screens, ui::ScreenNames::kMenu);
    GoldPanel();
  }
  void Build(std::string csv = Csv(90)) {
    economy::DailyRewardsScreenOptions o;
    o.setup.manager = &Manager(std::move(csv));
    o.setup.packs = &packs;
    o.setup.gameSettings = &settings;
    // The ad does not end by itself: its success callback is kept until FinishAd runs it, which
    // lets a test act while the ad is still playing.
    o.setup.showRewarded = [this](std::function<void()> onSuccess) {
      ++adsAsked;
      pendingAd = std::move(onSuccess);
    };
    o.setup.logWatchedAd = [this](settings::AdType, const std::string& place) { watched.push_back(place); };
    popup = &economy::BuildDailyRewardsScreen(ui, world, o);
    popup->onDeckUnlocked = [this] { ++deckRefreshes; };
  }
  // The calendar at day index d, last claimed on a day before today (or today).
  void At(int d, bool claimedToday = false) {
    // Call it after Build, which gives the manager its store, and before Open, because an open
    // popup is not refreshed from here.
    store.SetInt(DailyRewardManager::DailyRewardDayKey, d);
    if (claimedToday) DailyRewardManager::Instance().SetLastDailyRewardClaimDate(clock.Now());
  }
  void Open() {
    ui.ShowPopup(ui::ScreenNames::kDailyRewards, ui::ShowCanvasMode::SingleSync);
    Settle();
    // A failed assertion in a helper returns from the helper only, so the calling test carries on.
    ASSERT_TRUE(PopupUp());
  }
  bool PopupUp() { return Up(ui::UILayer::Popups, ui::ScreenNames::kDailyRewards); }
  void GoldPanel() {
    engine::GameObject* obj = world.CreateObject("GoldLabel");
    goldText = &obj->AddComponent<engine::Text>("", 40.0f);
    obj->AddComponent<economy::GoldDisplay>().SetText(goldText);
  }
  void FinishAd() {
    // The callback is taken out and the slot cleared before it runs. One ad can then pay once at
    // most, and a new ad asked for from inside the callback would not be wiped.
    auto done = std::move(pendingAd);
    pendingAd = nullptr;
    if (done) done();
  }
  // Looks at the whole chain of parents, so a button inside a hidden container counts as hidden;
  // null counts as hidden too.
  static bool Shown(const engine::GameObject* o) { return o && o->ActiveInHierarchy(); }
  // Draws the row of tiles as one character each, so a case compares the whole block at once.
  // Hidden is tested first because a hidden tile's state does not matter.
  std::string States() const {
    std::string s;
    for (DailyRewardDisplay* t : popup->_rewardDisplays)
      s += !t->gameObject().ActiveSelf()            ? '-'
           : t->GetState() == State::Completed ? 'C'
           : t->GetState() == State::Current   ? '*'
                                               : '.';
    return s;
  }
  int Day() { return store.GetInt(DailyRewardManager::DailyRewardDayKey, 0); }

  PathSprites pictures;
  DailyRewardsViewController* popup = nullptr;
  engine::Text* goldText = nullptr;
  std::function<void()> pendingAd;
  int adsAsked = 0, deckRefreshes = 0;
  std::vector<std::string> watched;
};

// ---- what the popup shows -------------------------------------------------------------

struct FillCase {
  const char* label;
  int day;
  bool claimedToday;
  int firstDay;          // caption of the first tile
  const char* states;    // per tile: C completed, * current, . coming, - hidden
  int deckDay;           // the deck tile's caption
  State deckState;
  // The pack whose face and back the deck tile must show.
  int deckPack;
  bool claimButtons, claimx2, close;
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.label; }

class DailyFillTest : public PopupFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(DailyFillTest, ShowsTheBlockOfTheDayTheCyclesDeckAndTheButtonsThatApply) {
  const FillCase& c = GetParam();
  Build();
  At(c.day, c.claimedToday);
  Open();
  EXPECT_EQ(States(), c.states);
  EXPECT_EQ(popup->FirstDayShown() + 1, c.firstDay);
  DailyRewardManager& m = DailyRewardManager::Instance();
  for (std::size_t i = 0; i < popup->_rewardDisplays.size(); ++i) {
    DailyRewardDisplay* tile = popup->_rewardDisplays[i];
    // On the last block of a cycle the tenth tile is hidden, because that day belongs to the deck
    // tile; its row holds a pack number and not an amount.
    if (!tile->gameObject().ActiveSelf()) continue;
    // The caption counts from 1 and the table from 0. With a first day of 11, tile 3 is index 13,
    // which RowFor makes 1013 Hints and the tile labels Day 14.
    const int index = c.firstDay - 1 + static_cast<int>(i);
    const Row row = RowFor(index);
    for (engine::Text* t : tile->_dayTexts) EXPECT_EQ(t->GetText(), "Day " + std::to_string(index + 1));
    EXPECT_EQ(tile->_valueText->GetText(), std::to_string(row.Value));
    EXPECT_EQ(tile->_giftIcon->sprite, m.GetSpriteForType(row.Type)) << index;
  }
  economy::DailyRewardDeckDisplay* deck = popup->_rewardDeckDisplay;
  for (engine::Text* t : deck->_dayTexts) EXPECT_EQ(t->GetText(), "Day " + std::to_string(c.deckDay));
  EXPECT_EQ(deck->GetState(), c.deckState);
  const std::string pack = "cards/pack_" + std::to_string(c.deckPack) + "/";
  // A result of 0 from rfind with start 0 means the path begins with this text. The deck tile
  // takes its face from the pack's Hearts/12 picture.
  EXPECT_EQ(pictures.PathOf(deck->_giftIcon->sprite).rfind(pack + "cards/Hearts/12", 0), 0u)
      << pictures.PathOf(deck->_giftIcon->sprite);
  EXPECT_EQ(pictures.PathOf(deck->_back->sprite).rfind(pack + "back/", 0), 0u) << pictures.PathOf(deck->_back->sprite);
  EXPECT_EQ(Shown(popup->_buttonsContainer), c.claimButtons);
  EXPECT_EQ(Shown(popup->_claimx2Button), c.claimx2);
  EXPECT_EQ(Shown(popup->_closeButton), c.close);
  EXPECT_EQ(Shown(popup->_comeBackText), c.close);
}

// Tiles come in blocks of ten: index 12 shows days 11 to 20 and, once taken today, two completed
// tiles and no current one. The deck follows the cycle of 30, so index 30 already announces day 60
// with pack 3. A deck cannot be doubled, so its day has no second claim button. At 90 there are no
// rows left, and the popup falls back to the first block with nothing current and only the way
// out.
INSTANTIATE_TEST_SUITE_P(
    Table, DailyFillTest,
    ::testing::Values(FillCase{"FirstDay", 0, false, 1, "*.........", 30, State::Coming, 2, true, true, false},
                      FillCase{"TenthDay", 9, false, 1, "CCCCCCCCC*", 30, State::Coming, 2, true, true, false},
                      FillCase{"SecondBlock", 10, false, 11, "*.........", 30, State::Coming, 2, true, true, false},
                      FillCase{"TakenToday", 12, true, 11, "CC........", 30, State::Coming, 2, false, false, true},
                      FillCase{"DeckDay", 29, false, 21, "CCCCCCCCC-", 30, State::Current, 2, true, false, false},
                      FillCase{"SecondCycle", 30, false, 31, "*.........", 60, State::Coming, 3, true, true, false},
                      FillCase{"SecondDeckDay", 59, false, 51, "CCCCCCCCC-", 60, State::Current, 3, true, false, false},
                      FillCase{"AfterTheLastRow", 90, false, 1, "..........", 30, State::Coming, 2, false, false, true}),
    [](const auto& tp) { return std::string(tp.param.label); });

TEST_F(PopupFixture, ATileShowsItsStateByHeaderOpacityAndFrame) {
  Build();
  At(5);
  Open();
  struct Expect {
    int tile;
    bool complete, frame;
    float alpha;
  };
  // With the calendar at index 5, tile 4 is completed, 5 is current and 6 is still to come; only
  // the completed one is dimmed.
  for (const Expect& e : {Expect{4, true, false, 0.5f}, Expect{5, false, true, 1.0f}, Expect{6, false, false, 1.0f}}) {
    DailyRewardDisplay* t = popup->_rewardDisplays[static_cast<std::size_t>(e.tile)];
    EXPECT_EQ(t->_completeHeaderContent->ActiveSelf(), e.complete) << e.tile;
    EXPECT_EQ(t->_incompleteHeaderContent->ActiveSelf(), !e.complete) << e.tile;
    EXPECT_EQ(t->_currentFrame->ActiveSelf(), e.frame) << e.tile;
    EXPECT_FLOAT_EQ(t->_contentGroup->alpha, e.alpha) << e.tile;
    // The icon at its native size.
    EXPECT_EQ(t->_giftIcon->gameObject().rect().sizeDelta, t->_giftIcon->sprite->NativeSize()) << e.tile;
  }
}

TEST_F(PopupFixture, WithoutATableThePopupOffersNothing) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleEnabled(false);
  // The text parses but has one row, so the shape check refuses it and the manager has no table.
  Build("Day,Type,Value\n1,Gold,5\n");
  Open();
  EXPECT_EQ(States(), "----------");
  EXPECT_FALSE(Shown(popup->_buttonsContainer));
  EXPECT_TRUE(Shown(popup->_closeButton));
  // The buttons are hidden, so the handlers are called directly to show that they refuse by
  // themselves, without even asking for an ad.
  popup->HandleClaimButton();
  popup->HandleClaim2xButton();
  EXPECT_EQ(adsAsked, 0);
  EXPECT_EQ(Day(), 0);
}

// ---- what a claim grants ----------------------------------------------------------------

std::string CsvStarting(const std::vector<Row>& first) {
  // Writes the shortest table that is accepted, 30 rows. The given rows replace the first days and
  // must stay short of index 29, so that the Deck row naming pack 2 is kept.
  std::string text = "Day,Type,Value\n";
  for (int i = 0; i < 30; ++i) {
    const Row r = i < static_cast<int>(first.size()) ? first[static_cast<std::size_t>(i)] : RowFor(i);
    text += std::to_string(i + 1) + "," + DailyRewardManager::TypeName(r.Type) + "," + std::to_string(r.Value) + "\n";
  }
  return text;
}

// The gains are differences from the starting balances, already multiplied: a Hint row of 2
// claimed twice over is 4.
struct ClaimCase {
  const char* label;
  int day;  // 0 Gold 50, 1 Hint 2, 2 Undo 3, 29 the deck (pack 2)
  int multiplier;
  int gold, hints, undos;  // gained
  const char* text;
};
void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.label; }

class DailyClaimTest : public PopupFixture, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(DailyClaimTest, GrantsTheRowTimesTheMultiplierAnnouncesItAndBooksTheDay) {
  const ClaimCase& c = GetParam();
  Build(CsvStarting({{Type::Gold, 50}, {Type::Hint, 2}, {Type::Undo, 3}}));
  At(c.day);
  // Read before the popup opens, because a new player may already own some of these and the checks
  // are made on what was added.
  const int gold0 = economy::Gold::Instance().Amount(), hints0 = settings.HintsLeft(), undos0 = settings.UndoLeft();
  Open();
  ASSERT_EQ(goldText->GetText(), std::to_string(gold0));
  if (c.multiplier == 2) {
    popup->HandleClaim2xButton();
    // Several frames pass with the ad pending, which shows that the doubled claim books nothing
    // until the success callback arrives.
    Step(5);
    EXPECT_EQ(Day(), c.day) << "nothing before the ad has been watched";
    FinishAd();
    EXPECT_EQ(watched, std::vector<std::string>{"Claim 2x Daily Reward"});
  } else {
    popup->HandleClaimButton();
  }
  EXPECT_EQ(economy::Gold::Instance().Amount(), gold0 + c.gold);
  EXPECT_EQ(settings.HintsLeft(), hints0 + c.hints);
  EXPECT_EQ(settings.UndoLeft(), undos0 + c.undos);
  // A doubled claim still moves the calendar on by one day.
  EXPECT_EQ(Day(), c.day + 1);
  EXPECT_EQ(claimedDays, std::vector<int>{c.day});
  EXPECT_FALSE(Shown(popup->_buttonsContainer));

  // The announcement has one picture for gold, hints and undos, and two for a deck, its face and
  // its back; the unused kind must be hidden.
  economy::DailyRewardDetails* d = popup->_dailyRewardDetails;
  EXPECT_TRUE(d->ContentVisible());
  EXPECT_EQ(d->_text->GetText(), c.text);
  const bool deck = c.day == 29;
  EXPECT_EQ(Shown(&d->_singleRewardImage->gameObject()), !deck);
  EXPECT_EQ(Shown(&d->_doubleRewardImageFace->gameObject()), deck);
  EXPECT_EQ(Shown(&d->_doubleRewardImageBack->gameObject()), deck);
  if (deck) {
    // One deck unlocks three things, face, back and background, and each is saved under its own
    // key, so the unlock outlasts this session.
    for (const char* key : {"CardFaceKey2", "CardBackKey2", "BackgroundKey2"}) EXPECT_EQ(store.GetInt(key, 0), 1) << key;
    EXPECT_TRUE(packs.IsCardFaceUnlocked(2) && packs.IsCardBackUnlocked(2) && packs.IsBackgroundUnlocked(2));
    EXPECT_EQ(pictures.PathOf(d->_doubleRewardImageFace->sprite), "cards/pack_2/cards/Hearts/12");
    // The unlock callback is what lets another screen redraw its tiles; it must fire once for a
    // deck and not at all for other rewards.
    EXPECT_EQ(deckRefreshes, 1);
  } else {
    EXPECT_EQ(store.GetInt("CardFaceKey2", 0), 0);
    EXPECT_EQ(deckRefreshes, 0);
    const engine::Vec2 native = d->_singleRewardImage->sprite->NativeSize();
    // The announcement shows the icon at three times its native size.
    EXPECT_EQ(d->_singleRewardImage->gameObject().rect().sizeDelta, native * 3.0f);
  }

  // Gold counts up from the old balance after 0.3 s.
  testsupport::StepSeconds(world, 0.25);
  EXPECT_EQ(goldText->GetText(), std::to_string(gold0));
  testsupport::StepSeconds(world, 0.3 + economy::GoldDisplay::kCountSeconds);
  EXPECT_EQ(goldText->GetText(), std::to_string(gold0 + c.gold));
}

// The deck has no doubled case, since its day offers no such button.
INSTANTIATE_TEST_SUITE_P(Table, DailyClaimTest,
                         ::testing::Values(ClaimCase{"Gold", 0, 1, 50, 0, 0, "Gold +50"},
                                           ClaimCase{"GoldDoubled", 0, 2, 100, 0, 0, "Gold +100"},
                                           ClaimCase{"Hint", 1, 1, 0, 2, 0, "Hints +2"},
                                           ClaimCase{"HintDoubled", 1, 2, 0, 4, 0, "Hints +4"},
                                           ClaimCase{"UndoDoubled", 2, 2, 0, 0, 6, "Undos +6"},
                                           ClaimCase{"Deck", 29, 1, 0, 0, 0, "New card design!"}),
                         [](const auto& tp) { return std::string(tp.param.label); });

// ---- one claim a day, however the buttons are pressed --------------------------------------

TEST_F(PopupFixture, ASecondTapBeforeThePopupClosesFindsNoButton) {
  Build();
  Open();
  engine::GameObject* claim = popup->_claimButton;
  // Taken before the first tap, because that tap hides the button and the second must land on the
  // same spot.
  const engine::Vec2 at = claim->WorldPosition();
  Tap(*claim);
  EXPECT_EQ(Day(), 1);
  // The popup must still be open here, or the second tap would prove nothing.
  ASSERT_TRUE(PopupUp());
  TapAt(at);
  EXPECT_EQ(Day(), 1);
  EXPECT_EQ(claimedDays, std::vector<int>{0});
}

TEST_F(PopupFixture, HandlersCheckAgainSoAClaimDuringTheAdMakesTheAdPayNothing) {
  Build();
  Open();
  const int gold0 = economy::Gold::Instance().Amount();
  // The ad is asked for first and left pending while the plain claim books the day. The second
  // claim, the late ad and the second request each find today's reward gone. The balance grows by
  // 1000 once, and a single ad was asked for.
  popup->HandleClaim2xButton();
  popup->HandleClaimButton();
  popup->HandleClaimButton();
  FinishAd();
  popup->HandleClaim2xButton();
  EXPECT_EQ(Day(), 1);
  EXPECT_EQ(economy::Gold::Instance().Amount(), gold0 + RowFor(0).Value);
  EXPECT_EQ(adsAsked, 1);
}

TEST_F(PopupFixture, AFailedAdGrantsNothingAndTheRewardStaysOnOffer) {
  Build();
  Open();
  const int gold0 = economy::Gold::Instance().Amount();
  popup->HandleClaim2xButton();
  pendingAd = nullptr;  // the ad ended without a reward: the success never comes
  // Longer than the three seconds after a claim, so a closing timer started by the request alone
  // would have shut the popup by now.
  testsupport::StepSeconds(world, 4);
  EXPECT_EQ(Day(), 0);
  EXPECT_EQ(economy::Gold::Instance().Amount(), gold0);
  EXPECT_TRUE(watched.empty());
  EXPECT_TRUE(PopupUp());
  EXPECT_TRUE(Shown(popup->_claimButton));
  EXPECT_TRUE(Shown(popup->_claimx2Button));
  // The failed ad must leave no lock behind: the plain claim still works.
  Tap(*popup->_claimButton);
  EXPECT_EQ(Day(), 1);
}

// ---- closing ----------------------------------------------------------------------------

TEST_F(PopupFixture, ThePopupClosesItselfThreeSecondsAfterEachClaimOfTheRun) {
  Build();
  // The second round opens the same popup again on the next day, so an announcement or timer left
  // from the first would show up.
  for (int claim = 0; claim < 2; ++claim) {
    Today(2027, 1, 1 + claim);
    Open();
    EXPECT_FALSE(popup->_dailyRewardDetails->ContentVisible()) << "the panel waits hidden";
    EXPECT_FALSE(Shown(popup->_closeButton)) << "no way out but the claim";
    popup->HandleClaimButton();
    testsupport::StepSeconds(world, 2.9);
    EXPECT_TRUE(PopupUp()) << claim;
    // Brings the total to 3.05 s, just past the closing time; 2.9 s was just short of it.
    testsupport::StepSeconds(world, 0.15);
    Settle();
    EXPECT_FALSE(PopupUp()) << claim;
  }
  EXPECT_EQ(Day(), 2);
}

TEST_F(PopupFixture, WithNothingToClaimTheCloseButtonAndCancelCloseItButNotWhileARewardWaits) {
  Build();
  Open();
  // Cancel is ignored while a reward waits, and the first selected button is then the claim, so a
  // gamepad or keyboard player lands on the one way forward.
  popup->OnBack();
  Settle();
  EXPECT_TRUE(PopupUp()) << "cancel does not skip a waiting reward";
  EXPECT_EQ(popup->FirstSelected(), popup->_claimButton);

  // The calendar is changed behind the open popup, so it is hidden and opened again to read the
  // new state.
  At(3, true);
  ui.HidePopups();
  Settle();
  Open();
  EXPECT_EQ(popup->FirstSelected(), popup->_closeButton);
  popup->OnBack();
  Settle();
  EXPECT_FALSE(PopupUp());
  // Opened once more so that the button is tried as well as cancel.
  Open();
  Tap(*popup->_closeButton);
  Settle();
  EXPECT_FALSE(PopupUp());
}

// From the "Cards" screen: a locked calendar design opens the calendar; claimed on its
// day, the design is unlocked on the open tab at once, and the tiles' day captions
// follow the calendar's deck sequence.
TEST_F(PopupFixture, ADesignClaimedOverTheCardsScreenIsUnlockedOnItsOpenTab) {
  Build();
  economy::CardsScreenOptions o;
  // Copied from the manager, so the table must be loaded first, which Build has done. The place in
  // the sequence gives the caption: pack 3 is second and reads Day 60.
  o.deckSequence = DailyRewardManager::Instance().DecksSequence();
  o.setup.packsManager = &packs;
  o.setup.gameSettings = &settings;
  economy::CardsScreen cards = economy::BuildCardsScreen(ui, world, o);
  // Replaces the counter set by Build. It refers to the local cards, so the popup must not report
  // an unlock after this test has ended.
  popup->onDeckUnlocked = [&] { cards.controller->Refresh(); };
  At(29);
  ui.ShowScreen(ui::ScreenNames::kCards, ui::ShowCanvasMode::SingleAsync);
  Settle();
  // The screen's opening animation must be over before a tile is pressed.
  StepUntil([&] { return !cards.controller->WhileAnim(); });
  // Finds a tile by its pack number, as tiles are stored by position. The pack must be on this
  // tab, because a number that is not found would index past the end.
  auto tile = [&](int pack) -> economy::CardProduct& {
    const auto& ids = cards.faces->ProductsIndexes();
    return *cards.faces->Products()[static_cast<std::size_t>(std::find(ids.begin(), ids.end(), pack) - ids.begin())];
  };
  EXPECT_EQ(tile(3)._otherText->GetText(), "Day 60");
  EXPECT_EQ(tile(4)._otherText->GetText(), "Day 90");
  ASSERT_FALSE(tile(2).Unlocked());
  EXPECT_EQ(tile(2).HandleButton(), economy::CardProduct::Outcome::DailyRewards);
  Settle();
  ASSERT_TRUE(PopupUp());
  popup->HandleClaimButton();
  // Checked with no frame in between: the tile is unlocked by the callback inside the claim
  // itself, while the popup is still covering the screen.
  EXPECT_TRUE(tile(2).Unlocked());
  EXPECT_FALSE(tile(3).Unlocked());
  testsupport::StepSeconds(world, 3.5);
  Settle();
  EXPECT_FALSE(PopupUp());
  // Closing the popup must leave the player on the Cards screen and not send them back to the
  // menu.
  EXPECT_TRUE(Up(ui::UILayer::Screens, ui::ScreenNames::kCards));
}

}  // namespace
}  // namespace daily_test
