// The generated characters on the result screens and in the win banner: the chosen one
// plays its screen's segment frame by frame, a missing or unusable animation leaves its
// court card standing in with a log line, and the banner's length follows the cheer.
// The screens are also rendered headless into <build>/screens/characters/ to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/render/RenderContext.h"
#include "engine/resources/Resources.h"
#include "flow/screens/GameplayHud.h"
#include "flow/screens/GameplayScreens.h"
#include "flow/screens/ResultViewControllers.h"
#include "flow/screens/WinBanner.h"
#include "tests/flow/MenuScreenFixture.h"
#include "tests/support/Golden.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestEnvironment.h"

using testsupport::StepFrames;

namespace fs = std::filesystem;

namespace {

fs::path Res() { return testsupport::BinaryDir() / "res"; }

// A world with the services the screens look up, and a UI controller on top. The services are
// registered before the controller is made, and the controller is declared after the world so that
// it is destroyed first.
struct ScreenWorld {
  // The renderer is optional and stays owned by the caller, who must keep it alive longer than
  // this object. Without one, Resources gets null, and animations can still be loaded and stepped
  // but not drawn to a picture.
  explicit ScreenWorld(std::vector<fs::path> roots, engine::IRenderer* renderer = nullptr,
                       engine::Vec2 canvas = {1920, 1080})
      : world(canvas) {
    world.Register(screens_test::EnglishTexts());
    if (renderer)
      world.Register<engine::IRenderer>(std::shared_ptr<engine::IRenderer>(renderer, [](engine::IRenderer*) {}));
    world.Register(std::make_shared<engine::Resources>(std::move(roots), renderer));
    ui = std::make_unique<ui::UIController>(world);
  }
  engine::World world;
  std::unique_ptr<ui::UIController> ui;
  settings::GameSettings* settings = nullptr;
};

// Picks the last of every range, so a test knows which character shows.
engine::ScriptedRandom LastPick() { return engine::ScriptedRandom(0xFFFFFFFFu); }

struct PlayCase {
  const char* label;
  bool win;
  // The named segment of the animation that the screen is expected to play.
  const char* skin;
};
void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.label; }

class ResultCharacter : public testing::TestWithParam<PlayCase> {};

TEST_P(ResultCharacter, ShownCharacterPlaysItsSegmentAndOnlyItShows) {
  const PlayCase& c = GetParam();
  ScreenWorld w({Res()});
  engine::MemorySettingsStore store;
  settings::GameSettings settings(store);
  // The two builders return different types, so one branch is cast to the common base to give the
  // conditional a single type.
  flow::SingleplayerResultViewController* screen =
      c.win ? static_cast<flow::SingleplayerResultViewController*>(&flow::BuildSingleplayerWinScreen(*w.ui, settings))
            : &flow::BuildSingleplayerLoseScreen(*w.ui);
  auto pick = LastPick();
  // The screen keeps a plain pointer, so the random source has to stay alive while the screen can
  // still pick.
  screen->_random = &pick;
  w.ui->ShowScreen(c.win ? flow::SingleplayerWinViewController::kCanvasName
                   : flow::SingleplayerLoseViewController::kCanvasName);
  StepFrames(w.world, 30);
  screen->Init(120, 1500, 200, 300);

  ASSERT_EQ(screen->_persons.size(), 2u);
  // Of the two entries, 0 is the king and 1 the queen; the last pick gives the queen.
  ASSERT_EQ(screen->ShownPerson(), 1);
  EXPECT_EQ(screen->ShownSkin(), c.skin);
  EXPECT_FALSE(screen->_persons[0].Object->ActiveSelf());
  ASSERT_TRUE(screen->_persons[1].Object->ActiveSelf());
  engine::VectorAnimationPlayer* player = screen->_persons[1].Player;
  ASSERT_NE(player, nullptr) << "the generated character did not load";
  ASSERT_TRUE(player->IsPlaying());
  EXPECT_TRUE(player->Loops());
  const auto* skin = player->Animation()->FindSkin(c.skin);
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(player->CurrentFrame(), skin->firstFrame) << "Init restarts the segment";

  // Over one loop at 60 Hz every sampled frame of the segment shows, and none outside it.
  std::set<int> seen;
  // Six steps per sampled frame cover a whole loop when the animation is sampled at 10 fps: 20
  // frames take 120 steps, or 2 s.
  for (int i = 0; i < skin->frameCount * 6; ++i) {
    StepFrames(w.world, 1);
    seen.insert(player->CurrentFrame());
  }
  // The three checks work together: as many distinct frames as the segment has, with the lowest
  // and highest at its two ends, leave room for neither a gap nor a frame from outside.
  EXPECT_EQ(static_cast<int>(seen.size()), skin->frameCount);
  EXPECT_EQ(*seen.begin(), skin->firstFrame);
  EXPECT_EQ(*seen.rbegin(), skin->firstFrame + skin->frameCount - 1);
  EXPECT_NE(player->sprite, nullptr);

  // A second result restarts the loop from its first frame.
  screen->Init(1, 2, 3, 4);
  EXPECT_EQ(player->CurrentFrame(), skin->firstFrame);
}

