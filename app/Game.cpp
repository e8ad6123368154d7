#include "app/Game.h"

#include "app/InjectingSink.h"

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/DeveloperClock.h"
#include "app/InputScript.h"
#include "app/SaveNotice.h"
#include "app/ScriptLoop.h"
#include "app/Termination.h"
#include "economy/cards/CardsScreen.h"
#include "economy/daily/DailyRewardManager.h"
#include "economy/daily/DailyRewardsScreen.h"
#include "economy/gold/Gold.h"
#include "economy/packs/PackResources.h"
#include "economy/packs/PacksManager.h"
#include "economy/screens/OfferParts.h"
#include "economy/screens/ShopScreen.h"
#include "engine/anim2d/VectorAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/game/InputSystem.h"
#include "engine/l10n/LocalizationService.h"
#include "engine/platform/Application.h"
#include "engine/platform/ImageIO.h"
#include "engine/platform/Browser.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/resources/Resources.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/platform/Speech.h"
#include "flow/speech/ReadAloud.h"
#include "flow/boot/DependencyInstaller.h"
#include "flow/boot/GameEngine.h"
#include "flow/results/SingleplayerResultState.h"
#include "flow/results/SummaryPayout.h"
#include "flow/screens/GameSummaryViewController.h"
#include "flow/screens/GameplayDialogs.h"
#include "flow/screens/GameplayScreens.h"
#include "flow/screens/MenuScreen.h"
#include "flow/screens/NoMovesViewController.h"
#include "flow/screens/ResultViewControllers.h"
#include "flow/screens/SingleplayerGameplayViewController.h"
#include "flow/screens/StatisticsViewController.h"
#include "flow/screens/WinBanner.h"
#include "flow/solving/SolverService.h"
#include "flow/solving/WinnableDeals.h"
#include "flow/states/GameStates.h"
#include "flow/states/MenuState.h"
#include "flow/states/SingleplayerGameplayState.h"
#include "flow/states/SingleplayerLoseState.h"
#include "flow/states/SingleplayerWinState.h"
#include "flow/statistics/Statistics.h"
#include "flow/identity/IdViewController.h"
#include "flow/leaderboard/LeaderboardScreen.h"
#include "flow/leaderboard/VsGameLeaderboardState.h"
#include "flow/leagues/LeaderboardManager.h"
#include "flow/screens/PauseViewController.h"
#include "flow/trophies/AchievementManager.h"
#include "flow/trophies/TrophyScreens.h"
#include "flow/versus/VersusScreens.h"
#include "flow/versus/VsGameplayViewController.h"
#include "flow/versus/VsResultViewControllers.h"
#include "flow/versus/VsGameplayState.h"
#include "flow/versus/VsResultStates.h"
#include "rules/ListExtensions.h"
#include "rules/model/BoardBuilder.h"
#include "sdk/ads/vendor/AdPresenter.h"
#include "sdk/core/DesktopVelmor.h"
#include "sdk/core/VelmorSettings.h"
#include "services/ads/AdsManager.h"
#include "services/ads/ScreenAdPresenter.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/vendor/DesktopAnalyticsSdks.h"
#include "services/device/GameCenterAndroid.h"
#include "services/device/NotificationsManager.h"
#include "services/device/ReviewManager.h"
#include "services/device/vendor/DesktopDeviceSdks.h"
#include "services/sound/SoundsManager.h"
#include "settings/DealSettings.h"
#include "settings/GameHelper.h"
#include "settings/GameSettings.h"
#include "settings/WindowSettings.h"
#include "table/Deal.h"
#include "table/effects/SpecialCards.h"
#include "table/navigation/DealNavigation.h"
#include "ui/framework/ScreenNames.h"
#include "ui/framework/UIController.h"
#include "ui/gallery/LayoutCheck.h"
#include "ui/gallery/ScreenGallery.h"
#include "ui/options/OptionsScreens.h"

namespace app {
namespace fs = std::filesystem;

namespace {
fs::path ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}

// Found from the binary, never from where it was built: the generated resources sit in
// the build folder above app/, the authored assets in the checkout above that (or next to
// the binary in a packaged build).
fs::path FindUp(const fs::path& start, const std::string& name, const fs::path& fallback) {
  for (fs::path p = start; !p.empty(); p = p.parent_path()) {
    if (fs::is_directory(p / name)) return p / name;
    if (p == p.parent_path()) break;
  }
  return fallback;
}

// An installed game keeps its data in the prefix's share folder, reached from bin/.
fs::path InstalledDataDir(const fs::path& exeDir) {
#ifdef KLONDIKE_INSTALLED_DATA
  fs::path d = (exeDir / KLONDIKE_INSTALLED_DATA).lexically_normal();
  std::error_code ec;
  if (fs::is_directory(d / "assets", ec) && fs::is_directory(d / "res", ec)) return d;
#endif
  return {};
}

bool ParseInt(const std::string& s, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return errno == 0 && end && *end == 0 && !s.empty();
}

}  // namespace

// The player's answer goes to the ad SDKs at once; nothing counts as consent before the
// privacy question has been answered.
struct AdsConsentForwarder : settings::ITrackingConsentListener {
  explicit AdsConsentForwarder(settings::GameSettings* s) : settings(s) {}
  settings::GameSettings* settings = nullptr;
  void SetTrackingConsent(bool agree) override {
    services::AdsManager::SetTrackingConsent(agree && settings && settings->PrivacyPolicySet());
  }
};

// Keys, tokens and addresses the build supplies; never literals in the code.
struct BuildSettings {
  std::string attributionAppToken;
  std::string privacyPolicyUrl;
  static BuildSettings Load(const fs::path& file) {
    BuildSettings b;
    std::ifstream in(file);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      engine::Log::Error("Build settings " + file.string() + " missing or not a JSON object; attribution stays off");
      return b;
    }
    if (auto it = j.find("attributionAppToken"); it != j.end() && it->is_string()) b.attributionAppToken = *it;
    if (auto it = j.find("privacyPolicyUrl"); it != j.end() && it->is_string()) b.privacyPolicyUrl = *it;
    return b;
  }
};

fs::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "klondike";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/klondike";
  return fs::temp_directory_path() / "klondike";
}

std::optional<GameOptions> ParseCommandLine(int argc, char** argv, std::string& message) {
  GameOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* what) -> std::optional<std::string> {
      if (i + 1 >= argc) {
        message = a + " needs " + what;
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    long long n = 0;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--no-audio") {
      o.audio = false;
    } else if (a == "--gallery") {
      o.gallery = true;
    } else if (a == "--data-dir") {
      auto v = value("a folder");
      if (!v) return std::nullopt;
      o.dataDir = *v;
    } else if (a == "--script") {
      auto v = value("a file");
      if (!v) return std::nullopt;
      o.scriptFile = *v;
    } else if (a == "--screenshots") {
      auto v = value("a folder");
      if (!v) return std::nullopt;
      o.screenshotDir = *v;
    } else if (a == "--speech-log") {
      auto v = value("a file");
      if (!v) return std::nullopt;
      o.speechLog = *v;
    } else if (a == "--language") {
      auto v = value("a language");
      if (!v) return std::nullopt;
      o.language = *v;
    } else if (a == "--assets") {
      auto v = value("a folder");
      if (!v) return std::nullopt;
      o.assetsDir = *v;
    } else if (a == "--date") {
      auto v = value("a date");
      if (!v) return std::nullopt;
      if (!DeveloperClock::IsDate(*v)) {
        message = "--date needs yyyy-MM-dd or \"yyyy-MM-dd HH:mm:ss\", not '" + *v + "'";
        return std::nullopt;
      }
      o.date = *v;
    } else if (a == "--content-server") {
      auto v = value("an address");
      if (!v) return std::nullopt;
      if (!velmor::IsServerOrigin(*v)) {
        message = "--content-server needs http://host[:port] or https://host[:port], not '" + *v + "'";
        return std::nullopt;
      }
      o.contentServer = *v;
    } else if (a == "--launched-from-notification") {
      auto v = value("the notification's data");
      if (!v) return std::nullopt;
      o.launchedFromNotification = *v;
    } else if (a == "--resources") {
      auto v = value("a folder");
      if (!v) return std::nullopt;
      o.resourceRoots.push_back(*v);
    } else if (a == "--seed" || a == "--max-frames" || a == "--width" || a == "--height") {
      auto v = value("a number");
      if (!v) return std::nullopt;
      // Frame counts are ints; a seed may use 40 bits.
      const long long most = a == "--seed" ? (1ll << 40) : std::numeric_limits<int>::max();
      if (!ParseInt(*v, n) || n < 0 || n > most) {
        message = a + " needs a whole number from 0 to " + std::to_string(most) + ", not '" + *v + "'";
        return std::nullopt;
      }
      if (a == "--seed") o.seed = static_cast<std::uint64_t>(n);
      if (a == "--max-frames") o.maxFrames = static_cast<int>(n);
      if (a == "--width") o.width = static_cast<int>(std::clamp<long long>(n, 320, 7680));
      if (a == "--height") o.height = static_cast<int>(std::clamp<long long>(n, 240, 4320));
      if (a == "--width" || a == "--height") o.sizeGiven = true;
    } else if (a == "--help" || a == "-h") {
      message =
          "klondike [--headless] [--data-dir DIR] [--script FILE] [--screenshots DIR] [--gallery]\n"
          "         [--seed N] [--max-frames N] [--width W --height H] [--language NAME] [--no-audio]\n"
          "         [--assets DIR] [--resources DIR] [--launched-from-notification DATA] [--date yyyy-MM-dd]\n"
          "         [--speech-log FILE]\n"
          "         [--content-server http://host:port]";
      return std::nullopt;
    } else {
      message = "unknown option '" + a + "' (see --help)";
      return std::nullopt;
    }
  }
  return o;
}

