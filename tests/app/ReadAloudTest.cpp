// Reading aloud in the booted game, frame-stepped: what the recording sink hears as the
// focus moves over the screens and the board, and as cards are played by keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "app/Game.h"
#include "economy/daily/DailyRewardManager.h"
#include "engine/input/InputActions.h"
#include "engine/l10n/LocalizationService.h"
#include "engine/platform/Application.h"
#include "engine/platform/Speech.h"
#include "engine/ui/EventSystem.h"
#include "flow/speech/ReadAloud.h"
#include "flow/states/GameStates.h"
#include "flow/states/SingleplayerGameplayState.h"
#include "rules/model/BoardBuilder.h"
#include "settings/GameSettings.h"
#include "table/CardDisplay.h"
#include "table/Deal.h"
#include "table/ExtraCards.h"
#include "table/Pot.h"
#include "table/navigation/DealObjectNav.h"
#include "tests/support/TestEnvironment.h"
#include "ui/framework/UIController.h"
#include "ui/localization/Localization.h"

namespace {

using rules::CardColor;
using rules::model::BoardBuilder;

// The date, seed and language are pinned so the spoken texts can be compared word for word. With
// record set the game speaks into a RecordingSpeech that also writes speech.txt; without it the
// world holds a NullSpeech, which the silent test relies on.
app::GameOptions Options(const std::filesystem::path& dir, bool record) {
  app::GameOptions o;
  o.date = "2027-03-10 12:00:00";
  o.headless = true;
  o.audio = false;
  o.dataDir = dir / "data";
  std::filesystem::create_directories(o.dataDir);
  if (record) o.speechLog = dir / "speech.txt";
  o.seed = 5;
  o.language = "English";
  return o;
}

// Boots one game per test suite and lets the tests of that suite share it, since a boot is too
// slow to repeat for each. The derived suites for focus and board inherit the set-up and so boot a
// game of their own in turn. Tests must therefore put back what they change in the settings; SetUp
// resets just the language and the record.
class ReadAloudGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The last argument 0 keeps an audio driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    dir_ = std::make_unique<testsupport::TempDir>();
    game_ = std::make_unique<app::Game>(Options(dir_->Path(), true));
    ASSERT_TRUE(game_->Boot());
    auto& daily = economy::DailyRewardManager::Instance();
    // Done between the boot and the first stepped frames, so the menu comes up on a day whose
    // reward is already taken.
    daily.SetLastDailyRewardClaimDate(daily.Today());
    game_->App().StepFrames(90);
  }
  static void TearDownTestSuite() {
    // The game goes first, because its data and the speech record lie in the folder.
    game_.reset();
    dir_.reset();
  }
  void SetUp() override {
    // A test may leave the game in another language. The record is cleared after the switch, so
    // nothing said because of it reaches the test.
    SetLanguage("English");
    Sink().Clear();
  }

  // The cast succeeds only in a game booted with a speech record. The check is an EXPECT because
  // gtest's ASSERT cannot be used in a function that returns a value.
  static engine::RecordingSpeech& Sink() {
    auto* s = dynamic_cast<engine::RecordingSpeech*>(game_->World().Resolve<engine::ISpeech>());
    EXPECT_NE(s, nullptr);
    return *s;
  }
  static engine::EventSystem& Events() { return *engine::EventSystem::ForWorld(game_->World()); }
  // Steps until the screens stop moving, but at most 600 frames, so a transition that never ends
  // shows as a failed check and not as a hang.
  static void Settle() {
    for (int i = 0; i < 600 && game_->UI().IsTransitioning(); ++i) game_->App().StepFrames(1);
    game_->App().StepFrames(2);
  }
  // Taps a key by its engine name and steps two frames for the game to act on it. An unknown name
  // fails the test but leaves just this helper; the caller goes on.
  static void Press(const std::string& key) {
    auto k = engine::KeyFromName(key);
    ASSERT_TRUE(k) << key;
    game_->App().TapKey(*k);
    game_->App().StepFrames(2);
  }
  static void SetLanguage(const std::string& name) {
    ui::Localization::Instance().Service().SetCurrentLanguage(name);
  }
  // The newest utterance, or an empty string when nothing was said, so a comparison fails plainly
  // instead of reading past an empty list.
  static std::string Last() {
    const auto& u = Sink().Utterances();
    return u.empty() ? std::string() : u.back().text;
  }
  // Each utterance ends in a line break. A search text ending in one thus also checks that the
  // utterance stops there, as in "no pile takes it".
  static std::string All() {
    std::string s;
    for (const auto& t : Sink().Texts()) s += t + "\n";
    return s;
  }
  // Into a single-player deal laid out as given, the player on keys.
  static table::Deal& Board(const BoardBuilder& layout) {
    ui::UIController& ui = game_->UI();
    // Hides the canvases from the Screens layer upward, so that no menu or popup left by an
    // earlier test holds the focus or lies over the table.
    for (int l = static_cast<int>(ui::UILayer::Screens); l < ui::kLayerCount; ++l)
      ui.HideLayer(static_cast<ui::UILayer>(l));
    // A table that is still up from an earlier test is used again; the state is switched only when
    // there is none.
    if (!table::Deal::LiveIn(game_->World())) game_->States().SwitchState(flow::SingleplayerGameplayState::kName);
    // The dealing has to be over before the layout is replaced, or the cards still on their way
    // would get mixed up with it.
    for (int i = 0; i < 600; ++i) {
      table::Deal* d = table::Deal::LiveIn(game_->World());
      if (d && !d->IsDealing()) break;
      game_->App().StepFrames(1);
    }
    table::Deal* deal = table::Deal::LiveIn(game_->World());
    EXPECT_NE(deal, nullptr);
    EXPECT_TRUE(deal->LoadBoard(layout));
    game_->App().StepFrames(30);
    // Key navigation is on before the record is cleared, so the test starts from an empty record
    // with the player already on keys.
    Events().SetNavigatingByKeys(true);
    Sink().Clear();
    return *deal;
  }
  // Finds a card by its plain handle, whichever way up it lies: a card laid out as "#9D" is asked
  // for as "9D".
  static table::CardDisplay& CardOf(table::Deal& deal, const char* name) {
    table::CardDisplay* c = deal.Card(BoardBuilder::Find(deal.Board(), name));
    EXPECT_NE(c, nullptr) << name;
    return *c;
  }
  // Moves the selection to the handle that belongs to a card or pile, as arriving by keys would,
  // then steps one frame so the reader notices the change.
  static void Focus(engine::GameObject& handleOwner) {
    table::DealObjectNav* nav = table::DealObjectNav::Find(&handleOwner);
    ASSERT_NE(nav, nullptr) << handleOwner.Name();
    Events().SetSelectedGameObject(&nav->gameObject());
    game_->App().StepFrames(1);
  }

  static std::unique_ptr<testsupport::TempDir> dir_;
  static std::unique_ptr<app::Game> game_;
};
std::unique_ptr<testsupport::TempDir> ReadAloudGame::dir_;
std::unique_ptr<app::Game> ReadAloudGame::game_;

