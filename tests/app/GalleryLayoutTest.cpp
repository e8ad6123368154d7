// Every screen of the real game, in every language and at the three screen shapes the
// game ships for: no two visible controls lie over each other and no text is cut off.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/l10n/LocalizationService.h"
#include "engine/scene/World.h"
#include "tests/support/LogSettingsGuard.h"
#include "tests/support/TestEnvironment.h"
#include "ui/framework/UIController.h"
#include "ui/gallery/LayoutCheck.h"
#include "ui/gallery/ScreenGallery.h"

namespace {

// One screen shape to run the whole walk in. The label becomes the last part of the test's name,
// so it may hold letters and digits but no spaces or punctuation, which gtest refuses.
struct ShapeCase {
  const char* label;
  int width, height;
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.label << " " << c.width << "x" << c.height; }

class GalleryLayoutTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(GalleryLayoutTest, NoScreenInAnyLanguageOverlapsControlsOrClipsText) {
  const ShapeCase& shape = GetParam();
  testsupport::LogSettingsGuard quiet;
  // Set before the boot, so that neither the start-up nor the long walk over the languages fills
  // the test output; the failures added below are printed by gtest itself.
  quiet.SetConsoleEnabled(false);
  testsupport::TempDir dir;
  app::GameOptions o;
  o.headless = true;
  o.audio = false;
  o.gallery = true;
  o.dataDir = dir.Path();
  o.width = shape.width;
  o.height = shape.height;
  o.seed = 7;
  app::Game game(o);
  ASSERT_TRUE(game.Boot());
  auto* texts = game.World().Resolve<engine::LocalizationService>();
  ASSERT_NE(texts, nullptr);
  const std::vector<std::string> languages = texts->Languages();
  // An expectation and not an assertion: a language added or dropped is reported, and the walk
  // still goes over whatever list the service gave. Shipping another language means raising this
  // number.
  EXPECT_EQ(languages.size(), 11u);

  // Names repeat from language to language; the set folds them into one list for the closing
  // check.
  std::set<std::string> screens;
  for (const std::string& language : languages) {
    ASSERT_TRUE(texts->SetCurrentLanguage(language));
    // The callback runs while the named screen is up. A name alone does not tell the layer, so the
    // canvas is looked up in each one, and layers without it are passed over.
    game.ShowGallery([&](const std::string& name) {
      screens.insert(name);
      for (int l = 0; l < ui::kLayerCount; ++l) {
        ui::UICanvas* canvas = game.UI().Layer(static_cast<ui::UILayer>(l))->Find(ui::ScreenGallery::CanvasOf(name));
        if (!canvas) continue;
        // Problems are added as failures without stopping, so one run lists them for the whole
        // walk.
        for (const ui::LayoutProblem& p : ui::FindLayoutProblems(canvas->gameObject()))
          ADD_FAILURE() << name << " in " << language << ": " << p.Describe();
      }
    });
  }
  // The check saw the screens the player meets, not an empty walk.
  for (const char* name : {"Menu", "SingleplayerGameplay", "NoMoves", "GameSummary", "SingleplayerWin", "Pause", "Trophy",
                           "TrophyDetails", "Cards", "Cards-Backs", "Cards-Backgrounds", "DailyRewards",
                           "DailyRewards-Waiting", "DailyRewards-DeckDay", "Id", "VsGameLeaderboard",
                           "VsGameLeaderboard-Promoted", "VS_Battle_Intro", "VsGameplay", "PointsInfo", "VsWin", "VsDraw",
                           "VsLose"})
    EXPECT_TRUE(screens.count(name)) << name;
}

// Width over height runs from 1.33 (1024 by 768) through 1.78 to 2.17 (1560 by 720), so both a
// narrow and a wide layout are tried.
INSTANTIATE_TEST_SUITE_P(Shapes, GalleryLayoutTest,
                         ::testing::Values(ShapeCase{"Wide16x9", 1280, 720}, ShapeCase{"Tablet4x3", 1024, 768},
                                           ShapeCase{"LongPhone20x9", 1560, 720}),
                         [](const auto& tp) { return std::string(tp.param.label); });

}  // namespace
