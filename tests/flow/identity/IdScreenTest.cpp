// The identity screen and the small identity displays, driven by taps and typing through
// the real event system over a small country list.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/input/InputEvents.h"
#include "flow/identity/IdViewController.h"
#include "flow/identity/IdentityDisplays.h"
#include "flow/leaderboard/RankingDisplays.h"
#include "tests/flow/leaderboard/LeaderboardFixture.h"

namespace idtest {
namespace {
namespace names = ui::ScreenNames;
using ui::UILayer;

// Holds the identity screen over three countries, CZ, FR and JP, with no country chosen and no
// name stored at the start. Its helpers go through the popup layer and the event system as a
// player would.
class IdFixture : public screens_test::ScreensFixture {
 protected:
  IdFixture() {
    // The settings are a member of the fixture, so the shared_ptr handed to the world has a
    // deleter that does nothing.
    world.Register(std::shared_ptr<settings::GameSettings>(&settings, [](auto*) {}));
    boardtest::InitLeagues(store);
    id = &flow::BuildIdScreen(ui, world, {&ui, &settings, nullptr});
  }
  // Looked up on each call because the manager is a singleton that every fixture fills anew.
  flow::PeopleManager& People() { return flow::LeaderboardManager::Instance().GetPeopleManager(); }
  // Shown as the first versus shows it, with an action that counts.
  void OpenForFirstBattle() {
    ASSERT_NE(ui.ShowExtraPopup<flow::IdViewController>(names::kId), nullptr);
    id->Init(false);
    // Set last, since showing the screen again drops the action of an earlier visit.
    id->OnPlayClickAction = [this] { ++plays; };
    Settle();
  }
  void OpenFromSettings() {
    ASSERT_NE(ui.ShowExtraPopup<flow::IdViewController>(names::kId), nullptr);
    id->Init(true);
    Settle();
  }
  void Close() {
    ui.HideExtraPopups();
    // Hiding takes some frames, so the steps go on until the popup's object is really inactive.
    ASSERT_TRUE(StepUntil([&] { return !id->gameObject().ActiveSelf(); }));
  }
  engine::GameObject& Field() { return Find("Id/Panel/NameField"); }
  engine::GameObject& PlayButton() { return Find("Id/Panel/PlayGroup/PlayButton"); }
  engine::GameObject& Flag(int i) { return Find("Id/Panel/Countries/Flag" + std::to_string(i) + "Button"); }
  // Replaces the whole name: the tap gives the field focus, SelectAll makes the new text overwrite
  // the old, and Return ends the editing, which is what stores the name.
  void TypeName(const std::string& text) {
    Tap(Field());
    ASSERT_TRUE(id->_nameInputField->IsFocused());
    id->_nameInputField->SelectAll();
    es->OnText({text});
    engine::KeyEvent e;
    e.key = engine::Key::Return;
    es->OnKey(e);
    Step();
  }
  // A canvas group takes a click only with both flags set, so a button that is merely invisible
  // does not pass for a disabled one.
  bool PlayTakesClicks() const { return id->_playButton->interactable && id->_playButton->blocksRaycasts; }

