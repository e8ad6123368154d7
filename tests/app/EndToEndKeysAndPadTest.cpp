// The whole game played with only a keyboard, then with only a gamepad: from the first
// launch through every built screen and back again, each screen taking the focus as it
// comes up. The way to a button is planned on the screen's navigation, then walked with
// real presses through the game's input stream.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <queue>
#include <string>
#include <vector>

#include "app/Game.h"
#include "settings/GameSettings.h"
#include "engine/game/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "flow/states/GameStates.h"
#include "tests/support/TestEnvironment.h"
#include "ui/framework/ScreenFocus.h"
#include "ui/framework/UIController.h"

namespace {

enum class Action { Submit, Cancel, Up, Down, Left, Right, Pause, AutoMove };

struct Device {
  const char* name;
  bool pad;
  int width = 1280, height = 720;  // the window: 16:9, a 4:3 tablet, a 20:9 phone
};
void PrintTo(const Device& d, std::ostream* os) { *os << d.name; }

class KeysAndPad : public ::testing::TestWithParam<Device> {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    app::GameOptions o;
    // A fixed noon: a walk that starts before midnight would meet the next day's reward.
    o.date = "2027-03-10 12:00:00";
    o.headless = true;
    o.audio = false;
    o.dataDir = dir_ / "data";
    // Versus is played whatever this machine's network.
    std::filesystem::create_directories(o.dataDir);
    std::ofstream(o.dataDir / "developer.json") << R"({"network": "online"})";
    o.seed = 3;
    o.width = GetParam().width;
    o.height = GetParam().height;
    game_ = std::make_unique<app::Game>(o);
    ASSERT_TRUE(game_->Boot());
    Frames(90);
  }

  void Frames(int n) { game_->App().StepFrames(n); }
  engine::EventSystem& Events() { return *engine::EventSystem::ForWorld(game_->World()); }
  ui::UICanvas* Top() {
    std::array<engine::Ref<ui::UIMasterCanvas>, ui::kLayerCount> layers;
    for (int i = 0; i < ui::kLayerCount; ++i) layers[i] = game_->UI().Layer(static_cast<ui::UILayer>(i));
    return ui::TopScreen(layers);
  }
  std::string TopName() {
    ui::UICanvas* c = Top();
    return c ? c->CanvasName() : "";
  }
  engine::GameObject* Selected() { return Events().CurrentSelectedGameObject(); }
  std::string SelectedName() {
    engine::GameObject* s = Selected();
    return s ? s->Name() : "";
  }
  // Until no screen moves and no button's click is still playing (it holds input shut).
  void Settle() {
    for (int i = 0; i < 900 && (game_->UI().IsTransitioning() || !engine::InputSystem::AllowInput()); ++i) Frames(1);
    Frames(6);
  }

  // One press and release of the device's control for the action.
  void Do(Action a) {
    static const std::map<Action, engine::Key> keys{
        {Action::Submit, engine::Key::Return}, {Action::Cancel, engine::Key::Escape}, {Action::Up, engine::Key::Up},
        {Action::Down, engine::Key::Down},     {Action::Left, engine::Key::Left},    {Action::Right, engine::Key::Right},
        {Action::Pause, engine::Key::P},       {Action::AutoMove, engine::Key::M}};
    static const std::map<Action, engine::GamepadButton> pads{
        {Action::Submit, engine::GamepadButton::A},       {Action::Cancel, engine::GamepadButton::B},
        {Action::Up, engine::GamepadButton::DPadUp},      {Action::Down, engine::GamepadButton::DPadDown},
        {Action::Left, engine::GamepadButton::DPadLeft},  {Action::Right, engine::GamepadButton::DPadRight},
        {Action::Pause, engine::GamepadButton::Start},    {Action::AutoMove, engine::GamepadButton::X}};
    if (GetParam().pad) {
      engine::GamepadButton b = pads.at(a);
      game_->App().InjectGamepadButton({b, true, 0});
      Frames(1);
      game_->App().InjectGamepadButton({b, false, 0});
    } else {
      game_->App().TapKey(keys.at(a));
    }
    Frames(2);
    Settle();
  }