INSTANTIATE_TEST_SUITE_P(Screens, ResultCharacter,
                         testing::Values(PlayCase{"WinCheers", true, flow::kCheerSkin},
                                         PlayCase{"LoseSighs", false, flow::kSighSkin}),
                         [](const auto& i) { return std::string(i.param.label); });

// ---- a character that cannot play ----------------------------------------------------

struct BrokenCase {
  const char* label;
  const char* kingJson;  // null: no file at all
};
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.label; }

class BrokenCharacter : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenCharacter, ItsCourtCardStandsInWithALogLine) {
  testsupport::TempDir dir;
  // The king is unusable; the queen and the stand-in card are the real ones.
  fs::create_directories(dir / "characters");
  fs::copy_file(Res() / "characters/queen.json", dir / "characters/queen.json");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the screens read it.
  if (GetParam().kingJson) std::ofstream(dir / "characters/king.json") << GetParam().kingJson;
  fs::create_directories(dir / "cards/pack_0/cards/Hearts");
  fs::copy_file(Res() / "cards/pack_0/cards/Hearts/12.png", dir / "cards/pack_0/cards/Hearts/12.png");

  // Capturing starts before the builders run, because the expected lines are logged while they
  // build and are checked before anything is shown.
  engine::LogCapture log;
  ScreenWorld w({dir.Path()});
  engine::MemorySettingsStore store;
  settings::GameSettings settings(store);
  auto& win = flow::BuildSingleplayerWinScreen(*w.ui, settings);
  auto& banner = flow::BuildWinBanner(*w.ui, w.world);

  EXPECT_TRUE(log.Contains("SingleplayerWin: character \"king\" cannot play \"cheer\"; its card stands in"))
      << log.Dump();
  EXPECT_TRUE(log.Contains("SinglePlayerWinAnim: character \"king\" cannot play \"cheer\"; its card stands in"))
      << log.Dump();
  ASSERT_EQ(win._persons.size(), 2u);
  // A null player marks an entry whose animation cannot play; its object then carries an ordinary
  // image with the card.
  EXPECT_EQ(win._persons[0].Player, nullptr);
  auto* picture = win._persons[0].Object->GetComponent<engine::Image>();
  ASSERT_NE(picture, nullptr);
  EXPECT_NE(picture->sprite, nullptr) << "the king of hearts stands in";
  EXPECT_NE(win._persons[1].Player, nullptr) << "the queen is unaffected";

  // Picked (as the only entry), the stand-in shows without failing.
  auto pick = LastPick();
  win._persons.resize(1);
  win._random = &pick;
  w.ui->ShowScreen(flow::SingleplayerWinViewController::kCanvasName);
  win.Init(1, 2, 3, 4);
  EXPECT_TRUE(win._persons[0].Object->ActiveSelf());
  // The skin is still reported although there is no player to run it.
  EXPECT_EQ(win.ShownSkin(), "cheer");