struct FocusCase {
  const char* label;
  ui::UILayer layer;
  const char* screen;
  const char* keys;  // space separated engine key names, pressed once the screen is up
  // What is heard: on arrival (title and first control), then after the keys.
  std::vector<std::string> heard;
};
void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.label; }

// Adds the table of screens to the shared game. ShowAlone is public and static so that plain
// ReadAloudGame tests can call it too; it works on the game held by the base class.
class ReadAloudFocus : public ReadAloudGame, public ::testing::WithParamInterface<FocusCase> {
 public:
  static void ShowAlone(ui::UILayer layer, const char* screen) {
    SetLanguage("English");
    ui::UIController& ui = game_->UI();
    for (int l = static_cast<int>(ui::UILayer::Screens); l < ui::kLayerCount; ++l)
      if (l != static_cast<int>(layer)) ui.HideLayer(static_cast<ui::UILayer>(l));
    Settle();
    // The old selection is dropped and the record cleared before the screen is shown, not after:
    // the title and first control are spoken on arrival and belong to what the cases expect.
    Events().SetSelectedGameObject(nullptr);
    Events().SetNavigatingByKeys(true);
    Sink().Clear();
    ASSERT_NE(ui.ShowOn(layer, screen, ui::ShowCanvasMode::SingleSync), nullptr) << screen;
    Settle();
  }
};