  engine::MemorySettingsStore store;
  // Declared after the store because it is constructed from it.
  settings::GameSettings settings{store};
  flow::IdViewController* id = nullptr;
  int plays = 0;
};

// ---- The name ----------------------------------------------------------------------------

struct BlankCase {
  const char* label;
  const char* text;
};
void PrintTo(const BlankCase& c, std::ostream* os) { *os << c.label; }
// IdFixture is not a parameterized fixture itself, so the parameter comes in through the interface
// class.
class BlankName : public IdFixture, public ::testing::WithParamInterface<BlankCase> {};

TEST_P(BlankName, IsRefusedWithAPunchAndNothingElse) {
  // With a country chosen the play button is usable, which leaves the blank name as the one reason
  // for the refusal.
  People().SetYourId(0);
  OpenForFirstBattle();
  id->_nameInputField->SetText(GetParam().text);
  Tap(PlayButton());
  EXPECT_EQ(plays, 0);
  EXPECT_TRUE(Up(UILayer::ExtraPopups, names::kId));
  // The punch runs, then leaves the field at its size.
  id->HandlePlayButton();
  Step();
  // The first frame must find the scale tween running; thirty more let it end, and the size must
  // then be exactly one again, or repeated refusals would leave the field distorted.
  EXPECT_TRUE(world.Tweens().IsTweening(&Field().rect(), engine::TweenProperty::Scale));
  Step(30);
  EXPECT_EQ(Field().rect().localScale, (engine::Vec2{1, 1}));
  EXPECT_EQ(plays, 0);

  // From the settings a blank name keeps the popup open too.
  Close();
  OpenFromSettings();
  id->_nameInputField->SetText(GetParam().text);
  Tap(PlayButton());
  // Gives a closing that was wrongly started the time to finish; without it the check below could
  // pass while the popup was still on its way out.
  Step();
  Settle();
  EXPECT_TRUE(id->gameObject().ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Names, BlankName,
                         ::testing::Values(BlankCase{"Empty", ""}, BlankCase{"Spaces", "   "},
                                           BlankCase{"TabsAndSpaces", " \t  "}));

TEST_F(IdFixture, NameIsStoredTrimmedWhenEditingEndsAndWhenTheScreenCloses) {
  OpenFromSettings();
  TypeName("  Zed Bo  ");
  EXPECT_EQ(settings.PlayerNickname(), "Zed Bo");
  // Setting the text without notifying skips the editing events, so the trimmed name can reach the
  // settings only through the closing of the screen.
  id->_nameInputField->SetTextWithoutNotify("   Ann ");
  Close();
  EXPECT_EQ(settings.PlayerNickname(), "Ann");
  OpenFromSettings();
  EXPECT_EQ(id->_nameInputField->GetText(), "Ann");
}

TEST_F(IdFixture, KeysPassOverTheNameUntilSubmitStartsTheTyping) {
  OpenFromSettings();
  auto key = [&](engine::Key k) {
    engine::KeyEvent e;
    e.key = k;
    es->OnKey(e);
    Step(2);
  };
  // Selecting the field does not focus it for typing. Otherwise a player moving with keys or a pad
  // would be caught in the field, and Down could not leave it.
  es->SetSelectedGameObject(&Field());
  EXPECT_FALSE(id->_nameInputField->IsFocused());
  key(engine::Key::Down);
  EXPECT_NE(es->CurrentSelectedGameObject(), &Field());
  es->SetSelectedGameObject(&Field());
  key(engine::Key::Return);
  ASSERT_TRUE(id->_nameInputField->IsFocused());
  es->OnText({"Kim"});
  key(engine::Key::Down);  // ends the typing and moves on at once
  EXPECT_FALSE(id->_nameInputField->IsFocused());
  EXPECT_NE(es->CurrentSelectedGameObject(), &Field());
  EXPECT_EQ(settings.PlayerNickname(), "Kim");
}

TEST_F(IdFixture, ConfirmFromTheSettingsClosesWithTheName) {
  OpenFromSettings();
  EXPECT_TRUE(id->_confirmButtonContent->ActiveSelf());
  EXPECT_FALSE(id->_playButtonContent->ActiveSelf());
  // No country has been chosen here, yet the button works: the choice is demanded before a first
  // battle but not from the settings.
  EXPECT_TRUE(PlayTakesClicks());
  TypeName("Zed");
  Tap(PlayButton());
  Step();
  Settle();
  EXPECT_FALSE(id->gameObject().ActiveSelf());
  EXPECT_EQ(plays, 0);
  EXPECT_EQ(settings.PlayerNickname(), "Zed");
}

// A player without a keyboard cannot type, so the button must both fill the field and store the
// name at once; with a country set, play then goes through.
TEST_F(IdFixture, RandomNameGivesAPadPlayerANameToPlayWith) {
  People().SetYourId(1);
  OpenForFirstBattle();
  Tap(Find("Id/Panel/RandomNameButton"));
  const std::string name = settings.PlayerNickname();
  EXPECT_FALSE(name.empty());
  EXPECT_EQ(id->_nameInputField->GetText(), name);
  Tap(PlayButton());
  EXPECT_EQ(plays, 1);
}

// Not built on IdFixture, because the name has to be in the settings before the screen is
// constructed.
class StoredName : public screens_test::ScreensFixture {
 protected:
  StoredName() {
    settings.SetPlayerNickname("Kim");
    world.Register(std::shared_ptr<settings::GameSettings>(&settings, [](auto*) {}));
    boardtest::InitLeagues(store);
    flow::BuildIdScreen(ui, world, {&ui, &settings, nullptr});
  }
  engine::MemorySettingsStore store;
  settings::GameSettings settings{store};
};

TEST_F(StoredName, BuildingTheScreenKeepsIt) {
  // The new screen's field begins without the player's typing, so a few frames are run to see that
  // no start-up step writes an empty name over the stored one.
  Step(5);
  EXPECT_EQ(settings.PlayerNickname(), "Kim");
}

// ---- The country -------------------------------------------------------------------------

TEST_F(IdFixture, PlayStaysHiddenUntilACountryIsChosenOnTheFirstBattle) {
  OpenForFirstBattle();
  EXPECT_TRUE(id->_playButtonContent->ActiveSelf());
  EXPECT_FALSE(id->PlayButtonVisible());
  EXPECT_FLOAT_EQ(id->_playButton->alpha, 0);
  EXPECT_FALSE(PlayTakesClicks());
  for (flow::IdButton* b : id->_buttons) EXPECT_FALSE(b->FrameShown());
  // The name is valid, so the missing country alone must stop the tap that follows.
  id->_nameInputField->SetText("Zed");
  Tap(PlayButton());
  EXPECT_EQ(plays, 0);

  Tap(Flag(2));
  EXPECT_TRUE(id->_buttons[2]->FrameShown());
  // Clicks are accepted as soon as the flag is chosen, while full opacity is checked after the
  // thirty frames of the fade.
  EXPECT_TRUE(PlayTakesClicks());
  Step(30);
  EXPECT_FLOAT_EQ(id->_playButton->alpha, 1);
  Tap(PlayButton());
  EXPECT_EQ(plays, 1);
}

TEST_F(IdFixture, ChosenCountryIsStoredAndFramedWhenTheScreenComesBack) {
  OpenForFirstBattle();
  Tap(Flag(0));
  Tap(Flag(1));
  EXPECT_FALSE(id->_buttons[0]->FrameShown());
  EXPECT_TRUE(id->_buttons[1]->FrameShown());
  // The default of -1 keeps a missing key from passing for a choice. The flag's index is the
  // stored value and also the player's country id.
  EXPECT_EQ(store.GetInt("country_index", -1), 1);
  Close();
  // A later run reads the same choice.
  flow::PeopleManager again(boardtest::SmallPeople(), &store);
  EXPECT_EQ(again.GetYourId(), 1);

  OpenForFirstBattle();
  EXPECT_TRUE(id->_buttons[1]->FrameShown());
  EXPECT_TRUE(id->PlayButtonVisible());
  EXPECT_FLOAT_EQ(id->_playButton->alpha, 1);
}

TEST_F(IdFixture, PlayActionIsForgottenWhenTheScreenIsShownAgain) {
  // Country and name are both valid in this test, so a count of zero can only mean that the old
  // action is gone.
  People().SetYourId(0);
  OpenForFirstBattle();
  Close();
  ASSERT_NE(ui.ShowExtraPopup<flow::IdViewController>(names::kId), nullptr);
  id->Init(false);
  Settle();
  id->_nameInputField->SetText("Zed");
  Tap(PlayButton());
  EXPECT_EQ(plays, 0);
  // The action is replaced rather than emptied, so the play button still has something to call.
  ASSERT_TRUE(id->OnPlayClickAction);
}

TEST_F(IdFixture, RankPanelOpensTheScreenAsFromTheSettings) {
  ui::UICanvas& screen = Blank(UILayer::Screens, names::kMenu);
  // The ranking view is attached to a blank menu canvas, so that the tap travels through a screen
  // that is really shown.
  screen.AddAttachedCanvas(flow::EnsureRankingView(ui, world));
  ui.ShowScreen(names::kMenu);
  Settle();
  Tap(Find("RankingView/Ranking"));
  Settle();
  EXPECT_TRUE(Up(UILayer::ExtraPopups, names::kId));
  EXPECT_TRUE(id->FromSettings());
  EXPECT_TRUE(id->_confirmButtonContent->ActiveSelf());
}

// ---- The displays ------------------------------------------------------------------------

TEST_F(IdFixture, FlagShowsTheLastCountryUntilOneIsChosenAndFollowsTheChoice) {
  engine::GameObject* obj = world.CreateObject("Flag");
  obj->AddComponent<engine::Image>().raycastTarget = false;
  auto& flag = obj->AddComponent<flow::IdDisplay>();
  Step();
  // With nothing chosen the display falls back to the last entry of the list CZ, FR, JP.
  EXPECT_EQ(flag.ShownSprite(), "leagues/flags/JP");
  OpenFromSettings();
  Tap(Flag(1));
  EXPECT_EQ(flag.ShownSprite(), "leagues/flags/JP");  // until the screen goes
  Close();
  // Index 1 is FR; the display takes up the choice once the identity screen has closed.
  EXPECT_EQ(flag.ShownSprite(), "leagues/flags/FR");
}

TEST_F(IdFixture, NicknameFallsBackToTheLocalizedYourNameAndReloadsEverywhere) {
  auto make = [&](const char* name) {
    engine::GameObject* obj = world.CreateObject(name);
    auto& t = obj->AddComponent<engine::Text>("", 30.0f);
    obj->AddComponent<flow::NicknameDisplay>();
    return &t;
  };
  engine::Text* a = make("A");
  engine::Text* b = make("B");
  Step();
  EXPECT_EQ(a->GetText(), "YOUR NAME");
  settings.SetPlayerNickname("Zed");
  flow::NicknameDisplay::ReloadAll();
  EXPECT_EQ(a->GetText(), "Zed");
  EXPECT_EQ(b->GetText(), "Zed");
  // A destroyed display leaves the registry.
  world.DestroyImmediate(&b->gameObject());
  EXPECT_EQ(flow::NicknameDisplay::Instances().size(), 1u);
  // Runs once more over the registry, which must no longer hold the destroyed display.
  flow::NicknameDisplay::ReloadAll();
}

struct MarqueeCase {
  const char* label;
  const char* nickname;
  bool scrolls;
};
void PrintTo(const MarqueeCase& c, std::ostream* os) { *os << c.label; }
class Marquee : public IdFixture, public ::testing::WithParamInterface<MarqueeCase> {};

TEST_P(Marquee, ScrollsOnlyWhenWiderThanItsPlace) {
  const MarqueeCase& c = GetParam();
  settings.SetPlayerNickname(c.nickname);
  engine::GameObject* clip = world.CreateObject("Clip");
  clip->rect().sizeDelta = {240, 44};
  // Kept inactive while it is put together, because the marquee's texts and fitters are filled in
  // after the component is added.
  clip->SetActive(false);
  auto& marquee = clip->AddComponent<flow::ScrollingNickname>();
  // Takes the marquee's pointers by reference and fills them in. Without wrapping and with the
  // preferred width, each copy's rectangle becomes as wide as its text, the width the marquee
  // measures.
  auto copy = [&](const char* name, engine::Text*& text, engine::ContentSizeFitter*& fitter) {
    engine::GameObject* o = clip->CreateChild(name);
    text = &o->AddComponent<engine::Text>("", 36.0f);
    text->wrap = false;
    fitter = &o->AddComponent<engine::ContentSizeFitter>();
    fitter->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    o->AddComponent<flow::NicknameDisplay>();
  };
  copy("First", marquee._first, marquee._firstFitter);
  copy("Second", marquee._second, marquee._secondFitter);
  clip->SetActive(true);
  Step(2);
  EXPECT_EQ(marquee.IsScrolling(), c.scrolls);
  const float w = marquee._first->rect().sizeDelta.x;
  // Ties the scrolling to the measured width, so a change of font that moves a sample name across
  // the limit is reported with the width it got.
  EXPECT_EQ(w >= marquee._minSizeX, c.scrolls) << w;
  if (!c.scrolls) return;
  // The second copy waits one and a half widths along: for a text 400 wide it starts at 600,
  // leaving a gap of 200 behind the first.
  EXPECT_FLOAT_EQ(marquee._secondPositionZero.x, 1.5f * w);
  const float x0 = marquee._first->rect().anchoredPosition.x;
  Step(15);
  EXPECT_LT(marquee._first->rect().anchoredPosition.x, x0);
  // A shorter name stops it at once.
  settings.SetPlayerNickname("Al");
  Step(2);
  EXPECT_FALSE(marquee.IsScrolling());
  // Stopping also puts the text back at its origin, or a short name would stay wherever the
  // scrolling had left it.
  EXPECT_EQ(marquee._first->rect().anchoredPosition, (engine::Vec2{0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Names, Marquee,
                         ::testing::Values(MarqueeCase{"Short", "Al", false},
                                           MarqueeCase{"Long", "Maximiliana Wolkenstein", true}));

}  // namespace
}  // namespace idtest