  // The presses that take the focus to the named object of the top screen, planned on
  // the navigation the player has, then pressed.
  void MoveTo(const std::string& target) {
    engine::GameObject* from = Selected();
    ASSERT_NE(from, nullptr) << "no focus on " << TopName() << " on the way to " << target;
    auto* start = from->GetComponent<engine::Selectable>();
    ASSERT_NE(start, nullptr);
    std::map<engine::Selectable*, std::pair<engine::Selectable*, Action>> came;
    std::queue<engine::Selectable*> todo;
    todo.push(start);
    came[start] = {nullptr, Action::Submit};
    engine::Selectable* goal = nullptr;
    while (!todo.empty() && !goal) {
      engine::Selectable* s = todo.front();
      todo.pop();
      if (s->gameObject().Name() == target) goal = s;
      const std::pair<engine::Selectable*, Action> next[] = {{s->FindSelectableOnUp(), Action::Up},
                                                             {s->FindSelectableOnDown(), Action::Down},
                                                             {s->FindSelectableOnLeft(), Action::Left},
                                                             {s->FindSelectableOnRight(), Action::Right}};
      for (auto [n, a] : next)
        if (n && !came.count(n)) came[n] = {s, a}, todo.push(n);
    }
    ASSERT_NE(goal, nullptr) << target << " cannot be reached by arrows on " << TopName() << " from "
                             << from->Name();
    std::vector<Action> path;
    for (engine::Selectable* s = goal; came[s].first; s = came[s].first) path.insert(path.begin(), came[s].second);
    for (Action a : path) Do(a);
    ASSERT_EQ(SelectedName(), target) << "on " << TopName();
  }

  void ExpectTop(const std::string& screen, bool focused = true) {
    ASSERT_EQ(TopName(), screen);
    if (!focused) return;
    engine::GameObject* s = Selected();
    ASSERT_NE(s, nullptr) << "nothing focused on " << screen;
    EXPECT_TRUE(s->IsDescendantOf(&Top()->gameObject())) << SelectedName() << " is not on " << screen;
  }
  void Open(const std::string& button, const std::string& screen) {
    SCOPED_TRACE(button + " opens " + screen);
    MoveTo(button);
    Do(Action::Submit);
    ExpectTop(screen);
  }
  // Opens a screen from the one on top and comes back with cancel.
  void Visit(const std::string& button, const std::string& screen) {
    const std::string from = TopName();
    SCOPED_TRACE("back from " + screen + " to " + from);
    Open(button, screen);
    Do(Action::Cancel);
    ExpectTop(from);
  }
  void StartADeal() {
    Open("PlayButton", "PlayChoice");
    Do(Action::Submit);
    Frames(240);  // the deal is laid out
    ExpectTop("SingleplayerGameplay", false);
    ASSERT_EQ(game_->States().CurrentState()->Name(), "SingleplayerGameplayState");
  }

  testsupport::TempDir dir_;
  std::unique_ptr<app::Game> game_;
};

