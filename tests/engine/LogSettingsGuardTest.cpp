/*
 * Nests LogSettingsGuard objects and checks that each one, when destroyed, restores the settings
 * found at its construction, including a level set directly on Log.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/support/LogSettingsGuard.h"

namespace {

TEST(LogSettingsGuard, PutsBackWhatItFoundEvenWhenSetOutsideAGuard) {
  testsupport::LogSettingsGuard test;  // the test environment's settings come back at the end
  engine::Log::SetConsoleMinLevel(engine::LogLevel::Error);  // changed behind every guard's back
  {
    testsupport::LogSettingsGuard outer;
    outer.SetConsoleEnabled(false);
    {
      testsupport::LogSettingsGuard inner;
      inner.SetConsoleMinLevel(engine::LogLevel::Debug);
      int seen = 0;
      inner.AddSink([&](const engine::LogRecord&) { ++seen; });
      engine::Log::Info("inside");
      EXPECT_EQ(seen, 1);
    }
    // The inner guard has undone only its own Debug level; the console stays off because the outer
    // guard is still alive.
    EXPECT_FALSE(engine::Log::ConsoleEnabled());
    EXPECT_EQ(engine::Log::ConsoleMinLevel(), engine::LogLevel::Error);
  }
  EXPECT_TRUE(engine::Log::ConsoleEnabled());
  EXPECT_EQ(engine::Log::ConsoleMinLevel(), engine::LogLevel::Error);
}

}  // namespace