Game::Game(GameOptions options) : options_(std::move(options)) {}

Game::~Game() {
  // A search still running is stopped and its thread joined before anything else goes.
  winnableDeals_.reset();
  solver_.reset();
  services::AdsManager::SetInstance(nullptr);
  ads_.reset();
  velmor_.reset();
  ui_.reset();
  world_.reset();
}

bool Game::Boot() {
#ifdef __GLIBC__
  // Pictures are decoded on worker threads and freed on the main one: an arena per worker
  // keeps each worker's freed pages, some 30 MiB, for the life of the process. One arena
  // costs the decoders no measurable time.
  mallopt(M_ARENA_MAX, 1);
#endif
  // Each step's time goes to one log line: where a start's time goes, in a window or a page.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point begun = Clock::now();
  Clock::time_point last = begun;
  std::string steps;
  auto step = [&](const char* name, auto&& run) {
    run();
    const Clock::time_point now = Clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
    last = now;
    if (ms >= 5) steps += std::string(steps.empty() ? "" : ", ") + name + " " + std::to_string(ms);
  };
  ResolvePaths();
  bool started = false;
  step("platform", [&] { started = StartPlatform(); });
  if (!started) return false;
  step("store", [&] { OpenSettingsStore(); });
  step("settings", [&] { CreateSettings(); });
  step("localization", [&] { CreateLocalization(); });
  step("economy", [&] { CreateEconomy(); });
  step("input", [&] { CreateInput(); });
  step("statistics", [&] { CreateClockAndStatistics(); });
  step("leagues", [&] { CreateLeagues(); });
  step("browser", [&] { CreateBrowser(); });
  step("sounds", [&] { CreateSounds(); });
  step("analytics", [&] { CreateAnalytics(); });
  step("ui", [&] { CreateUi(); });
  step("speech", [&] { CreateSpeech(); });
  step("sdk", [&] { CreateSdkAndAds(); });
  step("device services", [&] { CreateDeviceServices(); });
  step("solver", [&] { CreateSolver(); });
  step("states", [&] { BuildStates(); });
  step("screens", [&] { BuildScreens(); });
  step("window", [&] { SetUpWindow(); });
  WatchSaveFailures();
  step("boot object", [&] { StartBootObject(); });
  step("ads", [&] { ads_->Start(); });
  step("music", [&] { services::SoundsManager::Instance().PlayMusic(); });
  step("starting state", [&] {
    states_->PushStartingState();
    flow::SingleplayerResultState::ResumePendingSummary(*states_, *gameSettings_);
  });
  const auto total = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun).count();
  engine::Log::Info("Booted in " + std::to_string(total) + " ms" + (steps.empty() ? "" : " (" + steps + ")"));
  return true;
}

void Game::ResolvePaths() {
  fs::path exeDir = ExecutableDir();
  const fs::path installed = InstalledDataDir(exeDir);
  if (options_.assetsDir.empty())
    options_.assetsDir = installed.empty() ? FindUp(exeDir, "assets", exeDir / "assets") : installed / "assets";
  if (options_.resourceRoots.empty()) {
    options_.resourceRoots.push_back(installed.empty() ? FindUp(exeDir, "res", exeDir / "res") : installed / "res");
    options_.resourceRoots.push_back(options_.assetsDir);
  }
  if (options_.dataDir.empty()) options_.dataDir = DefaultDataDir();
  if (options_.iconFile.empty())
    options_.iconFile = installed.empty()
                            ? FindUp(exeDir, "icons", exeDir / "icons") / "klondike-256.png"
                            : installed.parent_path() / "icons/hicolor/256x256/apps/org.klondike.klondike.png";
}

void Game::SetUpWindow() {
  // Scripts and the gallery are the input of their run: the window stays as they ask,
  // and a desktop that moves the focus does not pause them.
  const bool scripted = options_.gallery || !options_.scriptFile.empty();
  if (!scripted)
    background_ = app_->OnBackground.Subscribe([this](bool away) { states_->OnApplicationPause(away); });
#ifdef __EMSCRIPTEN__
  // The page sizes its canvas and carries its own icons: only the background is shared.
  return;
#endif
  if (app_->IsHeadless()) return;
  std::error_code ec;
  if (!fs::is_regular_file(options_.iconFile, ec))
    engine::Log::Info("No window icon at " + options_.iconFile.string());
  else if (auto icon = engine::LoadImageFile(options_.iconFile))
    app_->SetWindowIcon(*icon);
  if (scripted) return;
  windowSettings_ = std::make_unique<settings::WindowSettings>(*store_);
  if (!options_.sizeGiven) {
    const settings::WindowSettings::Size size = windowSettings_->StoredSize();
    if (size.width > 0) app_->SetWindowSize(size.width, size.height);
  }
  if (windowSettings_->Fullscreen()) app_->SetFullscreen(true);
  windowChanged_ = app_->OnWindowChanged.Subscribe([this] {
    windowSettings_->SetFullscreen(app_->IsFullscreen());
    windowSettings_->SetSize(app_->WindowedWidth(), app_->WindowedHeight());
  });
}

bool Game::StartPlatform() {
  world_ = std::make_unique<engine::World>();
  // The characters' documents need no window: they are read on workers from here, while
  // the window and the screens are made. Their frames are drawn when first shown, as the
  // result screens built at start are seen only after a game.
  characterFiles_ = std::make_unique<engine::Resources>(options_.resourceRoots);
  auto characters = std::make_shared<engine::VectorAnimationLibrary>(
      *characterFiles_, nullptr, engine::VectorAnimation::kDefaultSampleFps, true);
  flow::DependencyInstaller(*world_).Bind(characters);
  flow::PrefetchCharacters(*world_);
  engine::ApplicationOptions ao;
  ao.headless = options_.headless;
  ao.audio = options_.audio;
  ao.width = options_.width;
  ao.height = options_.height;
  ao.resourceRoots = options_.resourceRoots;
  ao.bindingsFile = options_.assetsDir / "input/bindings.json";
  ao.clearColor = engine::Color::FromRgba8(14, 60, 40);
  app_ = std::make_unique<engine::Application>(ao);
  if (!app_->Start(*world_)) {
    engine::Log::Error("No window or headless target could be created");
    return false;
  }
  // Text measures and rounded panels need the renderer before the first frame.
  flow::DependencyInstaller(*world_)
      .BindReference<engine::IRenderer>(app_->Renderer())
      .BindReference(app_->GetResources());
  characters->SetRenderer(&app_->Renderer());
  return true;
}