TEST_P(KeysAndPad, EveryBuiltScreenAndBack) {
  // The first launch asks for consent and waits for an answer; its first button agrees.
  ExpectTop("PrivacyPolicy");
  Do(Action::Cancel);
  ExpectTop("PrivacyPolicy");
  Do(Action::Submit);
  // The first day's reward comes up over the menu with the focus on its claim; cancel
  // does not skip it, and once taken the popup closes by itself.
  for (int i = 0; i < 120 && TopName() != "DailyRewards"; ++i) Frames(1);
  Settle();
  ExpectTop("DailyRewards");
  EXPECT_EQ(SelectedName(), "ClaimButton");
  Do(Action::Cancel);
  ExpectTop("DailyRewards");
  MoveTo("Claim2xButton");
  MoveTo("ClaimButton");
  Do(Action::Submit);
  Frames(240);
  Settle();
  ExpectTop("Menu");

  // The options and the popups they open.
  Open("menu.optionsButton", "Options");
  Visit("options.statisticsButton", "Statistics");
  Visit("options.how_to_playButton", "HowToPlay");
  Visit("options.privacyButton", "PrivacyPolicy");
  // The identity screen without a keyboard to type on: a country, a generated name, save.
  Open("options.profileButton", "Id");
  MoveTo("PlayButton");
  Do(Action::Submit);
  ExpectTop("Id");  // no name yet
  MoveTo("Flag2Button");
  Do(Action::Submit);
  MoveTo("RandomNameButton");
  Do(Action::Submit);
  MoveTo("PlayButton");
  Do(Action::Submit);
  ExpectTop("Options");
  EXPECT_FALSE(game_->Settings().PlayerNickname().empty());
  Do(Action::Cancel);
  ExpectTop("Menu");

  Visit("menu.shopButton", "Shop");
  // The trophies: the focus walks the tiles, the arrow turns the page and the focus follows.
  Open("menu.trophiesButton", "Trophy");
  MoveTo("trophy_18Button");
  MoveTo("RightArrowButton");
  Do(Action::Submit);
  Frames(30);
  EXPECT_EQ(SelectedName(), "RightArrowButton") << "a middle page keeps the arrow pressed";
  MoveTo("trophy_19Button");
  MoveTo("RightArrowButton");
  Do(Action::Submit);
  Frames(30);
  EXPECT_EQ(SelectedName(), "LeftArrowButton") << "the last page has only the way back";
  MoveTo("trophy_16Button");
  Do(Action::Cancel);
  ExpectTop("Menu");
  // The card designs: arrows walk the tiles far along the list and up to the tabs; a
  // tab opens on submit, and cancel goes back to the menu.
  Open("menu.cardsButton", "Cards");
  Frames(70);  // the first tab's mask has grown
  MoveTo("Tile10");
  // A calendar design opens the calendar, today's reward taken: cancel closes it.
  Visit("Tile6", "DailyRewards");
  MoveTo("tab_backsTab");
  Do(Action::Submit);
  Frames(70);
  ExpectTop("Cards");
  Do(Action::Cancel);
  ExpectTop("Menu");
  Visit("PlayButton", "PlayChoice");

  // A deal, its pause and what the pause opens.
  StartADeal();
  // A push let go within the same frame (a remote, fast typing) still moves the focus.
  engine::GameObject* card = Selected();
  ASSERT_NE(card, nullptr) << "the board takes the focus";
  if (GetParam().pad) {
    game_->App().InjectGamepadButton({engine::GamepadButton::DPadRight, true, 0});
    game_->App().InjectGamepadButton({engine::GamepadButton::DPadRight, false, 0});
  } else {
    game_->App().InjectKey({engine::Key::Right, true});
    game_->App().InjectKey({engine::Key::Right, false});
  }
  Frames(1);
  EXPECT_NE(Selected(), card);
  Do(Action::Pause);
  ExpectTop("Pause");
  Visit("options.statisticsButton", "Statistics");
  Visit("options.how_to_playButton", "HowToPlay");
  Visit("options.profileButton", "Id");
  Do(Action::Cancel);
  ExpectTop("SingleplayerGameplay", false);
  EXPECT_NE(Selected(), nullptr) << "the board takes the keys back";
  Do(Action::Pause);
  Open("pause.homeButton", "Menu");

  // A won deal: the summary, the result screen, and the way home.
  StartADeal();
  ASSERT_TRUE(game_->Call("near-win", {}));
  Frames(60);
  Do(Action::Right);
  Do(Action::AutoMove);
  for (int i = 0; i < 900 && TopName() != "GameSummary"; ++i) Frames(1);
  Settle();
  ExpectTop("GameSummary");
  Do(Action::Submit);
  for (int i = 0; i < 600 && TopName() == "GameSummary"; ++i) Frames(1);
  Settle();
  ExpectTop("SingleplayerWin");
  Open("HomeButton", "Menu");

  // A first versus battle: the identity, the intro, the points explanation, a won deal,
  // its result and summary, and the league leaderboard.
  Open("PlayButton", "PlayChoice");
  MoveTo("playchoice.versusTile");
  Do(Action::Submit);
  ExpectTop("Id");
  MoveTo("RandomNameButton");
  Do(Action::Submit);
  MoveTo("Flag0Button");
  Do(Action::Submit);
  MoveTo("PlayButton");
  Do(Action::Submit);
  ExpectTop("VS_Battle_Intro", false);
  for (int i = 0; i < 600 && TopName() != "PointsInfo"; ++i) Frames(1);
  Settle();
  ExpectTop("PointsInfo");
  EXPECT_EQ(SelectedName(), "ArrowRight");
  for (int page = 1; page < 5; ++page) Do(Action::Submit);
  Frames(30);  // the back button fades in
  EXPECT_EQ(SelectedName(), "BackButton") << "the arrow that went leaves the focus on the way out";
  Do(Action::Submit);
  ExpectTop("VsGameplay", false);
  ASSERT_EQ(game_->States().CurrentState()->Name(), "VsGameplayState");
  ASSERT_TRUE(game_->Call("score-to-beat", {"0"}));
  ASSERT_TRUE(game_->Call("near-win", {}));
  Frames(60);
  Do(Action::Right);
  Do(Action::AutoMove);
  for (int i = 0; i < 900 && TopName() != "VsWin"; ++i) Frames(1);
  ExpectTop("VsWin", false);
  for (int i = 0; i < 600 && TopName() != "GameSummary"; ++i) Frames(1);
  Settle();
  ExpectTop("GameSummary");
  Do(Action::Submit);
  for (int i = 0; i < 600 && TopName() == "GameSummary"; ++i) Frames(1);
  Settle();
  ExpectTop("VsGameLeaderboard", false);
  ASSERT_EQ(game_->States().CurrentState()->Name(), "VsGameLeaderboardState");
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, KeysAndPad,
                         ::testing::Values(Device{"KeyboardOnly", false}, Device{"GamepadOnly", true},
                                           Device{"KeyboardOnlyTablet", false, 1024, 768},
                                           Device{"GamepadOnlyLongPhone", true, 1560, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