TEST_P(ReadAloudFocus, EachFocusMoveSaysTheControlAndItsState) {
  const FocusCase& c = GetParam();
  ShowAlone(c.layer, c.screen);
  std::string keys = c.keys;
  // Splits the key names at spaces. "Down Down" gives the pieces 0 to 4 and 5 to 9; an empty
  // string gives no press, and a doubled space is skipped because its piece is empty.
  for (std::size_t at = 0; at < keys.size();) {
    std::size_t end = keys.find(' ', at);
    if (end == std::string::npos) end = keys.size();
    if (end > at) Press(keys.substr(at, end - at));
    at = end + 1;
  }
  Settle();
  // Utterances of another priority are left out, so the comparison is about focus moves alone and
  // must match in number and order.
  std::vector<std::string> focus;
  for (const auto& u : Sink().Utterances())
    if (u.priority == engine::SpeechPriority::Focus) focus.push_back(u.text);
  EXPECT_EQ(focus, c.heard);
}

// The first text heard joins the screen's title with its first control, as in "Paused, Resume".
// Going up from the first control wraps round to the last, which is why three presses of Up in the
// options meet the winnable switch, the draw mode and the hand. The switch states are those of a
// fresh data folder, so a changed default changes these lines.
INSTANTIATE_TEST_SUITE_P(
    Screens, ReadAloudFocus,
    ::testing::Values(
        FocusCase{"menu", ui::UILayer::Screens, "Menu", "Down", {"Klondike Solitaire, Play", "Trophies"}},
        FocusCase{"options_switches", ui::UILayer::Popups, "Options", "Down Down",
                  {"Options, Music, ON", "Sound effects, ON", "Read aloud, ON"}},
        FocusCase{"options_up_to_draw", ui::UILayer::Popups, "Options", "Up Up Up",
                  {"Options, Music, ON", "Winnable deals only, OFF", "Draw, Draw 1", "Hand, Right"}},
        FocusCase{"options_language_arrows", ui::UILayer::Popups, "Options", "Down Down Down",
                  {"Options, Music, ON", "Sound effects, ON", "Read aloud, ON", "Language, English, next"}},
        FocusCase{"pause_popup_title", ui::UILayer::Popups, "Pause", "",
                  {"Paused, Resume"}}),
    [](const ::testing::TestParamInfo<FocusCase>& i) { return std::string(i.param.label); });

TEST_F(ReadAloudGame, ASwitchSaysItsNewStateWhenTheFocusComesBack) {
  ReadAloudFocus::ShowAlone(ui::UILayer::Popups, "Options");
  Press("Down");
  Press("Return");  // sound effects off: the new state is said at once
  game_->App().StepFrames(30);
  EXPECT_EQ(Last(), "Sound effects, OFF");
  Press("Up");
  // Leaving the switch and coming back makes the next check hear the focus text; without the
  // detour it would see the announcement of the toggle again.
  game_->App().StepFrames(30);
  Press("Down");
  EXPECT_EQ(Last(), "Sound effects, OFF");
  Press("Return");  // back on: the player's sound is left as it was
  game_->App().StepFrames(30);
  EXPECT_EQ(Last(), "Sound effects, ON");
}

// Names one place on the board. The test takes the first field that is set, in the order card,
// tableau pile, foundation, stock; -1 means not used. Indexes count from 0 and the spoken numbers
// from 1, so pot 1 is heard as "tableau 2".
struct BoardCase {
  const char* label;
  const char* card;  // a card's handle, or empty for a pile's
  int pot = -1, acePot = -1;
  bool stock = false;
  const char* heard;
};
void PrintTo(const BoardCase& c, std::ostream* os) { *os << c.label; }

class ReadAloudBoard : public ReadAloudGame, public ::testing::WithParamInterface<BoardCase> {};

