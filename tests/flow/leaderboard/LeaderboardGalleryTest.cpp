// The league leaderboard and the identity screen rendered headless at a phone and a
// tablet aspect, as the player meets them: the board after a win and after a promotion
// (the animation run to its end), the identity screen before a first battle and from the
// settings; into <build>/screens/leaderboard/ and compared with their goldens.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/SdlRenderer.h"
#include "engine/render/RenderContext.h"
#include "flow/identity/IdViewController.h"
#include "flow/leaderboard/LeaderboardScreen.h"
#include "flow/leaderboard/VsGameLeaderboardState.h"
#include "flow/leagues/LeaderboardManager.h"
#include "flow/states/GameStates.h"
#include "flow/states/MenuState.h"
#include "tests/flow/MenuScreenFixture.h"
#include "tests/support/Golden.h"
#include "ui/framework/ScreenNames.h"

namespace screens_test {
namespace {
namespace names = ui::ScreenNames;

// Runs the real screens on a renderer for one aspect. Unlike the small test ladder, the manager
// gets nothing but a store here, so the pictures depend on its default leagues and people.
class LeaderboardGalleryTest : public ::testing::TestWithParam<AspectCase> {
 protected:
  LeaderboardGalleryTest() : world(GetParam().canvas), ui(world) {
    world.Register(EnglishTexts());
    renderer = RenderInto(world, GetParam().canvas);
    world.Register(std::shared_ptr<settings::GameSettings>(&settings, [](auto*) {}));
    flow::LeaderboardManager::Instance().Init({&store});
    engine::GameObject* obj = world.CreateObject("GameStatesManager");
    // Inactive until the states, their manager and both screens are wired, so that nothing starts
    // half built.
    obj->SetActive(false);
    menu = &obj->CreateChild("MenuState")->AddComponent<flow::MenuState>();
    menu->Init({&ui});
    state = &obj->CreateChild("Board")->AddComponent<flow::VsGameLeaderboardState>();
    state->Init({&ui, menu, flow::LeaderboardServices{}});
    states = &obj->AddComponent<flow::GameStatesManager>();
    states->Init({menu});
    screen = &flow::BuildLeaderboardScreen(ui, world, *state, &settings);
    id = &flow::BuildIdScreen(ui, world, {&ui, &settings, nullptr});
    obj->SetActive(true);
  }
  ~LeaderboardGalleryTest() override { engine::InputSystem::SetAllowInput(true); }

  // Draws the world as it stands, without stepping it, so the caller must first bring the
  // animations to a repeatable point. For Win on a phone the file is Win_Phone.png, and the
  // golden's name ends the same way.
  void Shot(const std::string& name) {
    const auto dir = testsupport::BinaryDir() / "screens" / "leaderboard";
    std::filesystem::create_directories(dir);
    renderer->Clear(engine::Color{0.07f, 0.36f, 0.20f, 1});
    engine::RenderContext ctx(*renderer, world.CanvasSize());
    world.Render(ctx);
    const auto file = dir / (name + "_" + GetParam().label + ".png");
    ASSERT_TRUE(renderer->SavePng(file));
    testsupport::ExpectMatchesGolden(file, "flow/LeaderboardGallery_" + name + "_" + GetParam().label);
  }
  // Plays one visit to the board to its end. The jump, the arrival of the buttons and the canvas
  // transition can finish in any order, so all three are waited for.
  void Battle(flow::VsGameResult result) {
    state->SetVsGameResult(result);
    states->PushState(flow::VsGameLeaderboardState::kName);
    ASSERT_TRUE(testsupport::StepUntil(world, [&] {
      return !screen->_leaderboardDisplay->IsAnimating() && !screen->ButtonsComing() && !ui.IsTransitioning();
    }, 20));
    testsupport::StepFrames(world, 30);  // the bump and the banner's punch run out
  }

  engine::World world;
  ui::UIController ui;
  // May be null when no renderer could be made, so each test checks it before the first shot.
  std::unique_ptr<engine::SdlRenderer> renderer;
  engine::MemorySettingsStore store;
  settings::GameSettings settings{store};
  flow::MenuState* menu = nullptr;
  flow::VsGameLeaderboardState* state = nullptr;
  flow::GameStatesManager* states = nullptr;
  flow::VsGameLeaderboardViewController* screen = nullptr;
  flow::IdViewController* id = nullptr;
};

TEST_P(LeaderboardGalleryTest, BoardAfterAWinThenAfterAPromotion) {
  ASSERT_NE(renderer, nullptr);
  settings.SetPlayerNickname("Alex");
  flow::LeaderboardManager& m = flow::LeaderboardManager::Instance();
  m.GetPeopleManager().SetYourId(3);
  // Cups are set before the battle, since entering the state adds the win to what is there.
  m.SetCups(120);
  Battle(flow::VsGameResult::Win);
  Shot("Win");
  // Back to the menu, so that the second battle enters the board afresh instead of on top of the
  // first.
  states->PopState();
  // Twenty cups below the league's top, so the win carries the player over it and the index moves
  // from 0 to 1.
  m.SetCups(m.GetCurrentLeague().MaxScore - 20);
  Battle(flow::VsGameResult::Win);
  EXPECT_EQ(m.LeagueIndex(), 1);
  Shot("Promoted");
}

TEST_P(LeaderboardGalleryTest, IdentityBeforeTheFirstBattleAndFromTheSettings) {
  ASSERT_NE(renderer, nullptr);
  ASSERT_NE(ui.ShowExtraPopup<flow::IdViewController>(names::kId), nullptr);
  id->Init(false);
  ASSERT_TRUE(testsupport::StepUntil(world, [&] { return !ui.IsTransitioning(); }));
  testsupport::StepFrames(world, 10);
  Shot("IdFirstBattle");
  // Country and name are set directly on the open screen; closing it and opening it again then
  // shows them as the player would find them later.
  id->SelectCountry(7);
  id->_nameInputField->SetText("Maximiliana");
  ui.HideExtraPopups();
  // Lets the popup close fully before it is shown again in its settings form.
  testsupport::StepFrames(world, 40);
  ASSERT_NE(ui.ShowExtraPopup<flow::IdViewController>(names::kId), nullptr);
  id->Init(true);
  ASSERT_TRUE(testsupport::StepUntil(world, [&] { return !ui.IsTransitioning(); }));
  testsupport::StepFrames(world, 30);
  Shot("IdSettings");
}

// 1920 x 1080 is 16:9 and 1920 x 1440 is 4:3: the width stays the same and the tablet has more
// height to fill.
INSTANTIATE_TEST_SUITE_P(Aspects, LeaderboardGalleryTest,
                         ::testing::Values(AspectCase{"Phone", {1920, 1080}}, AspectCase{"Tablet", {1920, 1440}}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace screens_test
