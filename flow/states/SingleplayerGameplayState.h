#pragma once
// One single-player deal from the deal to its end: builds the deal on the gameplay screen,
// keeps the running result (moves, score, clock), spends the undo and hint stocks or
// refills them through a rewarded ad, and runs the pause, no-moves and auto-solve popups.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "flow/results/PlayerResult.h"
#include "flow/states/GameStates.h"
#include "rules/PackDeck.h"
#include "rules/model/Scoring.h"
#include "settings/SettingsEnums.h"
#include "table/CardArt.h"

namespace ui {
class UIController;
}
namespace economy {
class Pack;
class PacksManager;
}  // namespace economy
namespace table {
class Deal;
}

namespace settings {
class GameSettings;
class SingleplayerDealSettings;
}  // namespace settings

namespace flow {

class SingleplayerGameplayView;
class PauseViewController;
class NoMovesViewController;
class AutoSolveOptionViewController;
class TableServices;
class SolverService;
class WinnableDealSource;

class SingleplayerGameplayState : public GameStateBase {
 public:
  static constexpr const char* kName = "SingleplayerGameplayState";
  static constexpr float kHideDelay = 0.3f;
  static constexpr int kAdRefill = 3;
  // A position not decided within this says nothing; the worker moves on to other work.
  static constexpr double kDeadCheckSeconds = 10.0;
  // How long the win presentation runs when no banner is wired: the banner's 4 s wait
  // and its 0.75 s entrance.
  static constexpr double kWinPresentationSeconds = 4.75;

  using WinBannerHook = std::function<void(std::function<void()> onStart, std::function<void()> onComplete)>;

  // What the state is given before its first Enter. Unset collaborators are taken from
  // the world's services on Enter; unset stand-ins fall back to the game's own.
  struct Setup {
    ui::UIController* uiController = nullptr;
    settings::GameSettings* gameSettings = nullptr;
    settings::SingleplayerDealSettings* dealSettings = nullptr;
    economy::PacksManager* packsManager = nullptr;
    engine::IRandom* random = nullptr;  // specials and shuffle; a seeded source of its own if null
    std::function<void(std::function<void()>)> showRewarded;
    std::function<rules::PackDeck::SpecialList()> drawSpecialCards;
    WinBannerHook showWinBanner;
    std::function<void(table::Deal&)> onDealCreated;
    SolverService* solver = nullptr;                // the dead-position check; none without it
    WinnableDealSource* winnableDeals = nullptr;    // proved seeds for "Winnable deals only"
  };
  void Init(const Setup& setup);

  // The HUD with its board (from the gameplay screen on Enter when unset).
  SingleplayerGameplayView* _viewController = nullptr;
  settings::GameType _gameType = settings::GameType::Single;
  bool _tutorialActive = false;
  rules::model::ScorePoints scorePoints;

  // Stand-ins for other components (defaults: the game's own).
  // Rewarded ad: onSuccess runs on a later frame when the ad was watched.
  std::function<void(std::function<void()>)> showRewarded;
  // The deal template: the new deal's component, a child of parent; null when it has none.
  std::function<table::Deal*(engine::GameObject& parent)> createDeal;
  // The special cards hidden in the deal (default: the pack's random sequence).
  std::function<rules::PackDeck::SpecialList()> drawSpecialCards;
  // The win banner: onStart at once (the card celebration), onComplete when it ends.
  WinBannerHook showWinBanner;
  // Deal operations not every board offers yet; defaults work through the board model.
  std::function<void(table::Deal&)> showHint, autoSolve, startCardsWinAnimation;
  // Lets a test lay out the board right after the deal is created (before the dealing ends).
  std::function<void(table::Deal&)> onDealCreated;

  SingleplayerGameplayState();
  ~SingleplayerGameplayState() override;

  const std::string& Name() const override { return name_; }
  void Enter(IGameState* from) override;
  void Exit(IGameState* to) override;
  void Tick() override;
  // Sent to the background mid-deal, the game pauses as the pause button does: the clock
  // stops and the pause popup waits for the player. A deal that cannot pause at that
  // moment (a card in the hand, dealing, auto-solving) pauses as soon as it can.
  void OnApplicationPause(bool paused) override;

  void HandleUndoButton();
  void HandleHintButton();
  void HandleAutoSolveButton();
  virtual void HandlePauseButton();