// Two face down under a seven; an empty pile; two hearts home; two in the stock; a waste card.
BoardBuilder Fixture() {
  BoardBuilder b;
  // A hash marks a card lying face down, and the last card named is on top. The seven of hearts
  // can go on the eight of clubs in the third pile, which the carry and hint tests use, while that
  // eight has nowhere to go, which the refusal test uses.
  b.Pot(0, {"#5C", "#9D", "7H"})
      .Pot(2, {"8C"})
      .AcePot(0, CardColor::Hearts, 2)
      .Stock({"KS", "QS"})
      .Current("8S")
      .LeftoversUnder(6);
  return b;
}

TEST_P(ReadAloudBoard, TheFocusedPlaceIsNamedWithWhatLiesThere) {
  const BoardCase& c = GetParam();
  table::Deal& deal = Board(Fixture());
  if (*c.card) Focus(CardOf(deal, c.card).gameObject());
  else if (c.pot >= 0) Focus(deal.Pots()[c.pot]->gameObject());
  else if (c.acePot >= 0) Focus(deal.GetAcePotManager().At(c.acePot)->gameObject());
  else if (c.stock) Focus(deal.GetExtraCards()->gameObject());
  EXPECT_EQ(Last(), c.heard);
}

// The count covers the face-down cards underneath: two below the seven, one below the nine, and
// with none the phrase is dropped. A hidden card is never named: the nine is read as a face-down
// card, and the king in the stock as the stock with its size.
INSTANTIATE_TEST_SUITE_P(
    Positions, ReadAloudBoard,
    ::testing::Values(BoardCase{"top_card", "7H", -1, -1, false, "seven of hearts, tableau 1, 2 cards face down below"},
                      BoardCase{"face_down_card", "9D", -1, -1, false,
                                "face-down card, tableau 1, 1 card face down below"},
                      BoardCase{"lone_card", "8C", -1, -1, false, "eight of clubs, tableau 3"},
                      BoardCase{"empty_tableau", "", 1, -1, false, "empty tableau 2"},
                      BoardCase{"foundation", "", -1, 0, false, "foundation 1, two of hearts"},
                      BoardCase{"empty_foundation", "", -1, 3, false, "empty foundation"},
                      BoardCase{"stock", "", -1, -1, true, "stock, 2 cards"},
                      BoardCase{"card_in_the_stock", "KS", -1, -1, false, "stock, 2 cards"},
                      BoardCase{"waste", "8S", -1, -1, false, "eight of spades, waste"}),
    [](const ::testing::TestParamInfo<BoardCase>& i) { return std::string(i.param.label); });

TEST_F(ReadAloudGame, PickUpCarryAndDropAreToldWithTheFlip) {
  table::Deal& deal = Board(Fixture());
  Focus(CardOf(deal, "7H").gameObject());
  Press("Return");
  game_->App().StepFrames(20);
  // Two steps carry the card from tableau 1 past the empty tableau 2 to tableau 3.
  Press("Right");
  Press("Right");
  Press("Return");
  // Enough frames for the card to land and the one beneath it to turn, since the drop and the flip
  // are told in one sentence.
  game_->App().StepFrames(60);
  const std::string all = All();
  EXPECT_NE(all.find("picked up seven of hearts\n"), std::string::npos) << all;
  EXPECT_NE(all.find("tableau 3, eight of clubs\n"), std::string::npos) << all;
  EXPECT_NE(all.find("seven of hearts to tableau 3, turned over nine of diamonds on tableau 1\n"), std::string::npos)
      << all;
}

TEST_F(ReadAloudGame, ARefusedMoveSaysWhy) {
  table::Deal& deal = Board(Fixture());
  Focus(CardOf(deal, "8C").gameObject());
  // M sends the focused card off without a target being chosen; the win test uses the same key to
  // bring the last king home.
  Press("M");
  game_->App().StepFrames(20);
  EXPECT_NE(All().find("cannot move eight of clubs: no pile takes it\n"), std::string::npos) << All();
}

TEST_F(ReadAloudGame, AHintIsReadAsTheMoveItShows) {
  Board(Fixture());
  Press("H");
  game_->App().StepFrames(10);
  EXPECT_NE(All().find("hint: seven of hearts to tableau 3\n"), std::string::npos) << All();
}