  // The banner still times itself by the queen's cheer.
  EXPECT_DOUBLE_EQ(banner.PeopleAnimationDuration(), 2.0);
}

// Four ways to fail: no file, JSON cut off in the middle, a canvas of 100000 × 100000 that would
// need 40 GB per frame at four bytes a pixel, and a sound animation whose only marker is "sigh".
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenCharacter,
    testing::Values(BrokenCase{"Missing", nullptr}, BrokenCase{"NotJson", "{\"w\": 240, \"h\": "},
                    BrokenCase{"HugeCanvas", R"({"v":"5.7.4","fr":30,"ip":0,"op":30,"w":100000,"h":100000,"layers":[]})"},
                    // Valid, but without the segment the screen plays.
                    BrokenCase{"NoCheerMarker",
                               R"({"v":"5.7.4","fr":30,"ip":0,"op":30,"w":64,"h":64,"nm":"king","ddd":0,"assets":[],)"
                               R"("layers":[{"ddd":0,"ind":1,"ty":4,"nm":"dot","sr":1,"ks":{"o":{"a":0,"k":100},)"
                               R"("r":{"a":0,"k":0},"p":{"a":0,"k":[32,32,0]},"a":{"a":0,"k":[0,0,0]},)"
                               R"("s":{"a":0,"k":[100,100,100]}},"ao":0,"shapes":[{"ty":"el","d":1,)"
                               R"("p":{"a":0,"k":[0,0]},"s":{"a":0,"k":[40,40]}},{"ty":"fl","c":{"a":0,)"
                               R"("k":[1,0,0,1]},"o":{"a":0,"k":100},"r":1}],"ip":0,"op":30,"st":0,"bm":0}],)"
                               R"("markers":[{"tm":0,"cm":"sigh","dr":30}]})"}),
    [](const auto& i) { return std::string(i.param.label); });

// ---- the banner ----------------------------------------------------------------------

TEST(BannerCharacters, TheyCheerTwiceAndTheBannerLastsThatLong) {
  ScreenWorld w({Res()});
  flow::BuildGameplayScreens(*w.ui, w.world);
  auto& banner = flow::BuildWinBanner(*w.ui, w.world);
  // Replaced by an empty function so that the test plays no sound.
  banner.playWinSound = [] {};
  w.ui->Show(flow::SingleplayerGameplayViewController::kCanvasName);
  StepFrames(w.world, 2);

  // The players are collected from the banner's own children, so a character that fell back to its
  // card would be missing and the count would fall below two.
  std::vector<engine::VectorAnimationPlayer*> players;
  for (const auto& child : banner._people->Children())
    if (auto* p = child->GetComponent<engine::VectorAnimationPlayer>()) players.push_back(p);
  ASSERT_EQ(players.size(), 2u) << "both characters are animated";
  EXPECT_DOUBLE_EQ(banner.PeopleAnimationDuration(), 2.0);
  // 8.75 s in all: 4.75 s before the cheer, then two rounds of 2 s. At 60 steps a second that
  // makes 525 steps.
  EXPECT_DOUBLE_EQ(banner.TotalSeconds(), 4 + 0.75 + 2 * 2.0);

  // A counter rather than a flag, so that a second call would show as well.
  int ends = 0;
  banner.Show(nullptr, [&] { ++ends; });
  StepFrames(w.world, 285);  // 4.75 s: the entrance is over and the cheer starts
  for (auto* p : players) EXPECT_TRUE(p->IsPlaying());
  const int before = players[0]->CurrentFrame();
  StepFrames(w.world, 30);
  EXPECT_NE(players[0]->CurrentFrame(), before) << "the cheer advances";
  // 285 + 30 + 209 = 524 steps, one short of the banner's 525, so the end must not have been
  // reported yet; the single step after it has to bring it.
  StepFrames(w.world, 240 - 30 - 1);
  EXPECT_EQ(ends, 0);
  StepFrames(w.world, 1);
  EXPECT_EQ(ends, 1);
}

