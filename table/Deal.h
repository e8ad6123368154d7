#pragma once
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/TweenManager.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/scene/GameObject.h"
#include "rules/PackDeck.h"
#include "rules/model/Board.h"
#include "rules/model/BoardBuilder.h"
#include "table/CardArt.h"
#include "table/CardDisplay.h"
#include "table/ExtraCards.h"
#include "table/MovesStack.h"
#include "table/Pot.h"

namespace engine {
class EventSystem;
}
namespace settings {
class GameSettings;
}

namespace table {

class HintHandler;
class SpecialCardsContainer;
class SpecialCardReveal;
class CardsWinAnimation;

// The cards a drag (or an automatic move) carries; the first is the grabbed card.
class DraggedCardsSet {
 public:
  CardDisplay* First() const { return cards_.empty() ? nullptr : cards_.front(); }
  const std::vector<CardDisplay*>& Cards() const { return cards_; }
  bool Empty() const { return cards_.empty(); }
  void Clear() { cards_.clear(); }
  void AddCard(CardDisplay* card) { cards_ = {card}; }
  void AddCards(std::vector<CardDisplay*> cards) { cards_ = std::move(cards); }
  // Saves each card's pre-drag state, brings them to the front, highlights them.
  void AddCardOnDrag(std::vector<CardDisplay*> cards);
  // Shakes every card; onEnd runs once, when the first card's shake ends or is cut.
  void ShakeCards(std::function<void()> onEnd);
  void HighlightCards();
  void ScaleCards(float value, engine::TweenManager& tweens);

 private:
  std::vector<CardDisplay*> cards_;
};

// Shows a score popup at a card; `at` is the card's canvas position. Without one the deal
// spawns a ScoreNotification under infoParent with the suit icon of the card art.
using ScorePopupSpawner = std::function<void(int score, rules::CardColor suit, engine::Vec2 at, engine::GameObject* infoParent)>;

// What Deal::Init needs; the single-player game fills it.
struct DealSetup {
  engine::EventSystem* eventSystem = nullptr;
  const CardArt* art = nullptr;
  std::vector<CardDisplay*> cardDisplays;
  std::array<Pot*, 7> pots{};
  ExtraCards* extraCards = nullptr;
  std::array<AcePot*, 4> acePots{};
  engine::GameObject* infoParent = nullptr;
  rules::DrawMode drawMode = rules::DrawMode::Single;
  settings::GameSettings* gameSettings = nullptr;
  rules::PackDeck::SpecialList specialCards;
  engine::IRandom* random = nullptr;  // shuffle and re-placement; a fresh seed if null
  engine::Vec2 specialCardsContainer{0, 470};  // where found special cards are parked
  ScorePopupSpawner scorePopup;
  // The board's effects. Left null, the deal finds or makes its own: the hint handler
  // among the children of infoParent's parent, a container at specialCardsContainer,
  // the celebration on the deal's object.
  HintHandler* hintHandler = nullptr;
  SpecialCardsContainer* specialContainer = nullptr;
  CardsWinAnimation* cardsWinAnimation = nullptr;
  engine::GameObject* frontLayer = nullptr;  // a revealed special card is shown there
};

// Score points the popups show; the scoring rules set them.
struct PopupScores {
  int MoveExtraToPot = 5;
  int MoveExtraToAcePot = 10;
  int MovePotToAcePot = 10;
  int ExposeCard = 5;
};

// The board controller of the running deal: deals, turns gestures into moves of the
// board model and animates what the model reports. One live instance.
class Deal : public engine::Component {
 public:
  // Seconds.
  static constexpr double _dealTime = 0.025;  // between two dealt cards
  static constexpr double kStartWait = 1.0;  // Init to the first dealt card
  static constexpr double kAutoSolveStep = 0.1;  // between two cards of the auto-solve
  static constexpr double kAutoSolveWinWait = 1.0;  // the last card home to OnWin
  static constexpr int kTrailPoolSize = 156;  // three trails for each of 52 cards

  // The deal of this world that Init last accepted and nothing has torn down, or null.
  // Initialising another deal tears the live one down: one deal is played at a time.
  static Deal* LiveIn(engine::World& world);
  Deal();
  ~Deal() override;