void Game::OpenSettingsStore() {
  // The gallery's sample deal and summary would count games and pay gold: they are
  // played on a store of their own, never on the player's.
  if (options_.gallery) {
    store_ = std::make_unique<engine::MemorySettingsStore>();
    random_ = std::make_unique<engine::SeededRandom>(options_.seed.value_or(7));
    return;
  }
  auto sqlite = engine::SqliteSettingsStore::Open(options_.dataDir / "settings.db");
  if (sqlite) {
    sqliteStore_ = sqlite.get();
    store_ = std::move(sqlite);
  } else {
    engine::Log::Error("Settings kept in memory for this run: the data folder is not writable");
    store_ = std::make_unique<engine::MemorySettingsStore>();
  }
  random_ = std::make_unique<engine::SeededRandom>(
      options_.seed.value_or(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
}

// The shared objects are registered by type, for the components that resolve them.
void Game::CreateSettings() {
  gameSettings_ = std::make_shared<settings::GameSettings>(*store_);
  engine::Audio* audio = &app_->GetAudio();
  gameSettings_->SetMixer([audio](std::string_view p, float db) { audio->SetVolumeDb(p, db); });
  singleDeal_ = std::make_shared<settings::SingleplayerDealSettings>(*store_);
  multiDeal_ = std::make_shared<settings::MultiplayerDealSettings>();
  helper_ = std::make_shared<settings::GameHelper>(settings::GameHelper::Load(options_.assetsDir / "flow/game_helper.json"));
  flow::DependencyInstaller(*world_).Bind(gameSettings_).Bind(singleDeal_).Bind(multiDeal_).Bind(helper_);
}

void Game::CreateLocalization() {
  // A language asked for on the command line is for this run: it is not stored.
  const bool asked = !options_.language.empty();
  localization_ = std::make_shared<engine::LocalizationService>(asked ? nullptr : store_.get());
  localization_->LoadDirectory(options_.assetsDir / "i18n");
  localization_->ChooseInitialLanguage();
  if (asked) {
    std::string name = options_.language;
    for (const std::string& l : localization_->Languages())
      if (const auto* t = localization_->Table(l); t && t->code == options_.language) name = l;
    if (!localization_->SetCurrentLanguage(name))
      engine::Log::Warn("--language " + options_.language + " is not a loaded language; staying in " +
                        localization_->CurrentLanguage());
  }
  flow::DependencyInstaller(*world_).Bind(localization_);
}

void Game::CreateEconomy() {
  packSource_ = std::make_shared<economy::ResourcesPackSource>(app_->GetResources(), &app_->Renderer());
  packs_ = std::make_shared<economy::PacksManager>(*store_, packSource_.get());
  if (!packs_->LoadCatalogueFromResources(app_->GetResources()))
    engine::Log::Error("The design catalogue could not be read; only built-in defaults are available");
  flow::DependencyInstaller(*world_).Bind(packs_);
  economy::Gold::Instance().SetStore(store_.get());
  std::ifstream table(options_.assetsDir / "daily/daily_rewards.csv");
  if (!table) engine::Log::Error("No daily rewards table at " + (options_.assetsDir / "daily/daily_rewards.csv").string());
  std::stringstream csv;
  csv << table.rdbuf();
  auto icon = [this](const char* kind) { return economy::offerparts::LoadDesignPicture(*world_, std::string("ui/daily/") + kind); };
  economy::DailyRewardManager::Instance().Init({csv.str(), store_.get(), nullptr, packs_.get(), icon("gold"), icon("hint"), icon("undo")});
}

// The event system takes the pointer; the action map the keys and pads.
void Game::CreateInput() {
  engine::GameObject* esObj = world_->CreateObject("EventSystem");
  eventSystem_ = &esObj->AddComponent<engine::EventSystem>();
  app_->Input().Add(eventSystem_);
  navigation_ = std::make_unique<engine::ActionsNavigation>(app_->Actions(), 0);
  eventSystem_->SetNavigationSource(navigation_.get());
  auto& input = engine::InputSystem::Instance();
  input.SetActions(&app_->Actions());
  input.SetEventSystem(0, eventSystem_);
}

void Game::CreateClockAndStatistics() {
  auto clock = std::make_shared<DeveloperClock>();
  if (!options_.date.empty()) clock->SetDate(options_.date);
  clock_ = clock;
  flow::DependencyInstaller(*world_).Bind<engine::ILocalClock>(clock_);
  flow::Statistics::Instance().Setup(*store_);
  flow::AchievementManager::Instance().InitFromResources({store_.get(), packs_.get()}, app_->GetResources());
}

// The league design is shared data. People and opponents come from a seeded source of
// their own, so drawing them does not shift the deals a given seed lays out.
void Game::CreateLeagues() {
  const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  leaguesRandom_ = std::make_unique<engine::SeededRandom>(options_.seed.value_or(options_.gallery ? 7 : now) ^
                                                          0x6C6561677565ull);
  auto& resources = app_->GetResources();
  auto people =
      std::make_shared<flow::PeopleManager>(flow::LoadPeopleDesign(resources), store_.get(), leaguesRandom_.get());
  flow::LeaguesDesign design = flow::LoadLeaguesDesign(resources);
  auto leagues = std::make_shared<flow::LeagueManager>(std::move(design.leagues), std::move(design.cups));
  flow::DependencyInstaller(*world_).Bind(people).Bind(leagues);
  flow::LeaderboardManager::Instance().Init({store_.get(), people, leagues, leaguesRandom_.get(), design.rewards});
}

void Game::CreateBrowser() {
  buildSettings_ = std::make_unique<BuildSettings>(BuildSettings::Load(options_.assetsDir / "services/build_settings.json"));
  browser_ = std::make_shared<engine::SystemBrowser>(options_.headless);
  flow::DependencyInstaller(*world_).Bind<engine::IBrowser>(browser_);
}

void Game::CreateSounds() {
  auto& sounds = services::SoundsManager::Instance();
  sounds.SetOutput(&app_->GetAudio());
  sounds.SetRandom(random_.get());
  sounds.LoadClips(app_->GetResources());
}

// The back ends sit on the manager's object and start only with consent. The manager
// takes the game settings from the world when it wakes.
void Game::CreateAnalytics() {
  analyticsSdks_ = std::make_unique<services::vendor::DesktopAnalyticsSdks>(options_.dataDir, clock_.get());
  engine::GameObject* analyticsObj = world_->CreateObject("AnalyticsManager");
  analyticsObj->SetActive(false);
  analyticsObj->AddComponent<services::AttributionAnalytics>(&analyticsSdks_->Attribution,
                                                              buildSettings_->attributionAppToken);
  analyticsObj->AddComponent<services::SocialAnalytics>(&analyticsSdks_->Social);
  auto& analytics = analyticsObj->AddComponent<services::AnalyticsManager>();
  analytics.SetVendors({&analyticsSdks_->Platform, &analyticsSdks_->Social, &analyticsSdks_->Attribution,
                        [this] { analyticsSdks_->Update(); }});
  analyticsObj->SetActive(true);
}

void Game::CreateUi() {
  ui_ = std::make_unique<ui::UIController>(*world_);
  ui_->SetAudioSource(&app_->GetAudio());
  flow::DependencyInstaller(*world_).BindReference(*ui_);
}

void Game::CreateSpeech() {
  // The gallery shows screens to a camera, not to a player: it says nothing.
  if (options_.gallery) return;
  std::shared_ptr<engine::ISpeech> speech;
  if (!options_.speechLog.empty()) {
    speech = std::make_shared<engine::RecordingSpeech>(options_.speechLog);
    // A run recorded for listening is a run read aloud.
    gameSettings_->SetReadAloud(true);
  } else if (options_.headless) {
    speech = std::make_shared<engine::NullSpeech>();
  } else {
    speech = engine::MakeSystemSpeech();
    // A screen reader that runs turns reading on; its absence leaves the player's choice.
    if (engine::ScreenReaderEnabled().value_or(false) && !gameSettings_->ReadAloud()) {
      engine::Log::Info("Speech: a screen reader is running; reading aloud turned on");
      gameSettings_->SetReadAloud(true);
    }
  }
  world_->Register<engine::ISpeech>(speech);
  world_->CreateObject("ReadAloud")->AddComponent<flow::ReadAloud>()._gameSettings = gameSettings_.get();
}

void Game::CreateSdkAndAds() {
  // A player in a window watches the ad on screen; scripted and headless runs count it down.
  if (app_->IsHeadless() || !options_.scriptFile.empty() || options_.gallery)
    adPresenter_ = std::make_unique<velmor::vendor::HeadlessAdPresenter>();
  else
    adPresenter_ = std::make_unique<services::ScreenAdPresenter>(*world_);
  auto velmorSettings = velmor::VelmorSettings::LoadFromFile(velmor::VelmorSettings::DefaultFile(options_.assetsDir));
  if (!options_.contentServer.empty()) velmorSettings.ServeFrom(options_.contentServer);
  // The content cache lives beside the settings; promotion targets open in the game's browser.
  velmor_ = std::make_unique<velmor::DesktopVelmor>(
      *store_, *random_, velmorSettings, *adPresenter_, velmor::vendor::SimulatedAdOptions::FromEnvironment(),
      std::chrono::seconds(30), options_.dataDir, [browser = browser_](const std::string& url) { browser->Open(url); });
  services::AdsManager::Collaborators c{velmor_->Sdk(),
                                        &velmor_->Ads().Mediation,
                                        &velmor_->Ads().Video,
                                        [this](bool mute) { gameSettings_->SetMuteMaster(mute); },
                                        [this] {
                                          ui_->ShowExtraPopup(ui::ScreenNames::kSomethingWentWrong,
                                                              ui::ShowCanvasMode::SingleSync);
                                        },
                                        // No consent reaches the ad SDKs before the player has answered.
                                        [this] {
                                          return gameSettings_->PrivacyPolicySet() &&
                                                 gameSettings_->PrivacyPolicyAdsIsAgree();
                                        }};
  ads_ = std::make_unique<services::AdsManager>(std::move(c), services::AdsSettings::From(velmorSettings));
  services::AdsManager::SetInstance(ads_.get());
  adsConsent_ = std::make_unique<AdsConsentForwarder>(gameSettings_.get());
  gameSettings_->SetAdsConsentListener(adsConsent_.get());
  app_->OnFrame.Add([this](const engine::FrameTime& t) {
    velmor_->Tick(t);
    ads_->Update();
  });
}

// The leaderboard sign-in, the reminders and the store review, each over its desktop
// stand-in (answers chosen in "<data>/developer.json"). The gallery writes no reminders.
void Game::CreateDeviceServices() {
  namespace dv = services::vendor;
  const dv::DeviceStandInOptions standIns =
      options_.gallery ? dv::DeviceStandInOptions{} : dv::DeviceStandInOptions::Load(dv::DeviceStandInOptions::DefaultFile(options_.dataDir));
  deviceSdks_ = std::make_unique<dv::DesktopDeviceSdks>(
      standIns, options_.gallery ? fs::path() : dv::DesktopLocalNotifications::DefaultFile(options_.dataDir), *clock_,
      options_.launchedFromNotification);
  flow::DependencyInstaller(*world_)
      .BindReference<dv::ILeaderboardService>(deviceSdks_->Leaderboard)
      .BindReference<dv::IReviewService>(deviceSdks_->Review);
  // Versus asks for a network route; the developer options can fix the answer, and the
  // gallery always shows the versus tile as playable.
  std::shared_ptr<engine::INetworkReachability> network;
  if (options_.gallery || standIns.Network == dv::NetworkOutcome::Online)
    network = std::make_shared<engine::FixedReachability>(true);
  else if (standIns.Network == dv::NetworkOutcome::Offline)
    network = std::make_shared<engine::FixedReachability>(false);
  else
    network = std::make_shared<engine::InterfaceReachability>();
  world_->Register<engine::INetworkReachability>(std::move(network));
  world_->CreateObject("GameCenterStarter")->AddComponent<services::GameCenterStarter>();
  auto& notifications = world_->CreateObject("NotificationsManager")->AddComponent<services::NotificationsManager>();
  notifications.Init({&deviceSdks_->Notifications, gameSettings_.get(), helper_.get(), clock_.get(), localization_.get(),
                      [random = random_.get()](std::vector<services::NotificationsManager::Candidate>& list) {
                        rules::ListExtensions::Shuffle(list, *random);
                      }});
  services::ReviewManager::Instance();
  app_->OnFrame.Add([this](const engine::FrameTime&) { deviceSdks_->Update(); });
}

void Game::BuildScreens() {
  flow::MenuScreensOptions menuOptions;
  menuOptions.cardFacePack = gameSettings_->CardFaceIndex();
  menuOptions.cardBackPack = gameSettings_->CardBackIndex();
  menuOptions.backgroundPack = gameSettings_->BackgroundIndex();
  flow::MenuScreens menus = flow::BuildMenuScreens(*ui_, *world_, *menu_, menuOptions);
  economy::BuildShopScreen(*ui_, *world_, {menus.goldView});
  economy::CardsScreenOptions cards;
  cards.goldView = menus.goldView;
  cards.setup.packsManager = packs_.get();
  cards.setup.gameSettings = gameSettings_.get();
  cards.setup.random = random_.get();
  cards.deckSequence = economy::DailyRewardManager::Instance().DecksSequence();
  economy::CardsViewController* cardsView = economy::BuildCardsScreen(*ui_, *world_, cards).controller;
  economy::BuildDailyRewardsScreen(*ui_, *world_).onDeckUnlocked = [cardsView] { cardsView->Refresh(); };
  flow::BuildGameSummaryScreen(*ui_, *gameSettings_, flow::SummaryServices::FromInstances());
  flow::BuildSingleplayerWinScreen(*ui_, *gameSettings_).RequestReview = [] {
    services::ReviewManager::Instance().RequestReview();
  };
  flow::BuildSingleplayerLoseScreen(*ui_);
  flow::BuildStatisticsScreen(*ui_);
  flow::BuildTrophyScreens(*ui_, *world_, flow::AchievementManager::Instance());
  // The identity screen, opened as from the settings by options, pause and the rank panel.
  flow::IdViewController* id = &flow::BuildIdScreen(*ui_, *world_, {ui_.get(), gameSettings_.get(), nullptr});
  if (auto* pause = world_->FindObjectOfType<flow::PauseViewController>(true)) pause->initIdScreen = [id] { id->Init(true); };
  if (auto* board = states_->GetGameState<flow::VsGameLeaderboardState>())
    flow::BuildLeaderboardScreen(*ui_, *world_, *board, gameSettings_.get());
  ui::OptionsScreensSetup options;
  options.InitIdPopup = [id](ui::UICanvas*) { id->Init(true); };
  if (!buildSettings_->privacyPolicyUrl.empty()) options.PrivacyPolicyUrl = buildSettings_->privacyPolicyUrl;
  options.Browser = browser_.get();
  ui::BuildOptionsScreens(*ui_, options);
  BuildProgressNotSavedScreen(*ui_);
  flow::BuildVersusScreens(*ui_, *world_, {states_});
}

// A change the store could not write is kept and retried; the player hears of it once,
// on the frame after (a set can come from inside any screen's own code).
void Game::WatchSaveFailures() {
  if (!sqliteStore_) return;
  sqliteStore_->SetOnSaveFailed([this] { saveNoticeDue_ = true; });
  app_->OnFrame.Add([this](const engine::FrameTime&) {
    if (!saveNoticeDue_) return;
    saveNoticeDue_ = false;
    engine::Log::Info("The player is told that progress is not saved");
    ui_->ShowExtraPopup(kProgressNotSaved, ui::ShowCanvasMode::SingleSync);
  });
}

// One solver thread for the game: the dead-position check and the winnable deals ahead.
// The candidates have a stream of their own, so a seeded run deals as it always did
// while the option is off.
void Game::CreateSolver() {
  solver_ = std::make_unique<flow::SolverService>();
  const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  winnableDeals_ = std::make_unique<flow::WinnableDealSource>(*solver_, options_.seed.value_or(now) ^ 0x5017AB1Eull);
  // The gallery's sample board shows the notice as a sample, not as an answer that
  // could arrive a frame sooner or later.
  if (!options_.gallery) flow::DependencyInstaller(*world_).BindReference(*solver_).BindReference(*winnableDeals_);
  app_->OnFrame.Add([this](const engine::FrameTime&) {
    PlaySolvedStep();
    solver_->Poll();
    winnableDeals_->Update(!options_.gallery && singleDeal_->WinnableOnly());
  });
}

void Game::BuildStates() {
  engine::GameObject* obj = world_->CreateObject("GameStatesManager");
  obj->SetActive(false);
  menu_ = &obj->CreateChild("MenuState")->AddComponent<flow::MenuState>();
  flow::AchievementManager* trophies = &flow::AchievementManager::Instance();
  menu_->Init({ui_.get(), [trophies] { trophies->TriggerFirstSingleplayerGame(); }});
  flow::BuildGameplayScreens(*ui_, *world_, {gameSettings_.get(), singleDeal_.get()});
  flow::WinBannerOptions banner;
  banner.confettiSeed = options_.seed.value_or(0xC0FF1E);
  banner.cardFacePack = gameSettings_->CardFaceIndex();
  flow::SinglePlayerWinAnim& winBanner = flow::BuildWinBanner(*ui_, *world_, banner);
  gameplay_ = &obj->CreateChild("SingleplayerGameplayState")->AddComponent<flow::SingleplayerGameplayState>();
  flow::SingleplayerGameplayState::Setup gameplay;
  gameplay.uiController = ui_.get();
  gameplay.packsManager = packs_.get();
  gameplay.random = random_.get();
  gameplay.showWinBanner = winBanner.AsShowHook();
  // Every new deal can be played with the keyboard or a gamepad as well.
  gameplay.onDealCreated = [this](table::Deal& deal) {
    flow::SingleplayerGameplayView* view = gameplay_->_viewController;
    if (view && view->ExtraCards())
      table::DealNavigation::Attach(deal, view->Pots(), view->AcePots(), *view->ExtraCards(), eventSystem_);
  };
  gameplay_->Init(gameplay);
  obj->CreateChild(flow::SingleplayerWinState::kName)->AddComponent<flow::SingleplayerWinState>().triggerSingleplayerWin =
      [trophies] { trophies->TriggerSingleplayerWin(); };
  obj->CreateChild(flow::SingleplayerLoseState::kName)->AddComponent<flow::SingleplayerLoseState>();
  // The versus deal is the single-player deal on a table of its own; three endings follow.
  versus_ = &obj->CreateChild(flow::VsGameplayState::kName)->AddComponent<flow::VsGameplayState>();
  flow::SingleplayerGameplayState::Setup vs = gameplay;
  vs.onDealCreated = [this](table::Deal& deal) {
    flow::SingleplayerGameplayView* view = versus_->_viewController;
    if (view && view->ExtraCards())
      table::DealNavigation::Attach(deal, view->Pots(), view->AcePots(), *view->ExtraCards(), eventSystem_);
  };
  versus_->Init(vs);
  obj->CreateChild(flow::VsWinState::kName)->AddComponent<flow::VsWinState>().triggerVsWin = [trophies] {
    trophies->TriggerVsWin();
  };
  obj->CreateChild(flow::VsDrawState::kName)->AddComponent<flow::VsDrawState>();
  obj->CreateChild(flow::VsLoseState::kName)->AddComponent<flow::VsLoseState>();
  obj->CreateChild(flow::VsGameLeaderboardState::kName)->AddComponent<flow::VsGameLeaderboardState>().Init({ui_.get(), menu_});
  states_ = &obj->AddComponent<flow::GameStatesManager>();
  states_->Init({menu_});
  obj->SetActive(true);
}

// Every component initialises, then the starting state can be pushed.
void Game::StartBootObject() {
  engine::GameObject* bootObj = world_->CreateObject("GameEngine");
  bootObj->SetActive(false);
  boot_ = &bootObj->AddComponent<flow::GameEngine>();
  flow::GameEngine::Setup boot;
  boot.gameSettings = gameSettings_.get();
  boot.singleplayerDealSettings = singleDeal_.get();
  boot.multiplayerDealSettings = multiDeal_.get();
  boot.uiController = ui_.get();
  boot.resources = &app_->GetResources();
  boot.loadProducts = [this] { packs_->LoadProducts(); };
  boot_->Init(boot);
  bootObj->SetActive(true);
}

bool CheckRunPaths(const GameOptions& o, std::string& message) {
  std::error_code ec;
  if (!o.scriptFile.empty()) {
    std::ifstream in(o.scriptFile);
    if (!fs::is_regular_file(o.scriptFile, ec) || !in) {
      message = "--script " + o.scriptFile.string() + " is not a readable file";
      return false;
    }
    // A bad script is refused before anything boots or is stored.
    std::stringstream text;
    text << in.rdbuf();
    ParsedScript parsed = ParseInputScript(text.str());
    for (const std::string& e : parsed.errors)
      message += (message.empty() ? "" : "\n") + ("Script " + o.scriptFile.string() + ", " + e);
    if (!parsed.errors.empty()) return false;
  }
  fs::path shots = o.screenshotDir;
  if (shots.empty() && o.gallery) shots = "gallery";
  if (!shots.empty()) {
    fs::create_directories(shots, ec);
    if (!fs::is_directory(shots)) {
      message = "--screenshots " + shots.string() + " is not a folder that can be made" +
                (ec ? " (" + ec.message() + ")" : "");
      return false;
    }
  }
  return true;
}

int Game::Run() {
  if (options_.gallery) return RunGallery();
  if (!options_.scriptFile.empty()) return RunScript();
  app_->OnFrame.Add([this](const engine::FrameTime&) {
    if (TerminationRequested()) app_->Quit();
  });
  app_->Run();
  return TerminationRequested() ? Terminated() : 0;
}

int Game::Terminated() {
  engine::Log::Info("Terminated by a signal; shutting down");
  return TerminationStatus();
}

int Game::RunScript() {
  std::ifstream in(options_.scriptFile);
  if (!in || !fs::is_regular_file(options_.scriptFile)) {
    engine::Log::Error("Cannot read the script " + options_.scriptFile.string());
    return 2;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  ParsedScript parsed = ParseInputScript(ss.str());
  if (!parsed.errors.empty()) {
    for (auto& e : parsed.errors) engine::Log::Error("Script " + options_.scriptFile.string() + ", " + e);
    return 2;
  }
  InputScriptPlayer::Hooks hooks;
  hooks.screenshot = [this](const std::string& name) {
    if (!IsPlainFileName(name)) {
      engine::Log::Error("Screenshot name refused (not a plain file name): " + name);
      return;
    }
    fs::path dir = options_.screenshotDir.empty() ? fs::path(".") : options_.screenshotDir;
    fs::path file = dir / (name + ".png");
    if (app_->Screenshot(file))
      engine::Log::Info("Screenshot " + file.string());
    else
      engine::Log::Error("Screenshot failed: " + file.string());
  };
  hooks.call = [this](const std::string& n, const std::vector<std::string>& a) { return Call(n, a); };
  hooks.expect = [this](const std::string& n, const std::vector<std::string>& a) { return Expect(n, a); };
  // On the heap: in the browser the frames run after this call has left.
  struct Run {
    Run(engine::Application& app, std::vector<ScriptCommand> commands, InputScriptPlayer::Hooks hooks)
        : sink(app), player(std::move(commands), sink, std::move(hooks)) {}
    InjectingSink sink;
    InputScriptPlayer player;
    int frames = 0;
    std::optional<int> stopped;
  };
  auto run = std::make_shared<Run>(*app_, std::move(parsed.commands), std::move(hooks));
  auto frame = [this, run] {
    if (run->player.Finished()) return false;
    if (TerminationRequested()) {
      run->stopped = Terminated();
      return false;
    }
    engine::FrameTime upcoming = world_->Time();
    upcoming.Advance();
    run->player.BeginFrame(upcoming);
    app_->StepFrames(1);
    if (++run->frames >= options_.maxFrames && options_.maxFrames > 0) {
      engine::Log::Error("Script did not finish within " + std::to_string(options_.maxFrames) + " frames");
      run->stopped = 1;
      return false;
    }
    return true;
  };
  return RunScriptFrames(!app_->IsHeadless(), frame, [run] { return run->stopped.value_or(run->player.ExitStatus()); });
}

int Game::RunGallery() {
  fs::path dir = options_.screenshotDir.empty() ? fs::path("gallery") : options_.screenshotDir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  int failures = 0, problems = 0;
  // After a signal the gallery stops at the next screen (ShowGallery asks).
  auto shots = ShowGallery([&](const std::string& name) {
    if (TerminationRequested()) return;
    if (!app_->Screenshot(dir / (name + ".png"))) ++failures;
    for (int l = 0; l < ui::kLayerCount; ++l)
      if (ui::UICanvas* c = ui_->Layer(static_cast<ui::UILayer>(l))->Find(ui::ScreenGallery::CanvasOf(name)))
        for (const ui::LayoutProblem& p : ui::FindLayoutProblems(c->gameObject())) {
          engine::Log::Warn("Gallery: " + name + " in " + localization_->CurrentLanguage() + ": " + p.Describe());
          ++problems;
        }
  });
  if (TerminationRequested()) return Terminated();
  engine::Log::Info("Gallery: " + std::to_string(shots.size()) + " screens written to " + dir.string() + ", " +
                    std::to_string(problems) + " layout problems");
  return failures == 0 ? 0 : 1;
}

std::vector<std::string> Game::ShowGallery(const std::function<void(const std::string&)>& onShown) {
  if (!gallerySamples_) {
    StageGallerySamples();
    gallerySamples_ = true;
  }
  // The gallery shows screens alone: nothing of the boot's own screens may stay up.
  ui_->HideAll();
  app_->StepFrames(60);
  ui::ScreenGallery gallery(*world_, *ui_);
  gallery.settleFrames = 30;
  gallery.stopRequested = [] { return TerminationRequested(); };
  return gallery.Run(onShown);
}

namespace {
template <class T>
T* Controller(ui::UIController& ui, const char* name) {
  for (int l = 0; l < ui::kLayerCount; ++l)
    if (ui::UICanvas* c = ui.Layer(static_cast<ui::UILayer>(l))->Find(name)) return c->gameObject().GetComponent<T>();
  return nullptr;
}
std::shared_ptr<rules::SpecialCardData> Special(rules::SpecialCardType type, int value, bool found) {
  return std::make_shared<rules::SpecialCardData>(rules::SpecialCardData{type, value, found});
}
}  // namespace

void Game::StageGallerySamples() {
  // A deal dealt and played by the hints until a special card turns up and its reveal
  // has run out: the board shows its piles and a found card in the row.
  states_->PushState(flow::SingleplayerGameplayState::kName);
  std::function<void(int)> settle = [this](int most) {
    for (int i = 0; i < most && !TerminationRequested(); ++i) {
      table::Deal* d = table::Deal::LiveIn(*world_);
      const table::SpecialCardReveal* reveal = d ? d->GetSpecialCardReveal() : nullptr;
      if (d && !d->IsDealing() && d->AllowInput && (!reveal || (reveal->Running() == 0 && reveal->Waiting() == 0)))
        return;
      app_->StepFrames(1);
    }
  };
  settle(600);
  for (int move = 0; move < 200 && !TerminationRequested(); ++move) {
    table::Deal* d = table::Deal::LiveIn(*world_);
    if (!d || !d->Board().FoundSpecialCards().empty() || !PlayHint()) break;
    app_->StepFrames(2);
    settle(300);
  }
  settle(600);
  if (auto* hud = Controller<flow::SingleplayerGameplayViewController>(*ui_, flow::SingleplayerGameplayViewController::kCanvasName))
    hud->SetDeadNotice(true);

  // A won game with every bonus (fast, the first win of the day, a streak the table
  // pays), one special card found and one not.
  flow::PlayerResult result;
  result.ResultType = flow::GameResultType::Win;
  result.SetScore(1250);
  result.SetMoves(96);
  result.SetSpecialCards({Special(rules::SpecialCardType::Gold, 25, true),
                          Special(rules::SpecialCardType::Hint, 2, false)});
  if (!helper_->WinStreakDictionary.empty()) gameSettings_->SetWinStreak(helper_->WinStreakDictionary.back().first - 1);
  result.SetTime(std::min<float>(142.0f, std::max(0, helper_->FastGameMaxTime - 1)));
  const flow::GameSummaryData summary(result, *helper_, *gameSettings_, *clock_);
  if (auto* screen = Controller<flow::GameSummaryViewController>(*ui_, ui::ScreenNames::kGameSummary))
    screen->Init(result, summary, nullptr);
  for (const char* name : {flow::SingleplayerWinViewController::kCanvasName, flow::SingleplayerLoseViewController::kCanvasName})
    if (auto* screen = Controller<flow::SingleplayerResultViewController>(*ui_, name))
      screen->Init(result.Moves(), result.Score(), result.WholeSeconds(), summary.GetTotalGold());
  // Some trophies earned, the rest locked; the details show the first earned one.
  auto& trophies = flow::AchievementManager::Instance();
  trophies.TriggerFirstSingleplayerGame();
  for (int i = 0; i < 10; ++i) trophies.TriggerSingleplayerWin();
  trophies.TriggerVsWin();
  trophies.TriggerLeagueWin(0);
  trophies.TriggerFirstLose(rules::DrawMode::Triple);
  if (auto* details = Controller<flow::TrophyDetailsViewController>(*ui_, ui::ScreenNames::kTrophyDetails))
    details->Init(trophies.All().empty() ? nullptr : trophies.All().front().get());
  // Two weeks into the calendar, today's reward taken: the menu stays clear, and the popup's
  // pages show a reward waiting and the deck day.
  auto& daily = economy::DailyRewardManager::Instance();
  daily.SetDailyRewardDay(14);
  daily.SetLastDailyRewardClaimDate(daily.Today());
  // The identity screen as the options open it, and the leaderboard before and after a
  // promotion.
  if (gameSettings_->PlayerNickname().empty()) gameSettings_->SetPlayerNickname("Alex");
  if (auto* id = Controller<flow::IdViewController>(*ui_, ui::ScreenNames::kId)) {
    if (id->People().GetYourId() < 0) id->People().SetYourId(0);
    id->Init(true);
  }
  if (auto* board = Controller<flow::VsGameLeaderboardViewController>(*ui_, ui::ScreenNames::kVsGameLeaderboard))
    board->ShowGallerySample();
  StageVersusSamples(settle);
}

// A versus deal dealt against a drawn opponent (its explanation already seen), and the
// three endings with their figures: a narrow win, a draw, a defeat by the scores.
void Game::StageVersusSamples(const std::function<void(int)>& settle) {
  gameSettings_->Store().SetInt(flow::VsGameplayState::FIRST_VS_GAMEPLAY, 0);
  flow::LeaderboardManager& leagues = flow::LeaderboardManager::Instance();
  const int enemy = leagues.GetNewScoreToBeat().Result;
  states_->PushState(flow::VsGameplayState::kName);
  settle(600);
  if (auto* s = Controller<flow::VsWinViewController>(*ui_, flow::VsWinViewController::kCanvasName))
    s->Init(enemy, enemy + 35, leagues.CupsForWin());
  if (auto* s = Controller<flow::VsDrawViewController>(*ui_, flow::VsDrawViewController::kCanvasName))
    s->Init(enemy, enemy, leagues.CupsForDraw());
  if (auto* s = Controller<flow::VsLoseViewController>(*ui_, flow::VsLoseViewController::kCanvasName))
    s->Init(enemy, std::max(0, enemy - 60), leagues.CupsForLose(), false);
}

engine::GameObject* Game::ShownObject(const std::string& name) {
  std::function<engine::GameObject*(engine::GameObject&)> find = [&](engine::GameObject& from) -> engine::GameObject* {
    if (!from.ActiveInHierarchy()) return nullptr;
    if (from.Name() == name) return &from;
    for (const auto& child : from.Children())
      if (engine::GameObject* o = find(*child)) return o;
    return nullptr;
  };
  for (int l = ui::kLayerCount - 1; l >= 0; --l) {
    ui::UIMasterCanvas* layer = ui_->Layer(static_cast<ui::UILayer>(l));
    if (!layer) continue;
    std::vector<ui::UICanvas*> canvases;
    layer->gameObject().GetComponentsInChildren(canvases);
    for (ui::UICanvas* c : canvases)
      if (c->IsUp())
        if (engine::GameObject* o = find(c->gameObject())) return o;
  }
  return nullptr;
}

bool Game::PlayHint() {
  table::Deal* deal = table::Deal::LiveIn(*world_);
  if (!deal) return false;
  if (deal->Board().IsWon()) return true;  // the win is playing out
  auto* offer = Controller<flow::AutoSolveOptionViewController>(*ui_, ui::ScreenNames::kAutoSolveOption);
  if (offer && offer->Canvas() && offer->Canvas()->IsUp()) {
    offer->HandleYesButton();
    return true;
  }
  if (deal->IsAutoSolving() || deal->IsDealing() || !deal->AllowInput) return true;  // a move still landing
  if (deal->CanAutoSolve()) {
    gameplay_->HandleAutoSolveButton();
    return true;
  }
  rules::model::Hint hint;
  if (!deal->Board().HasAnyMove(&hint)) {
    // The player asks for a hint and hears there is none: the no-moves offer comes up.
    deal->ShowHint();
    return true;
  }
  if (table::CardDisplay* card = deal->Card(hint.Card)) {
    // Picked up with the cards on it and dropped where the hint points, as a drag would.
    std::vector<table::CardDisplay*> run;
    for (rules::model::CardId id : deal->Board().GetLowerCards(hint.Card))
      if (table::CardDisplay* c = deal->Card(id)) run.push_back(c);
    const auto& acePots = deal->GetAcePotManager().AcePots();
    if (hint.TargetAcePot >= 0 && hint.TargetAcePot < static_cast<int>(acePots.size())) {
      deal->RegisterCurrentDragged(run, false);
      deal->TryConnectOnAcePot(*acePots[static_cast<std::size_t>(hint.TargetAcePot)]);
      return true;
    }
    if (hint.TargetPot >= 0 && hint.TargetPot < static_cast<int>(deal->Pots().size())) {
      deal->RegisterCurrentDragged(run, false);
      deal->TryConnectOnPot(*deal->Pots()[static_cast<std::size_t>(hint.TargetPot)]);
      return true;
    }
    deal->TapMove(*card);
    return true;
  }
  if (hint.ShowExtra || hint.ShowShuffle) {
    deal->ShowFromStock();
    return true;
  }
  return false;
}

bool Game::StartSolvePlay() {
  table::Deal* deal = table::Deal::LiveIn(*world_);
  if (!deal || deal->IsDealing()) {
    engine::Log::Error("Script: solve-play needs a dealt board");
    return false;
  }
  // A script may wait for its answer; the game's own checks go through the solver thread.
  solver::Budget budget;
  budget.MaxSeconds = 30.0;
  const solver::Result r = solver::Solve(solver::Position::FromBoard(deal->Board()), budget);
  engine::Log::Info(std::string("Script: the solver answers ") + solver::AnswerName(r.Verdict) + " (" +
                    std::to_string(r.Line.size()) + " steps, " + std::to_string(r.Nodes) + " nodes)");
  solvedLine_.clear();
  solvedNext_ = 0;
  solvedRefused_ = false;
  if (r.Verdict != solver::Answer::Winnable) return false;
  solvedLine_ = r.Line;
  return true;
}

// One step each frame the table takes input, through the drops a drag makes and the
// stock's own tap; a step the table refuses drops the rest of the line.
void Game::PlaySolvedStep() {
  if (solvedNext_ >= solvedLine_.size()) return;
  // The game's offer to finish by itself is declined, and its "no moves" offer (a hint
  // search, not a proof: it misses moves such as a foundation card brought back) is
  // answered with Continue: the line plays to the end.
  auto* offer = Controller<flow::AutoSolveOptionViewController>(*ui_, ui::ScreenNames::kAutoSolveOption);
  if (offer && offer->Canvas() && offer->Canvas()->IsUp()) {
    if (!ui_->IsTransitioning()) offer->HandleNoButton();
    return;
  }
  auto* noMoves = Controller<flow::NoMovesViewController>(*ui_, ui::ScreenNames::kNoMoves);
  if (noMoves && noMoves->Canvas() && noMoves->Canvas()->IsUp()) {
    if (!ui_->IsTransitioning()) noMoves->HandleContinueButton();
    return;
  }
  table::Deal* deal = table::Deal::LiveIn(*world_);
  if (!deal || deal->IsDealing() || deal->IsAutoSolving() || deal->DragCard || !deal->AllowInput) return;
  // A found special card's reveal holds the table until it is parked.
  const table::SpecialCardReveal* reveal = deal->GetSpecialCardReveal();
  if (reveal && (reveal->Running() > 0 || reveal->Waiting() > 0)) return;
  const solver::Step step = solvedLine_[solvedNext_++];
  bool refused = false;
  if (step.What == solver::Step::Kind::Stock) {
    // A turn is never refused while the stock or the waste holds a card; a wrong one
    // shows in the next step the table refuses.
    deal->ShowFromStock();
  } else {
    const rules::model::Place before = deal->Board().IsValid(step.Card) ? deal->Board().PlaceOf(step.Card)
                                                                         : rules::model::Place{};
    std::vector<table::CardDisplay*> run;
    for (rules::model::CardId id : deal->Board().GetLowerCards(step.Card))
      if (table::CardDisplay* c = deal->Card(id)) run.push_back(c);
    const auto& acePots = deal->GetAcePotManager().AcePots();
    const auto target = static_cast<std::size_t>(step.Target);
    if (step.What == solver::Step::Kind::ToAcePot && step.Target >= 0 && target < acePots.size()) {
      deal->RegisterCurrentDragged(run, false);
      deal->TryConnectOnAcePot(*acePots[target]);
    } else if (step.What == solver::Step::Kind::ToPot && step.Target >= 0 && target < deal->Pots().size()) {
      deal->RegisterCurrentDragged(run, false);
      deal->TryConnectOnPot(*deal->Pots()[target]);
    }
    refused = !deal->Board().IsValid(step.Card) || deal->Board().PlaceOf(step.Card) == before;
  }
  if (refused) {
    const char* kinds[] = {"to pile", "to foundation", "stock"};
    const std::string card = deal->Board().IsValid(step.Card) ? deal->Board().Data(step.Card).ToString() : "-";
    engine::Log::Error("Script: the table refused step " + std::to_string(solvedNext_) + " of the solver's line (" +
                       kinds[static_cast<int>(step.What)] + ", " + card + ", " + std::to_string(step.Target) + ")");
    solvedRefused_ = true;
    solvedLine_.clear();
    solvedNext_ = 0;
  }
}

bool Game::Call(const std::string& name, const std::vector<std::string>& args) {
  // Solves the position on the table and plays the winning line from the next frame on.
  if (name == "solve-play" && args.empty()) return StartSolvePlay();
  // Lays out a deal one card from its end: every suit home but the King of clubs,
  // which lies alone on the first pile (the scripted solution taps it home).
  if (name == "near-win" && args.empty()) {
    table::Deal* deal = table::Deal::LiveIn(*world_);
    if (!deal || deal->IsDealing()) return false;
    rules::model::BoardBuilder layout;
    layout.AcePot(0, rules::CardColor::Hearts, 13)
        .AcePot(1, rules::CardColor::Diamonds, 13)
        .AcePot(2, rules::CardColor::Spades, 13)
        .AcePot(3, rules::CardColor::Clubs, 12)
        .Pot(0, {"KC"});
    return deal->LoadBoard(layout);
  }
  // Holds the script (never a player's frame) until the solver thread has answered all
  // it was asked, at most 20 s, and hands the answers over.
  if (name == "await-solver" && args.empty()) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    solver_->Poll();
    while (solver_->Pending() > 0 && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      solver_->Poll();
    }
    return solver_->Pending() == 0;
  }
  // Lays out a lost deal: a black card on top of every pile, every other card face down
  // under them and the stock empty; nothing can ever move again, which the solver proves.
  if (name == "dead-end" && args.empty()) {
    table::Deal* deal = table::Deal::LiveIn(*world_);
    if (!deal || deal->IsDealing()) return false;
    rules::model::BoardBuilder layout;
    layout.Pot(0, {"#AH", "#2H", "#3H", "#4H", "#5H", "#6H", "#7H", "KS"})
        .Pot(1, {"#8H", "#9H", "#TH", "#JH", "#QH", "#KH", "KC"})
        .Pot(2, {"#AD", "#2D", "#3D", "#4D", "#5D", "#6D", "#7D", "QS"})
        .Pot(3, {"#8D", "#9D", "#TD", "#JD", "#QD", "#KD", "QC"})
        .Pot(4, {"#AS", "#2S", "#3S", "#4S", "#5S", "#6S", "#7S", "JS"})
        .Pot(5, {"#8S", "#9S", "#AC", "#2C", "#3C", "#4C", "JC"})
        .Pot(6, {"#5C", "#6C", "#7C", "#8C", "#9C", "#TC", "TS"});
    if (!deal->LoadBoard(layout)) return false;
    if (gameplay_) gameplay_->RecheckPosition();
    return true;
  }
  // A real tap, through the input queue, at a card on the board ("KC", "7H" …).
  if (name == "tap-card" && args.size() == 1) {
    table::Deal* deal = table::Deal::LiveIn(*world_);
    if (!deal) return false;
    rules::model::CardId id = rules::model::BoardBuilder::Find(deal->Board(), args[0]);
    table::CardDisplay* card = deal->Card(id);
    if (!card) return false;
    engine::Vec2 at = card->gameObject().WorldPosition();
    app_->InjectPointer({engine::PointerEvent::Type::Down, at, 0});
    app_->InjectPointer({engine::PointerEvent::Type::Up, at, 0});
    return true;
  }
  // The next move a hint would show, played (see PlayHint).
  if (name == "play-hint" && args.empty()) return PlayHint();
  // "Today" moves for the rest of the run: yyyy-MM-dd [HH:mm:ss].
  if (name == "set-date" && (args.size() == 1 || args.size() == 2)) {
    auto* clock = dynamic_cast<DeveloperClock*>(clock_.get());
    return clock && clock->SetDate(args.size() == 1 ? args[0] : args[0] + " " + args[1]);
  }
  // A real tap at the middle of a shown object of that name, the top screen's first
  // ("playchoice.versusTile", "ArrowRight" …): a script need not know where it lies.
  if (name == "tap-object" && args.size() == 1) {
    engine::GameObject* target = ShownObject(args[0]);
    if (!target) {
      engine::Log::Error("Script: no shown object \"" + args[0] + "\" to tap");
      return false;
    }
    const engine::Vec2 at = target->WorldPosition();
    app_->InjectPointer({engine::PointerEvent::Type::Down, at, 0});
    app_->InjectPointer({engine::PointerEvent::Type::Up, at, 0});
    return true;
  }
  // The versus opponent's score is set, so a scripted deal's outcome is known.
  if (name == "score-to-beat" && args.size() == 1) {
    long long value = 0;
    if (!ParseInt(args[0], value) || value < 0 || value > std::numeric_limits<int>::max()) return false;
    flow::LeaderboardManager::Instance().CurrentScoreToBeat.Result = static_cast<int>(value);
    if (auto* hud = Controller<flow::VsGameplayViewController>(*ui_, flow::VsGameplayViewController::kCanvasName))
      hud->InitEnemyScoreDisplay(flow::LeaderboardManager::Instance().CurrentScoreToBeat);
    return true;
  }
  // The league leaderboard after a battle of that result ("Win", "Draw", "Lose").
  if (name == "leaderboard" && args.size() == 1) {
    auto* board = states_->GetGameState<flow::VsGameLeaderboardState>();
    const std::array<std::pair<const char*, flow::VsGameResult>, 3> results{
        {{"Lose", flow::VsGameResult::Lose}, {"Draw", flow::VsGameResult::Draw}, {"Win", flow::VsGameResult::Win}}};
    for (const auto& [word, result] : results)
      if (board && args[0] == word) {
        board->SetVsGameResult(result);
        states_->PushState(flow::VsGameLeaderboardState::kName);
        return true;
      }
    return false;
  }
  if (name == "state" && args.size() == 1) {
    states_->PushState(args[0]);
    return states_->CurrentState() && states_->CurrentState()->Name() == args[0];
  }
  engine::Log::Error("Unknown script call: " + name);
  return false;
}

bool Game::Expect(const std::string& name, const std::vector<std::string>& args) {
  // The line from "solve-play" was played to its end with no step refused.
  if (name == "solve-played" && args.empty()) return !solvedRefused_ && solvedNext_ >= solvedLine_.size();
  // The deal on the table was dealt from a seed proved winnable.
  if (name == "winnable-deal" && args.empty()) return gameplay_ && gameplay_->DealSeed().has_value();
  // The dead-position notice is up ("shown") or not ("hidden").
  if (name == "dead-notice" && args.size() == 1 && (args[0] == "shown" || args[0] == "hidden")) {
    auto* hud = Controller<flow::SingleplayerGameplayViewController>(*ui_, flow::SingleplayerGameplayViewController::kCanvasName);
    return hud && hud->DeadNoticeShown() == (args[0] == "shown");
  }
  if (name == "state" && args.size() == 1)
    return states_->CurrentState() && states_->CurrentState()->Name() == args[0];
  if (name == "launches" && args.size() == 1) return std::to_string(gameSettings_->GameLaunchCount()) == args[0];
  if ((name == "gold" || name == "gold-above") && args.size() == 1) {
    long long want = 0;
    if (!ParseInt(args[0], want)) return false;
    int gold = economy::Gold::Instance().Amount();
    engine::Log::Info("Gold: " + std::to_string(gold));
    return name == "gold" ? gold == want : gold > want;
  }
  if (name == "daily-day" && args.size() == 1)
    return std::to_string(economy::DailyRewardManager::Instance().DailyRewardDay()) == args[0];
  if (name == "pack-unlocked" && args.size() == 1) {
    long long pack = 0;
    return ParseInt(args[0], pack) && pack >= 0 && pack < packs_->PackCount() && packs_->IsCardFaceUnlocked(static_cast<int>(pack)) &&
           packs_->IsCardBackUnlocked(static_cast<int>(pack)) && packs_->IsBackgroundUnlocked(static_cast<int>(pack));
  }
  if ((name == "cups" || name == "league") && args.size() == 1) {
    flow::LeaderboardManager& leagues = flow::LeaderboardManager::Instance();
    const int have = name == "cups" ? leagues.GetCups() : leagues.LeagueIndex();
    engine::Log::Info("League " + std::to_string(leagues.LeagueIndex()) + ", cups " + std::to_string(leagues.GetCups()));
    return std::to_string(have) == args[0];
  }
  engine::Log::Error("Unknown script expectation: " + name);
  return false;
}

}  // namespace app