// ---- pictures ------------------------------------------------------------------------

struct ShotCase {
  // Goes into the test name, the picture's file name and the golden's name, so each canvas size is
  // compared with its own golden.
  const char* label;
  engine::Vec2 canvas;
};
void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.label; }

class CharacterGallery : public testing::TestWithParam<ShotCase> {};

// Takes three pictures in one world: the banner, the win screen and the lose screen. The fixed
// step counts and scripted picks put the same pose in each picture on every run, which the
// comparison with stored goldens depends on.
TEST_P(CharacterGallery, ResultScreensAndBanner) {
  const ShotCase& c = GetParam();
  // The renderer has the canvas's own size, so one canvas unit is one pixel in the picture.
  auto renderer = engine::SdlRenderer::CreateHeadless(static_cast<int>(c.canvas.x), static_cast<int>(c.canvas.y));
  ASSERT_NE(renderer, nullptr);
  ScreenWorld w({Res()}, renderer.get(), c.canvas);
  engine::MemorySettingsStore store;
  settings::GameSettings settings(store);
  flow::BuildGameplayScreens(*w.ui, w.world);
  auto& banner = flow::BuildWinBanner(*w.ui, w.world);
  banner.playWinSound = [] {};
  auto& win = flow::BuildSingleplayerWinScreen(*w.ui, settings);
  auto& lose = flow::BuildSingleplayerLoseScreen(*w.ui);
  auto pick = LastPick();
  win._random = lose._random = &pick;

  const auto dir = testsupport::BinaryDir() / "screens" / "characters";
  fs::create_directories(dir);
  // The assertion returns from this lambda only: if saving fails, the comparison is skipped but
  // the test goes on to the next picture.
  auto shot = [&](const std::string& name) {
    // The world draws over what is already there, so each picture starts from an opaque
    // background; otherwise the one before would show through.
    renderer->Clear(engine::Color{0.07f, 0.36f, 0.20f, 1});
    engine::RenderContext ctx(*renderer, w.world.CanvasSize());
    w.world.Render(ctx);
    const auto file = dir / (name + "_" + c.label + ".png");
    ASSERT_TRUE(renderer->SavePng(file));
    testsupport::ExpectMatchesGolden(file, "flow/CharacterGallery_" + name + "_" + c.label);
  };

  w.ui->Show(flow::SingleplayerGameplayViewController::kCanvasName);
  StepFrames(w.world, 30);
  banner.Show(nullptr, nullptr);
  // 330 steps are 5.5 s, which is 0.75 s into the cheer and well before the banner ends at 8.75 s.
  StepFrames(w.world, 330);
  shot("Banner");
  // Hidden before the next screen opens, so that the banner does not appear in the win and lose
  // pictures.
  banner.Hide();

  w.ui->ShowScreen(flow::SingleplayerWinViewController::kCanvasName);
  win.Init(112, 1480, 247, 296);
  StepFrames(w.world, 50);
  shot("Win");
  w.ui->ShowScreen(flow::SingleplayerLoseViewController::kCanvasName);
  // The win picture shows the queen, so the king is taken here and both characters get looked at.
  // It has to be set before Init for the pick to follow it.
  lose._random = nullptr;  // the first: the king
  lose.Init(140, 620, 611, 62);
  StepFrames(w.world, 50);
  shot("Lose");
}

// One wide canvas at 16:9 and one taller at 4:3, to show the layout at both shapes.
INSTANTIATE_TEST_SUITE_P(Shots, CharacterGallery,
                         testing::Values(ShotCase{"Phone", {1920, 1080}}, ShotCase{"Tablet", {1920, 1440}}),
                         [](const auto& i) { return std::string(i.param.label); });

}  // namespace