  // Sets up a new deal and starts the dealing routine. False, with a log line, when
  // the card list is shorter than the deck or a pile is missing.
  bool Init(DealSetup setup);
  // Ends the deal: stops its motions and routines and clears the board and history.
  // Safe to call twice.
  void Teardown();

  static bool CheckIfCardWillBeVisibleOnStartGame(int index);

  // Replaces the dealt board by a laid-out one (fixtures, debugging) and places the
  // cards at once; false when the layout is refused or there are too few card objects.
  bool LoadBoard(const rules::model::BoardBuilder& layout);

  // ---- state ----
  bool AllowInput = false;
  bool DragCard = false;
  bool IsDealing() const { return dealing_; }
  rules::model::Board& Board() { return board_; }
  const rules::model::Board& Board() const { return board_; }
  CardDisplay* Card(rules::model::CardId id) const;
  const std::vector<CardDisplay*>& Cards() const { return _cards; }
  const std::array<Pot*, 7>& Pots() const { return _pots; }
  const AcePotManager& GetAcePotManager() const { return acePotManager_; }
  ExtraCards* GetExtraCards() const { return _extraCards; }
  DraggedCardsSet& GetDraggedCardsSet() { return _draggedSet; }
  engine::TweenManager& Tweens() { return tweens_; }
  engine::RoutineRunner& Routines() { return routines_; }
  PopupScores& Scores() { return scores_; }
  int LeftUndo() const;
  void SetLeftUndo(int value);
  int LeftHint() const;
  void SetLeftHint(int value);
  HintHandler* GetHintHandler() const;
  SpecialCardsContainer* GetSpecialCardsContainer() const;
  CardsWinAnimation* GetCardsWinAnimation() const;
  SpecialCardReveal* GetSpecialCardReveal() const { return reveal_.get(); }

  // ---- hints, auto-solve, the end of the deal ----
  // Searches a move and shows it with ghost cards (or a back gliding from the stock);
  // with none, raises OnNoMoves, except while auto-solve is possible: then it offers
  // auto-solve (OnCanAutosolve). True when a hint was shown.
  bool ShowHint();
  // No pile holds a face-down card.
  bool CanAutoSolve() const { return board_.CanAutoSolve(); }
  // Sends every card home, one each 0.1 s, with input closed until OnWin (1 s after
  // the last card). Refused (false, input reopened) unless CanAutoSolve; a step that
  // finds no card stops it, reopens input and raises OnAutoSolveStopped.
  bool AutoSolve();
  bool IsAutoSolving() const { return autoSolving_; }
  // The celebration: the foundation cards, King first, launched one after the other.
  // False when no card is on a foundation.
  bool StartCardsWinAnimation();
  // Takes a just uncovered special card out of play and starts its reveal; the reveal
  // parks it in the row of found special cards.
  void SetSpecialCardFound(CardDisplay& card);

  // ---- drag ----
  void RegisterCurrentDragged(std::vector<CardDisplay*> cards, bool activePotsNavigation);
  void FollowDraggedSet(engine::Vec2 pointer);
  void CheckConnectCardOnReceiver(engine::Vec2 pointer);
  void TryConnectOnPot(Pot& pot);
  void TryConnectOnAcePot(AcePot& acePot);
  void BackDraggedSet(bool withShake);

  // ---- automatic moves and queries ----
  bool CanCardGoToAcePots(const CardDisplay& card, AcePot*& acePot) const;
  bool CanCardGoToOtherPot(const CardDisplay& card, Pot*& pot) const;
  // The tap's move through the model; the scene animates what changed.
  rules::model::TapResult TapMove(CardDisplay& card);
  void ShowFromStock();
  // Undoes the newest move; refused during a drag, while input is closed or dealing.
  bool Undo();
  void SaveInteractiveCards();
  void CheckNoMovesCondition() { board_.CheckNoMovesCondition(); }
  CardDisplay* GetFirstOnRightInPots() const;
  void SpawnScoreNotification(int score, const CardDisplay& card);
  // Interactivity from the board: exactly the playable cards (none during a drag).
  void RefreshInteractivity();
  void UpdateCardsPositionsForce();

