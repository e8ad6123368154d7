// A settings file as a previous run (or a damaged disk) left it: opened by the store,
// then read through every property of the game's settings, then written once and
// reopened.
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "settings/Counters.h"
#include "settings/DealSettings.h"
#include "settings/GameSettings.h"

namespace {
namespace fs = std::filesystem;

const fs::path& Folder() {
  static const fs::path dir = [] {
    // A memory-backed folder where there is one: the store syncs at every commit.
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("klondike-fuzz-store-" + std::to_string(getpid()));
    fs::create_directories(d);
    std::atexit([] {
      std::error_code gone;
      fs::remove_all(Folder(), gone);
    });
    return d;
  }();
  return dir;
}

void ReadEverything(settings::GameSettings& s) {
  s.LoadShop();
  s.LoadSounds();
  s.LoadPrivacy();
  (void)s.GameLaunchCount();
  (void)s.PlayerNickname();
  (void)s.HintsLeft();
  (void)s.UndoLeft();
  (void)s.LastFreeGiftClaimDate().ToString();
  (void)s.LastWinDate().ToString();
  (void)s.WinStreak();
  (void)s.SingleGames();
  (void)s.VsGames();
  (void)s.ReviewsShowed();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  fs::create_directories(Folder(), ec);
  const fs::path file = Folder() / "settings.db";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    auto store = engine::SqliteSettingsStore::Open(file);
    settings::GameSettings game(*store);
    ReadEverything(game);
    settings::SingleplayerDealSettings deal(*store);
    deal.Load();
    game.SetGameLaunchCount(settings::CountUp(game.GameLaunchCount()));
  }
  auto again = engine::SqliteSettingsStore::Open(file);
  settings::GameSettings game(*again);
  ReadEverything(game);
  return 0;
}
