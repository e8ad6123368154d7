#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim2d/VectorAnimation.h"
#include "engine/core/Random.h"
#include "engine/ui/Text.h"
#include "settings/GameSettings.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"

namespace flow {

// A character of a result screen with the skins (animation segments) it can wear. Player
// is null when its animation could not be loaded and a still picture stands in.
struct ResultPerson {
  engine::GameObject* Object = nullptr;
  std::vector<std::string> Skins;
  engine::VectorAnimationPlayer* Player = nullptr;
};

// The character animations shipped in res/characters, by name ("king", "queen"); each
// carries the segments "cheer" and "sigh".
inline constexpr const char* kCharacterNames[] = {"king", "queen"};
inline constexpr const char* kCheerSkin = "cheer";
inline constexpr const char* kSighSkin = "sigh";
// Loads "characters/{name}" through the world's VectorAnimationLibrary (made and
// registered on first use from the world's Resources and renderer). Null with a log line
// when it is missing or broken.
std::shared_ptr<engine::VectorAnimation> LoadCharacter(engine::World& world, std::string_view name);
// Starts drawing the characters' frames on a worker while the rest of the game starts.
void PrefetchCharacters(engine::World& world);

// The screen after the summary of a single-player game: moves, score, time and the gold
// just paid, with one character picked at random.
class SingleplayerResultViewController : public ui::UIViewControllerBase {
 public:
  engine::Text* _movesText = nullptr;
  engine::Text* _scoreText = nullptr;
  engine::Text* _timeText = nullptr;
  engine::Text* _goldText = nullptr;
  std::vector<ResultPerson> _persons;
  engine::IRandom* _random = nullptr;  // the world's source when set; else a fixed pick

  std::function<void()> OnNewGame, OnHome, OnShop;

  virtual void Init(int moves, int score, int time, int gold);
  void HandleNewGameButton() { Run(OnNewGame); }
  void HandleHomeButton() { Run(OnHome); }
  void HandleShopButton() { Run(OnShop); }

  int ShownPerson() const { return _shownPerson; }
  const std::string& ShownSkin() const { return _shownSkin; }

 private:
  static void Run(const std::function<void()>& f) {
    if (f) f();
  }
  int Pick(int count);
  int _shownPerson = -1;
  std::string _shownSkin;
};

class SingleplayerWinViewController : public SingleplayerResultViewController {
 public:
  static constexpr const char* kCanvasName = "SingleplayerWin";
  struct Setup {
    settings::GameSettings* gameSettings = nullptr;  // asks for a review once
  };
  void Init(const Setup& setup) { _gameSettings = setup.gameSettings; }

  std::function<void()> RequestReview;  // ReviewManager.RequestReview
  void Init(int moves, int score, int time, int gold) override;

 private:
  settings::GameSettings* _gameSettings = nullptr;
};

class SingleplayerLoseViewController : public SingleplayerResultViewController {
 public:
  static constexpr const char* kCanvasName = "SingleplayerLose";
};

// Both canvases on the screens layer.
SingleplayerWinViewController& BuildSingleplayerWinScreen(ui::UIController& ui, settings::GameSettings& settings);
SingleplayerLoseViewController& BuildSingleplayerLoseScreen(ui::UIController& ui);

}  // namespace flow
