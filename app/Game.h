#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "solver/Solver.h"

namespace engine {
class Application;
class Resources;
class World;
class ISettingsStore;
class SqliteSettingsStore;
class SeededRandom;
class LocalizationService;
class EventSystem;
class ILocalClock;
class IBrowser;
class ActionsNavigation;
class GameObject;
}  // namespace engine
namespace ui {
class UIController;
}
namespace velmor {
class DesktopVelmor;
namespace vendor {
class IAdPresenter;
}
}  // namespace velmor
namespace services {
class AdsManager;
namespace vendor {
class DesktopAnalyticsSdks;
class DesktopDeviceSdks;
}  // namespace vendor
}  // namespace services
namespace economy {
class PacksManager;
class ResourcesPackSource;
}

namespace settings {
class GameSettings;
class SingleplayerDealSettings;
class MultiplayerDealSettings;
struct GameHelper;
class WindowSettings;
}  // namespace settings

namespace flow {
class GameStatesManager;
class GameEngine;
class MenuState;
class SingleplayerGameplayState;
class SolverService;
class WinnableDealSource;
}  // namespace flow

namespace app {

struct AdsConsentForwarder;
struct BuildSettings;

struct GameOptions {
  bool headless = false;
  bool audio = true;
  int width = 1280, height = 720;
  bool sizeGiven = false;               // --width or --height: the stored window size is not used
  std::filesystem::path iconFile;       // empty: found like the resources
  std::filesystem::path dataDir;        // empty: the user's data folder
  std::filesystem::path scriptFile;     // scripted run
  std::filesystem::path screenshotDir;  // where scripted screenshots and the gallery go
  bool gallery = false;
  std::string language;  // name or code; this run only, the player's choice is kept
  std::optional<std::uint64_t> seed;
  std::vector<std::filesystem::path> resourceRoots;  // empty: next to the binary
  std::filesystem::path assetsDir;                   // empty: found like the resources
  int maxFrames = 0;  // scripted runs stop after this many frames (0: no limit)
  // The data of the notification this launch stands for (the desktop has no real ones).
  std::optional<std::string> launchedFromNotification;
  // The local date (and time) the run starts at, "yyyy-MM-dd[ HH:mm:ss]"; empty: the system's.
  std::string date;
  // Headless runs: every utterance written to this file, reading aloud turned on.
  std::filesystem::path speechLog;
  // The SDK's server ("http://host:port"): the build settings' addresses on it. Empty: theirs.
  std::string contentServer;
};

// Parses the command line; nullopt and a message on a bad one.
std::optional<GameOptions> ParseCommandLine(int argc, char** argv, std::string& message);
std::filesystem::path DefaultDataDir();
// The script is a readable file that parses and the screenshot folder exists or can be
// made; a message when not (the run then ends with status 2 before it boots).
bool CheckRunPaths(const GameOptions& options, std::string& message);

// The composition root: builds the world, the shared services, the screens and the
// states, boots, and runs the loop (real time, scripted, or the screen gallery).
class Game {
 public:
  explicit Game(GameOptions options);
  ~Game();

  // Builds everything and pushes the starting state. False when no target could open.
  bool Boot();
  // Runs until quit; the process exit status.
  int Run();

  engine::Application& App() { return *app_; }
  engine::World& World() { return *world_; }
  ui::UIController& UI() { return *ui_; }
  flow::GameStatesManager& States() { return *states_; }
  settings::GameSettings& Settings() { return *gameSettings_; }
  engine::ISettingsStore& Store() { return *store_; }
  engine::SqliteSettingsStore* FileStore() { return sqliteStore_; }
  economy::PacksManager& Packs() { return *packs_; }
  const GameOptions& Options() const { return options_; }

  // The gallery: lays out sample data (a dealt board with a found and a hidden special
  // card, a summary with every bonus, the result screens' figures), then shows every
  // screen alone and calls onShown once each is fully up. Returns the names shown.
  std::vector<std::string> ShowGallery(const std::function<void(const std::string& canvasName)>& onShown);

  // The script hooks ("call …", "expect …"); false when unknown or failed.
  bool Call(const std::string& name, const std::vector<std::string>& args);
  bool Expect(const std::string& name, const std::vector<std::string>& args);