TEST_F(ReadAloudGame, TheFiguresAreReadOnRequest) {
  Board(Fixture());
  Press("R");
  // The whole text must match. Score, moves and time are left open, but the two stock cards come
  // from the layout and are fixed.
  EXPECT_TRUE(std::regex_match(Last(), std::regex("score -?[0-9]+, moves [0-9]+, time [0-9:]+, 2 cards in the stock")))
      << Last();
}

TEST_F(ReadAloudGame, TheLastCardHomeIsToldAndTheWin) {
  BoardBuilder b;
  // Three full suits and twelve clubs make 51 cards home, so the king of clubs is the 52nd and
  // moving it wins the game.
  b.AcePot(0, CardColor::Hearts, 13)
      .AcePot(1, CardColor::Diamonds, 13)
      .AcePot(2, CardColor::Spades, 13)
      .AcePot(3, CardColor::Clubs, 12)
      .Pot(0, {"KC"});
  table::Deal& deal = Board(b);
  Focus(CardOf(deal, "KC").gameObject());
  Press("M");
  // The win is told some frames after the move, so the record is polled; after 600 frames the
  // checks below report what was heard instead.
  for (int i = 0; i < 600 && All().find("You win!") == std::string::npos; ++i) game_->App().StepFrames(1);
  const std::string all = All();
  EXPECT_NE(all.find("king of clubs to foundation 4\n"), std::string::npos) << all;
  EXPECT_NE(all.find("You win!, score"), std::string::npos) << all;
  // Leaves the win for a new deal, because the next test shares this game and expects a table it
  // can lay out again.
  game_->States().SwitchState(flow::SingleplayerGameplayState::kName);
  game_->App().StepFrames(120);
}

TEST_F(ReadAloudGame, TheLanguageFollowsAChangeAtOnce) {
  table::Deal& deal = Board(Fixture());
  SetLanguage("French");
  // Checked before a frame is stepped: the sink takes the new language during the change itself.
  EXPECT_EQ(Sink().Language(), "fr");
  Focus(CardOf(deal, "7H").gameObject());
  EXPECT_EQ(Last(), "sept de cœur, colonne 1, 2 cartes cachées dessous");
  EXPECT_EQ(Sink().Utterances().back().language, "fr");
  SetLanguage("German");
  // Another place than before, so the focus really moves and is read in the new language.
  Focus(deal.GetAcePotManager().At(3)->gameObject());
  EXPECT_EQ(Last(), "leere Ablage");
}

// Every place of the board in every language: a text missing from a table would be
// read out as its key.
TEST_F(ReadAloudGame, NoKeyIsEverSpokenInAnyLanguage) {
  table::Deal& deal = Board(Fixture());
  // Matches a text shaped like a table key: one of four prefixes, a dot and then letters, digits,
  // dots or underscores. Ordinary sentences do not match, because there a space or nothing follows
  // the dot.
  const std::regex keyLike("(speech|options|ui|common)\\.[a-z_.0-9A-Z]+");
  for (const std::string& language : ui::Localization::Instance().Service().Languages()) {
    SetLanguage(language);
    Sink().Clear();
    for (const char* card : {"7H", "9D", "8C", "KS", "8S"}) Focus(CardOf(deal, card).gameObject());
    Focus(deal.Pots()[1]->gameObject());
    Focus(deal.GetAcePotManager().At(0)->gameObject());
    Focus(deal.GetAcePotManager().At(3)->gameObject());
    Focus(deal.GetExtraCards()->gameObject());
    Press("H");
    Press("R");
    // Nine places are focused and two keys pressed, eleven occasions to speak; asking for ten
    // keeps a silent language from passing the loop below unheard.
    ASSERT_GE(Sink().Utterances().size(), 10u) << language;
    for (const auto& u : Sink().Utterances()) {
      EXPECT_FALSE(std::regex_search(u.text, keyLike)) << language << ": " << u.text;
      // A brace left in the text would mean a placeholder that was not filled in.
      EXPECT_EQ(u.text.find('{'), std::string::npos) << language << ": " << u.text;
    }
  }
}

