#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "rules/CardData.h"
#include "rules/model/MoveData.h"

namespace rules::model {

constexpr int PotCount = 7;
constexpr int AcePotCount = 4;
constexpr int TableauCardCount = 28;

constexpr bool IsPotIndex(int pot) { return pot >= 0 && pot < PotCount; }
constexpr bool IsAcePotIndex(int acePot) { return acePot >= 0 && acePot < AcePotCount; }

enum class Area : std::uint8_t { Deck, Pot, AcePot, Stock, Waste, Current, Found };

struct Place {
  Area Kind = Area::Deck;
  int Index = -1;  // pile or foundation number; -1 elsewhere
  bool operator==(const Place&) const = default;
};

enum class DropResult : std::uint8_t { Accepted, RefusedWithShake, RefusedNoShake };
enum class TapResult : std::uint8_t { Ignored, OnAcePot, MovedToAcePot, MovedToPot, NoMove };
enum class StockResult : std::uint8_t { Nothing, Turned, Recycled };

struct Foundation {
  std::vector<CardId> Cards;  // Ace first
  bool Prepared = false;
  CardColor Color = CardColor::Hearts;
};

// Outputs of the hint search.
struct Hint {
  CardId Card = NoCard;
  std::vector<CardId> CardsToMove;
  int TargetPot = -1;
  int TargetAcePot = -1;
  bool ShowShuffle = false;
  bool ShowExtra = false;
  CardId ExtraCard = NoCard;
};

// The Klondike board without rendering: where each card lies, which moves are legal,
// what undo restores. The scene's Deal, Pot, AcePot, ExtraCards and MovesStack wrap
// it and animate its events. Interactivity is derived from the board, never saved.
class BoardBuilder;

class Board {
 public:
  explicit Board(engine::IRandom* hintRandom = nullptr) : hintRandom_(hintRandom) {}
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // ---- set-up ----
  // Takes the final deck order (position 0 is dealt first). Refuses, with a log
  // line, a deck that is not the 52 cards plus at most two special cards.
  bool Init(std::vector<CardData> deck, DrawMode mode);
  // Deals the next tableau card (row by row); false once the 28 are dealt.
  bool DealNext();
  // Hands the undealt cards to the stock; play starts.
  void FinishDeal();
  void DealAll();
  // Idempotent; also clears the history, whose records point into this deal.
  void Clear();
  bool IsDealt() const { return dealt_; }
  void SetHintRandom(engine::IRandom* random) { hintRandom_ = random; }

  // ---- queries ----
  // Card ids and pile numbers handed to the board come from the board itself, so one
  // out of range is the caller's bug (a contract check). IsValid and IsInteractive
  // stay queries; the player's moves refuse a bad id with a log line.
  int CardCount() const { return static_cast<int>(cards_.size()); }
  bool IsValid(CardId id) const { return id >= 0 && id < CardCount(); }
  const CardData& Data(CardId id) const {
    KL_ASSERT(IsValid(id), "card id outside the deal");
    return cards_[static_cast<std::size_t>(id)];
  }
  bool IsHidden(CardId id) const {
    KL_ASSERT(IsValid(id), "card id outside the deal");
    return state_[static_cast<std::size_t>(id)].Hidden;
  }
  Place PlaceOf(CardId id) const {
    KL_ASSERT(IsValid(id), "card id outside the deal");
    return state_[static_cast<std::size_t>(id)].Where;
  }
  bool IsInteractive(CardId id) const;
  DrawMode Mode() const { return mode_; }

  const std::vector<CardId>& PotCards(int pot) const {
    KL_ASSERT(IsPotIndex(pot), "tableau pile outside 0..6");
    return pots_[static_cast<std::size_t>(pot)];
  }
  const Foundation& AcePot(int acePot) const {
    KL_ASSERT(IsAcePotIndex(acePot), "foundation outside 0..3");
    return acePots_[static_cast<std::size_t>(acePot)];
  }
  const std::vector<CardId>& Cards() const { return stock_; }       // stock, top first
  const std::vector<CardId>& TempCards() const { return waste_; }   // waste, oldest first
  CardId CurrentCard() const { return current_; }
  const std::vector<CardId>& FoundSpecialCards() const { return found_; }
  bool CanShowCard() const { return !stock_.empty(); }
  bool HasAnyExtra() const { return !stock_.empty() || !waste_.empty() || current_ != NoCard; }

  // The card and the cards lying on it in its pile; the card alone elsewhere.
  std::vector<CardId> GetLowerCards(CardId id) const;
  CardId PotLast(int pot) const;
  CardId AcePotLast(int acePot) const;
  CardId GetFirstOnRightInPots() const;
  std::vector<CardId> GetAllCards() const;             // stock, waste, current
  std::vector<CardId> GetAllCardsInThreeOrder() const;  // waste, current, stock
  bool AreAllPotsFull() const;
  bool IsWon() const { return AreAllPotsFull(); }

