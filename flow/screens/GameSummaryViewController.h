#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "flow/results/GameSummaryData.h"
#include "flow/results/SummaryPayout.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"

namespace flow {

// "mm:ss" from the minutes and seconds components of a duration (hours dropped).
std::string FormatMinutesSeconds(int seconds);

class FastWinCardUI : public engine::Component {
 public:
  engine::Text* _timeText = nullptr;
  engine::Text* _goldText = nullptr;
  void Init(int time, int gold);
};

class FirstWinDayCardUI : public engine::Component {
 public:
  engine::Text* _goldText = nullptr;
  void Init(int gold);
};

class WinStreakCardUI : public engine::Component {
 public:
  engine::Text* _streakText = nullptr;
  engine::Text* _goldText = nullptr;
  void Init(int streak, int gold);
};

// A special card of the deal: its front and value once found, else its back.
class UISpecialCard : public engine::Component {
 public:
  static constexpr const char* kPrefix = "x";
  static constexpr engine::Color kBackColor{0.25f, 0.3f, 0.4f, 1};
  static engine::Color FrontColor(rules::SpecialCardType type);

  engine::Image* _image = nullptr;
  engine::Text* _text = nullptr;
  void Init(const rules::SpecialCardData& card);
  bool ShowsFront() const { return _showsFront; }

 private:
  bool _showsFront = false;
};

// The "GameSummary" screen: the gold of the game just ended, paid once by "no thanks"
// or twice after a watched ad.
class GameSummaryViewController : public ui::UIViewControllerBase {
 public:
  engine::Text* _scoreText = nullptr;
  engine::Text* _bonusText = nullptr;
  engine::Text* _totalText = nullptr;
  engine::GameObject* _cardsContainer = nullptr;
  engine::GameObject* _noCardsContainer = nullptr;
  FastWinCardUI* _fastWinCardUI = nullptr;
  FirstWinDayCardUI* _firstWinDayCardUI = nullptr;
  WinStreakCardUI* winStreakCardUI = nullptr;
  std::vector<UISpecialCard*> _uiSpecialCards;
  // What each button pays: the total, and twice the total after the ad.
  engine::Text* _collectGoldText = nullptr;
  engine::Text* _collectX2GoldText = nullptr;

  // The shown tiles stand in one centred row this far apart (canvas units).
  static constexpr float kTileGap = 24;

  // What the screen is given when it is built.
  struct Setup {
    settings::GameSettings* gameSettings = nullptr;
    SummaryServices services;
  };
  void Init(const Setup& setup) {
    _gameSettings = setup.gameSettings;
    Services = setup.services;
  }

  void Init(const PlayerResult& result, const GameSummaryData& summaryData, std::function<void()> nextViewAction);
  void HandleNoThanksButton();
  void HandleExtraButton();

  int TotalGold() const { return _totalGold; }
  int PaidGold() const { return _payout ? _payout->PaidGold() : 0; }
  bool IsClaimed() const { return _payout && _payout->IsClaimed(); }

 private:
  void CollectSpecialCards();
  // Centres the shown tiles in a row, in layout order, with no hole for a hidden one.
  void LayOutTiles();
  std::function<void()> _nextViewAction;
  settings::GameSettings* _gameSettings = nullptr;
  SummaryServices Services;
  std::unique_ptr<SummaryPayout> _payout;
  int _totalGold = 0;
  bool _collected = false;
};

// Builds the "GameSummary" canvas on the screens layer.
GameSummaryViewController& BuildGameSummaryScreen(ui::UIController& ui, settings::GameSettings& settings,
                                                  SummaryServices services);

}  // namespace flow