TEST_F(ReadAloudGame, NothingIsSaidWithTheSwitchOff) {
  table::Deal& deal = Board(Fixture());
  auto* settings = &game_->Settings();
  ASSERT_NE(settings, nullptr);
  settings->SetReadAloud(false);
  Focus(CardOf(deal, "7H").gameObject());
  Press("H");
  // Reading is switched on again for the tests sharing this game, and before the check, so a
  // failure cannot leave it off. No frame is stepped in between.
  settings->SetReadAloud(true);
  EXPECT_TRUE(Sink().Utterances().empty()) << All();
}

// The silent sink in a game with reading on: the deal is played to its win all the same.
TEST(ReadAloudSilent, TheNullSinkKeepsTheGameRunning) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testsupport::TempDir dir;
  app::Game game(Options(dir.Path(), false));
  ASSERT_TRUE(game.Boot());
  game.Settings().SetReadAloud(true);
  // Makes sure the game really runs on the silent sink; with a recording one the rest would prove
  // nothing about it.
  ASSERT_NE(dynamic_cast<engine::NullSpeech*>(game.World().Resolve<engine::ISpeech>()), nullptr);
  game.App().StepFrames(90);
  game.States().SwitchState(flow::SingleplayerGameplayState::kName);
  table::Deal* deal = nullptr;
  // The assignment inside the condition is intended: the loop ends as soon as a table is live. The
  // loop after it waits for the dealing to finish, as the layout can be replaced only then.
  for (int i = 0; i < 600 && !(deal = table::Deal::LiveIn(game.World())); ++i) game.App().StepFrames(1);
  ASSERT_NE(deal, nullptr);
  for (int i = 0; i < 600 && deal->IsDealing(); ++i) game.App().StepFrames(1);
  BoardBuilder b;
  b.AcePot(0, CardColor::Hearts, 13)
      .AcePot(1, CardColor::Diamonds, 13)
      .AcePot(2, CardColor::Spades, 13)
      .AcePot(3, CardColor::Clubs, 12)
      .Pot(0, {"KC"});
  for (int l = static_cast<int>(ui::UILayer::Screens); l < ui::kLayerCount; ++l)
    game.UI().HideLayer(static_cast<ui::UILayer>(l));
  ASSERT_TRUE(deal->LoadBoard(b));
  game.App().StepFrames(30);
  bool won = false;
  // Subscribed after the layout is loaded and before the tap, so the win noted is the one the tap
  // brings about. The returned subscription is kept in scope while the frames are stepped.
  auto sub = deal->OnWin.Subscribe([&] { won = true; });
  ASSERT_TRUE(game.Call("tap-card", {"KC"}));
  for (int i = 0; i < 600 && !won; ++i) game.App().StepFrames(1);
  EXPECT_TRUE(won);
}

// The record of a headless run: one line per utterance, focus and events told apart.
TEST(RecordingSpeech, WritesEachUtteranceAsALine) {
  testsupport::TempDir dir;
  {
    // The inner block ends the recorder before the file is read, so its output is complete by
    // then.
    engine::RecordingSpeech s(dir / "speech.txt");
    s.Speak("Options, Music, ON", engine::SpeechPriority::Focus);
    // An empty text is not an utterance: it counts neither in the list of two nor as a line in the
    // file.
    s.Speak("", engine::SpeechPriority::Event);
    s.Speak("seven of hearts to tableau 3", engine::SpeechPriority::Event);
    EXPECT_EQ(s.Texts().size(), 2u);
  }
  std::ifstream in(dir / "speech.txt");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "focus: Options, Music, ON\nevent: seven of hearts to tableau 3\n");
}

TEST(RecordingSpeech, AFolderForTheRecordIsRefusedAndTheRecordKeptInMemory) {
  testsupport::TempDir dir;
  // The path is an existing folder, which cannot be opened as a file to write. The recorder must
  // still be built and must still remember what it is given.
  engine::RecordingSpeech s(dir.Path());
  s.Speak("stock, 14 cards", engine::SpeechPriority::Focus);
  EXPECT_EQ(s.Texts(), std::vector<std::string>{"stock, 14 cards"});
}

}  // namespace
