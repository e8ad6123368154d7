// The real game over a settings file another process holds locked: it starts from the
// file's values, keeps what it cannot write, tells the player once, and writes it all
// when the lock is gone.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "app/Game.h"
#include "app/SaveNotice.h"
#include "economy/gold/Gold.h"
#include "engine/platform/Application.h"
#include "engine/store/SettingsStore.h"
#include "settings/GameSettings.h"
#include "tests/support/LogSettingsGuard.h"
#include "tests/support/TestEnvironment.h"
#include "ui/framework/UIController.h"

TEST(EndToEndSaveFailure, LockedFileKeepsItsValuesAndThePlayerIsToldOnce) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleMinLevel(engine::LogLevel::Error);
  testsupport::TempDir dir;
  const auto file = dir / "data/settings.db";
  {
    auto store = engine::SqliteSettingsStore::Open(file);
    store->SetInt("GOLD_KEY", 777);
    store->SetInt("PrivacyPolicyKey", 1);
    store->SetInt("GameLaunchCountKey", 4);
  }
  auto other = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE);
  other->exec("BEGIN EXCLUSIVE");
  {
    app::GameOptions options;
    options.headless = true;
    options.audio = false;
    options.dataDir = dir / "data";
    options.seed = 5;
    app::Game game(options);
    ASSERT_TRUE(game.Boot());
    game.App().StepFrames(2);
    EXPECT_EQ(economy::Gold::Instance().Amount(), 777);
    EXPECT_EQ(game.Settings().GameLaunchCount(), 5);
    ASSERT_NE(game.FileStore(), nullptr);
    EXPECT_GT(game.FileStore()->UnsavedCount(), 0u);
    auto* notice = game.UI().Layer(ui::UILayer::ExtraPopups)->Find(app::kProgressNotSaved);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->IsUp());
    game.App().StepFrames(300);  // the notice rises, fades and closes
    EXPECT_FALSE(notice->IsUp());
    economy::Gold::Instance().Add(100, false, 0);
    game.App().StepFrames(2);
    EXPECT_FALSE(notice->IsUp()) << "told once";
    other->exec("COMMIT");
    other.reset();
  }  // the game closes: what waited is written
  auto store = engine::SqliteSettingsStore::Open(file);
  EXPECT_EQ(store->GetInt("GOLD_KEY", 0), 877);
  EXPECT_EQ(store->GetInt("GameLaunchCountKey", 0), 5);
}
