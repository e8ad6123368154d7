/*
 * Boots the game in Awake: it records the device values, loads the stored settings and products,
 * asks for consent if none is stored, counts the launch and starts the asset release loop. Init
 * must come before Awake, which acts on the pointers stored there and skips the null ones. The
 * loop is a coroutine that advances when Update ticks the runner with the world's time.
 */
#include "flow/boot/GameEngine.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "rules/GameConstants.h"
#include "settings/Counters.h"
#include "ui/framework/ScreenNames.h"
#include "ui/framework/UIController.h"

namespace flow {

void GameEngine::Init(const Setup& setup) {
  _gameSettings = setup.gameSettings;
  _singleplayerDealSettings = setup.singleplayerDealSettings;
  _multiplayerDealSettings = setup.multiplayerDealSettings;
  _uiController = setup.uiController;
  resources = setup.resources;
  loadProducts = setup.loadProducts;
}

void GameEngine::Awake() {
  device_.targetFrameRate = rules::GameConstants::TargetFrameRate;
  device_.screenOrientation = rules::GameConstants::ScreenOrientation;
  device_.multiTouchEnabled = rules::GameConstants::MultiTouchEnabled;
  if (_gameSettings) {
    _gameSettings->LoadShop();
    _gameSettings->LoadSounds();
    _gameSettings->LoadPrivacy();
  }
  if (_singleplayerDealSettings) _singleplayerDealSettings->Load();
  if (_multiplayerDealSettings) _multiplayerDealSettings->Load();
  if (loadProducts) loadProducts();
  persistent_ = true;
  // Depends on LoadPrivacy above: asked any earlier, the flag would not yet reflect the stored
  // consent.
  if (_gameSettings && !_gameSettings->PrivacyPolicySet() && _uiController)
    _uiController->ShowOverPopup(ui::ScreenNames::kPrivacyPolicy, ui::ShowCanvasMode::SingleSync);
  if (_gameSettings) _gameSettings->SetGameLaunchCount(settings::CountUp(_gameSettings->GameLaunchCount()));
  StartReleaseRoutine();
}

void GameEngine::StartReleaseRoutine() {
  // Stopping the old handle keeps a second call from running two loops side by side; the 15-second
  // wait simply starts over.
  release_.Stop();
  release_ = runner_.Start([this]() -> engine::Routine { return ReleaseRoutine(); });
}

engine::Routine GameEngine::ReleaseRoutine() {
  for (;;) {
    co_await engine::WaitSeconds(kReleaseInterval);
    // Counted before the release, so a pass without resources still counts and logs 0 freed. One
    // full pass takes 15 + 1 = 16 seconds.
    ++releases_;
    engine::Log::Info("Releasing unused assets");
    int freed = resources ? resources->ReleaseUnused() : 0;
    // The release is synchronous here; the poll keeps the cadence of an asynchronous one.
    co_await engine::WaitSeconds(kReleasePoll);
    engine::Log::Info("Unused assets released: " + std::to_string(freed));
  }
}

void GameEngine::Update() { runner_.Tick(world().Time()); }

}  // namespace flow