  // ---- read access ----
  table::Deal* GetDeal() const;
  PlayerResult* Result() const { return _result; }
  bool PauseActive() const { return _pauseActive; }
  bool Ended() const { return _ended; }
  int LastUpdateScoreOnTime() const { return _lastUpdateScoreOnTime; }
  // The proved seed this deal was dealt from; nullopt for an unchecked deal.
  std::optional<std::uint64_t> DealSeed() const { return dealSeed_; }
  // The board was laid out anew (fixtures, scripts): its position is searched again.
  void RecheckPosition() { deadCheckDue_ = true; }
  // A dead-position search is out for the position on the table.
  bool DeadCheckRunning() const { return deadCheck_.has_value(); }

  // Starts loading the chosen designs' pictures for the next deal, over the coming
  // frames (nothing when they are loaded or loading already). True once they are ready,
  // so the deal can start without a long frame.
  bool PrepareCardArt();

 protected:
  virtual void OnWin();
  virtual void OnLose();
  virtual void OnRestart();
  virtual void ShowNoMovesNotification();
  // The win banner has ended: the result state comes next.
  virtual void OnWinPresented();
  // The gameplay canvas this mode shows its table on.
  virtual const char* HudCanvasName() const;

  void ChangeSide();
  void Pause();
  void Unpause();
  void RegisterEndGame(bool isWin);
  // Input refused: the board's closed, a drag running, or the game already over.
  bool InputRefused(const char* what) const;
  // Rewarded ad through the stand-in when one is set, else the game's ad component.
  void RequestAd(std::function<void()> onSuccess);
  // Rises with every deal: a callback that outlives its deal carries an older one.
  std::uint64_t DealToken() const { return dealToken_; }

  void Update() override;

  ui::UIController* _uiController = nullptr;
  settings::GameSettings* _gameSettings = nullptr;
  settings::SingleplayerDealSettings* _dealSettings = nullptr;
  economy::PacksManager* _packsManager = nullptr;
  engine::IRandom* random = nullptr;

  engine::Ref<table::Deal> _deal;
  PlayerResult* _result = nullptr;
  bool _pauseActive = true;
  bool pauseWhenAble_ = false;
  bool _showedAutosolveNotification = false;
  bool _ended = false;
  int _lastUpdateScoreOnTime = 0;

 private:
  bool ResolveCollaborators();
  void FailDeal(const std::string& why);
  // The steps of Enter, in their order.
  void ClearPreviousDeal();
  void LoadPacks();
  void ResetDealFlags();
  void ShowHud();
  void ResetHistory();
  // Null (and back to the menu) when no deal could be made.
  table::Deal* CreateAndInitDeal(const rules::PackDeck::SpecialList& specials);
  void BindResult(const rules::PackDeck::SpecialList& specials);
  void BindStock();
  void CountGame();
  void SubscribeDeal(table::Deal& deal);
  void ShowCanAutoSolveNotification();
  void IncreaseMoves();
  void UpdateUndoButtonState();
  void FadeHint();
  // Score: each recorded move keeps what it actually changed; its undo takes that back.
  void AddMoveScore(int points);
  void TakeBackUndoneMove();
  void AddScore(int points);
  void OpenMoveRecord();
  int LeftUndo() const;
  int LeftHint() const;
  void LoadCardArt();
  // The designs the settings choose now; nullopt without settings or pictures.
  std::optional<table::CardArtDesigns> ChosenDesigns();
  engine::IRandom& Random();
  // The seed and specials of the next deal: a proved seed when the option asks for one.
  rules::PackDeck::SpecialList ChooseDeal();
  // After each move and undo the position is searched again; the last answer decides the notice.
  void UpdateDeadCheck();
  void CancelDeadCheck();

  std::string name_ = kName;
  std::unique_ptr<TableServices> tableServices_;
  engine::SeededRandom ownRandom_;
  engine::SeededRandom dealRandom_;  // a proved seed's deal
  std::optional<std::uint64_t> dealSeed_;
  SolverService* solver_ = nullptr;
  WinnableDealSource* winnableDeals_ = nullptr;
  std::optional<std::uint64_t> deadCheck_;  // the ticket out
  bool deadCheckDue_ = false;
  engine::RoutineRunner routines_;
  const economy::Pack* _cardFacePack = nullptr;
  const economy::Pack* _cardBackPack = nullptr;
  const economy::Pack* _backgroundPack = nullptr;
  std::vector<int> appliedPerMove_;
  bool recordOpen_ = false;
  int undoFallback_ = 0;
  std::uint64_t dealToken_ = 0;
  bool autoSolving_ = false;
  std::int64_t playMicros_ = 0;
  engine::Event<>::Id extraSubscription_ = 0;
  bool artLoaded_ = false;
  table::CardArtDesigns artDesigns_;
  table::CardArtLoader artLoader_;
};

}  // namespace flow