  // ---- events ----
  engine::Event<> OnCardMoveExtraToAcePot, OnCardUndoMoveExtraToAcePot;
  engine::Event<> OnCardMoveExtraToPot, OnCardUndoMoveExtraToPot;
  engine::Event<> OnCardMovePotToAcePot, OnCardUndoMovePotToAcePot;
  engine::Event<> OnCardMoveAcePotToPot, OnCardUndoMoveAcePotToPot;
  engine::Event<> OnExposeCard, OnUnExposeCard;
  engine::Event<> OnEndStart, OnMoveCards, OnWin, OnNoMoves, OnCanAutosolve;
  engine::Event<> OnPause, OnUnpause;
  // Auto-solve became possible or impossible again (an undo can hide a card): the
  // auto-solve button follows it.
  engine::Event<bool> OnCanAutoSolveChanged;
  // An auto-solve stopped before the win (no card could be sent home); input is open.
  engine::Event<> OnAutoSolveStopped;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Ends a drop as the board answered it: cards land, or go back (with a shake).
  void FinishDrop(rules::model::DropResult result);
  enum class Motion { Normal, Turn, Recycle, UndoRecycle };
  engine::Routine StartGameRoutine();
  engine::Routine AutoSolveRoutine();
  void StopAutoSolve(const char* why);
  void RaiseWin();
  void SetUpEffects(const DealSetup& s);
  void RevealFound();
  void OnRevealInput(bool open);
  void EnsureTrailPool();
  void ConnectModelEvents();
  // Brings the scene to the model after an operation: piles, foundations, the stock
  // area, found special cards, drawing order, popups, interactivity, in that order.
  void Sync(Motion motion);
  struct SyncPass;
  SyncPass BeginSync();
  void SyncPots(const SyncPass& pass);
  void SyncAcePots(const SyncPass& pass);
  bool MovedInStockArea(const SyncPass& pass) const;
  void SyncStockArea(const SyncPass& pass, Motion motion);
  void SyncCurrentCard(const SyncPass& pass, Motion motion, int wasteCount);
  void SyncDrawingOrder(const SyncPass& pass, bool stockArea);
  void SpawnExposeScores();
  void EndDrag();
  void BackToLastPot();
  void OnFoundationArrival();
  engine::Vec2 SpecialSlot(int k) const;

  rules::model::Board board_;
  engine::TweenManager tweens_;
  engine::RoutineRunner routines_;
  engine::SeededRandom ownRandom_;
  engine::EventSystem* _eventSystem = nullptr;
  const CardArt* art_ = nullptr;
  settings::GameSettings* _gameSettings = nullptr;
  engine::GameObject* _infoParent = nullptr;
  ScorePopupSpawner scorePopup_;
  PopupScores scores_;
  engine::Vec2 specialContainer_{};

  std::vector<CardDisplay*> _cards;  // by deck position
  std::vector<CardDisplay*> cardPool_;  // every card object handed over
  std::array<Pot*, 7> _pots{};
  ExtraCards* _extraCards = nullptr;
  AcePotManager acePotManager_;
  DraggedCardsSet _draggedSet, _autoDraggedSet;
  std::vector<CardDisplay*> _interactiveCards;
  int _cardsCountToDealOnStart = 0;

  // Filled by the model's events during one operation, consumed by Sync.
  std::vector<rules::model::CardId> moved_;
  std::vector<rules::model::CardId> exposed_;
  rules::model::MoveData lastRecord_;
  bool hasLastRecord_ = false;
  engine::Ref<MovesStack> boundStack_;
  engine::Ref<HintHandler> hintHandler_;
  engine::Ref<SpecialCardsContainer> specialContainerObj_;
  engine::Ref<CardsWinAnimation> winAnimation_;
  engine::GameObject* frontLayer_ = nullptr;
  std::unique_ptr<SpecialCardReveal> reveal_;
  std::vector<rules::model::CardId> revealed_;  // found cards whose reveal has started
  bool autoSolving_ = false;
  bool paused_ = false;
  bool winPending_ = false;
  bool winRaised_ = false;
  bool dealing_ = false;
  bool live_ = false;
  bool modelConnected_ = false;
};

}  // namespace table
