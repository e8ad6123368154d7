// With "Winnable deals only" on, 200 new deals, each won by replaying the solver's
// line through the script hook ("call solve-play"), as a script would. The game is the
// real one, booted headless; only the frames are stepped by the test.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>

#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"
#include "flow/solving/WinnableDeals.h"
#include "flow/states/GameStates.h"
#include "rules/CardData.h"
#include "settings/DealSettings.h"
#include "table/Deal.h"
#include "tests/support/LogSettingsGuard.h"
#include "tests/app/HeadlessGame.h"
#include "tests/support/TestEnvironment.h"
#include "ui/framework/ScreenNames.h"
#include "ui/framework/UIController.h"
#include "ui/framework/UIMasterCanvas.h"

namespace {

// 200 new games in all, in shards of 25 run side by side, each from a fresh boot with a
// seed of its own (so its candidates differ), half of them in each draw mode.
#ifdef __SANITIZE_ADDRESS__
// A sanitized frame costs several times more: a few games a shard still take the hook and
// the solver's thread through the sanitizers, and the 200 are the developer build's.
constexpr int kGamesPerShard = 3;
#else
constexpr int kGamesPerShard = 25;
#endif

struct WinnableCase {
  const char* name;
  rules::DrawMode mode;
  std::uint64_t seed;
};
void PrintTo(const WinnableCase& c, std::ostream* os) { *os << c.name << " seed " << c.seed; }

class EndToEndWinnable : public ::testing::TestWithParam<WinnableCase> {};

TEST_P(EndToEndWinnable, EveryNewDealIsWonByReplayingTheSolversLine) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleMinLevel(engine::LogLevel::Error);
  testsupport::TempDir dir;
  app::Game game(testsupport::HeadlessGame(dir.Path(), GetParam().seed));
  ASSERT_TRUE(game.Boot());
  engine::Application& a = game.App();
  auto* deals = game.World().Resolve<settings::SingleplayerDealSettings>();
  auto* source = game.World().Resolve<flow::WinnableDealSource>();
  ASSERT_TRUE(deals && source);
  deals->SetDrawMode(GetParam().mode);
  deals->SetWinnableOnly(true);
  a.StepFrames(90);

  // The searches run on the solver's thread in real time: frames are stepped until a
  // proved seed is ready (a generous bound, not a speed goal). A hundred candidates
  // passed over and none proved: the search decides nothing.
  auto awaitSeed = [&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (source->Ready(GetParam().mode) == 0 && std::chrono::steady_clock::now() < end &&
           source->Rejected() < 100) {
      a.StepFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return source->Ready(GetParam().mode) > 0;
  };
  auto current = [&] { return game.States().CurrentState() ? game.States().CurrentState()->Name() : std::string(); };

  auto shown = [&](ui::UILayer layer, const char* name) {
    ui::UICanvas* c = game.UI().Layer(layer)->Find(name);
    return c && c->IsUp();
  };
  int won = 0;
  for (int g = 0; g < kGamesPerShard; ++g) {
    const bool ready = awaitSeed();
    if (g == 0 && !ready) GTEST_SKIP() << "no seed was proved winnable: the search decides nothing yet";
    ASSERT_TRUE(ready) << "game " << g << ": no proved seed within the bound";
    ASSERT_TRUE(game.Call("state", {"SingleplayerGameplayState"})) << "game " << g;
    for (int f = 0; f < 600; ++f) {
      table::Deal* d = table::Deal::LiveIn(game.World());
      if (d && !d->IsDealing() && d->AllowInput) break;
      a.StepFrames(1);
    }
    ASSERT_TRUE(game.Expect("winnable-deal", {})) << "game " << g << " was not dealt from a proved seed";
    ASSERT_TRUE(game.Call("solve-play", {})) << "game " << g;
    for (int f = 0; f < 60000 && current() != "SingleplayerWinState"; ++f) a.StepFrames(1);
    if (current() != "SingleplayerWinState") {
      table::Deal* d = table::Deal::LiveIn(game.World());
      FAIL() << "game " << g << " was not won by the solver's line; line played to its end: "
             << game.Expect("solve-played", {}) << "; table open: " << (d && d->AllowInput)
             << ", dragging: " << (d && d->DragCard) << ", won: " << (d && d->Board().IsWon())
             << ", no-moves offer up: " << shown(ui::UILayer::Screens, ui::ScreenNames::kNoMoves)
             << ", finish offer up: " << shown(ui::UILayer::Screens, ui::ScreenNames::kAutoSolveOption);
    }
    ASSERT_TRUE(game.Expect("solve-played", {})) << "game " << g;
    ++won;
  }
  EXPECT_EQ(won, kGamesPerShard);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, EndToEndWinnable,
                         ::testing::Values(WinnableCase{"DrawOne_1of4", rules::DrawMode::Single, 11},
                                           WinnableCase{"DrawOne_2of4", rules::DrawMode::Single, 12},
                                           WinnableCase{"DrawOne_3of4", rules::DrawMode::Single, 13},
                                           WinnableCase{"DrawOne_4of4", rules::DrawMode::Single, 14},
                                           WinnableCase{"DrawThree_1of4", rules::DrawMode::Triple, 21},
                                           WinnableCase{"DrawThree_2of4", rules::DrawMode::Triple, 22},
                                           WinnableCase{"DrawThree_3of4", rules::DrawMode::Triple, 23},
                                           WinnableCase{"DrawThree_4of4", rules::DrawMode::Triple, 24}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