  // ---- rules ----
  bool CanAdoptCard(int acePot, CardId id) const;
  // First foundation prepared with the suit, else the first unprepared, else -1.
  int GetAcePot(CardColor color) const;
  bool CanCardGoToAcePots(CardId id, int& acePot) const;
  bool CanCardGoToOtherPot(CardId id, int& pot) const;
  // What a drop of the card (with its run) on a target would do; no change.
  DropResult CheckDropOnPot(CardId id, int pot) const;
  DropResult CheckDropOnAcePot(CardId id, int acePot) const;
  bool CanAutoSolve() const;

  // ---- player moves (all recorded) ----
  DropResult TryConnectOnPot(CardId id, int pot);
  DropResult TryConnectOnAcePot(CardId id, int acePot);
  // The tap: foundation first (top cards and the current card), then a pile, else
  // NoMove (the scene shakes the run); a dead end is checked when nothing moved.
  TapResult FindMove(CardId id);
  // The stock tap: turn one or three, or recycle. lastSelected is kept in the record.
  StockResult TryShowCard(int lastSelected = -1);
  // Undoes the newest record; false on an empty history.
  bool Undo();
  MoveHistory& History() { return history_; }
  const MoveHistory& History() const { return history_; }

  // ---- auto-solve ----
  // The next card auto-solve sends home (pile tops first, then the stock area).
  bool AutoSolveNext(CardId& card, int& acePot) const;
  // Moves that card fast (not recorded); false when none is found.
  bool AutoSolveStep();
  // Runs to the end; refuses unless CanAutoSolve, stops when nothing is found.
  bool AutoSolve();

  // ---- hints ----
  bool HasAnyMove(Hint* out) const;
  bool FindHintsInExtra(bool& showExtra, bool& showShuffle, CardId& cardToMove) const;
  // Raises OnNoMoves once per deal, never while auto-solve is possible.
  void CheckNoMovesCondition();

  // ---- events ----
  // For the scene: every change of place and face, in the order they happen.
  engine::Event<CardId, Place, Place> OnCardMoved;  // card, from, to
  engine::Event<CardId, bool> OnCardTurned;         // card, hidden
  engine::Event<CardId> OnSpecialCardFound;
  engine::Event<const MoveData&> OnMoveRecorded;
  engine::Event<const MoveData&> OnMoveUndone;
  engine::Event<const MoveData&> OnFastMove;  // auto-solve moves, never recorded
  engine::Event<bool> OnCanAutoSolveChanged;
  // The deal's named events.
  engine::Event<> OnCardMoveExtraToAcePot, OnCardUndoMoveExtraToAcePot;
  engine::Event<> OnCardMoveExtraToPot, OnCardUndoMoveExtraToPot;
  engine::Event<> OnCardMovePotToAcePot, OnCardUndoMovePotToAcePot;
  engine::Event<> OnCardMoveAcePotToPot, OnCardUndoMoveAcePotToPot;
  engine::Event<> OnExposeCard, OnUnExposeCard;
  engine::Event<> OnMoveCards, OnWin, OnNoMoves, OnCanAutosolve;
  engine::Event<> OnChangeCard;  // the stock's: a turn showed at least one card

 private:
  friend class BoardBuilder;
  struct CardState {
    Place Where;
    bool Hidden = true;
  };

  bool Playable(CardId id, const char* op) const;
  void SetPlace(CardId id, Place to);
  void SetHidden(CardId id, bool hidden);
  void Found(CardId id);
  struct Exposed {
    CardId first = NoCard;   // the first card turned, special or not
    CardId turned = NoCard;  // the ordinary card left face up
  };
  Exposed ExposeLastHidedCard(int pot);
  void RemoveFromPot(int pot, std::size_t from);
  void RemoveFromAcePot(int acePot);
  void AddToAcePot(int acePot, CardId id);
  void RemoveCurrentCard();
  void AddAsCurrent(CardId id);
  void RemoveCardInstant(CardId id);
  int IndexInPot(int pot, CardId id) const;
  void MoveRunToPot(CardId first, int pot, bool saveMove);
  void MoveCardToAcePot(CardId id, int acePot, bool saveMove);
  void MoveCardToAcePotFast(CardId id, int acePot);
  void MoveCardToExtra(CardId id);
  void SingleShowCard(int lastSelected, StockResult& result);
  void TripleShowCards(int lastSelected, StockResult& result);
  void ShufflePot();
  void UndoShufflePot(const MoveData& m);
  void UndoGetCardFromTop(const MoveData& m);
  void UndoGetCardsFromTopTriple(const MoveData& m);
  void Record(const MoveData& m);
  void AfterBoardMove(bool saved);
  void CheckWin();
  void UpdateAutoSolveState();
  bool Search(Hint* out) const;
  bool PlayableInExtra(CardId id) const;

  engine::IRandom* hintRandom_ = nullptr;
  std::vector<CardData> cards_;
  std::vector<CardState> state_;
  std::array<std::vector<CardId>, PotCount> pots_;
  std::array<Foundation, AcePotCount> acePots_;
  std::vector<CardId> stock_, waste_, found_;
  CardId current_ = NoCard;
  DrawMode mode_ = DrawMode::Single;
  int dealtCount_ = 0;
  bool dealt_ = false;
  bool winRaised_ = false;
  bool displayedNoMoves_ = false;
  bool canAutoSolve_ = false;
  MoveHistory history_;
};

}  // namespace rules::model