 private:
  int RunScript();
  int RunGallery();
  void StageGallerySamples();
  // The first active object of that name on a screen that is up, top layer first.
  engine::GameObject* ShownObject(const std::string& name);
  void StageVersusSamples(const std::function<void(int)>& settle);
  // One move of a player who follows the hints (a stock card when the hint is the
  // stock), takes auto-solve when it is offered and, with no move left, asks for a
  // hint so the game offers to end the deal. Nothing while a move is still landing;
  // false without a deal in play.
  bool PlayHint();
  // "solve-play": decides the position on the table and keeps the winning line, which
  // PlaySolvedStep then plays a step a frame. False unless the answer is Winnable.
  bool StartSolvePlay();
  void PlaySolvedStep();
  int Terminated();
  // The steps of Boot, in their order.
  void ResolvePaths();
  bool StartPlatform();
  void OpenSettingsStore();
  void CreateSettings();
  void CreateLocalization();
  void CreateEconomy();
  void CreateInput();
  void CreateClockAndStatistics();
  void CreateLeagues();
  void CreateBrowser();
  void CreateSounds();
  void CreateAnalytics();
  void CreateUi();
  void CreateSpeech();
  void CreateSdkAndAds();
  void CreateDeviceServices();
  void CreateSolver();
  void BuildStates();
  void BuildScreens();
  // The desktop window as the player left it, its icon, and the pause when it goes away.
  void SetUpWindow();
  void WatchSaveFailures();
  void StartBootObject();

  GameOptions options_;
  // The resource roots as the characters' prefetch finds its files, before the window
  // exists; it outlives the world that holds the characters.
  std::unique_ptr<engine::Resources> characterFiles_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::Application> app_;
  std::unique_ptr<engine::ISettingsStore> store_;
  engine::SqliteSettingsStore* sqliteStore_ = nullptr;  // the store_, when it is the file
  bool saveNoticeDue_ = false;
  std::unique_ptr<engine::SeededRandom> random_;
  std::unique_ptr<engine::SeededRandom> leaguesRandom_;
  std::shared_ptr<settings::GameSettings> gameSettings_;
  std::shared_ptr<settings::SingleplayerDealSettings> singleDeal_;
  std::shared_ptr<settings::MultiplayerDealSettings> multiDeal_;
  std::shared_ptr<settings::GameHelper> helper_;
  std::shared_ptr<engine::LocalizationService> localization_;
  std::shared_ptr<engine::ILocalClock> clock_;
  std::shared_ptr<economy::ResourcesPackSource> packSource_;
  std::shared_ptr<economy::PacksManager> packs_;
  std::unique_ptr<ui::UIController> ui_;
  std::unique_ptr<velmor::vendor::IAdPresenter> adPresenter_;
  std::unique_ptr<velmor::DesktopVelmor> velmor_;
  std::unique_ptr<services::AdsManager> ads_;
  std::unique_ptr<AdsConsentForwarder> adsConsent_;
  std::unique_ptr<BuildSettings> buildSettings_;
  std::shared_ptr<engine::IBrowser> browser_;
  std::unique_ptr<services::vendor::DesktopAnalyticsSdks> analyticsSdks_;
  std::unique_ptr<services::vendor::DesktopDeviceSdks> deviceSdks_;
  engine::EventSystem* eventSystem_ = nullptr;
  std::unique_ptr<engine::ActionsNavigation> navigation_;
  flow::GameStatesManager* states_ = nullptr;
  flow::GameEngine* boot_ = nullptr;
  flow::MenuState* menu_ = nullptr;
  flow::SingleplayerGameplayState* gameplay_ = nullptr;
  flow::SingleplayerGameplayState* versus_ = nullptr;
  bool gallerySamples_ = false;
  std::unique_ptr<settings::WindowSettings> windowSettings_;
  engine::Subscription windowChanged_, background_;
  // The solver's thread outlives its clients: the deal source goes first, then the worker.
  std::unique_ptr<flow::SolverService> solver_;
  std::unique_ptr<flow::WinnableDealSource> winnableDeals_;
  std::vector<solver::Step> solvedLine_;
  std::size_t solvedNext_ = 0;
  bool solvedRefused_ = false;
};

}  // namespace app
