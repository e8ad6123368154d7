#pragma once
#include <array>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "table/navigation/DealObjectNav.h"

namespace engine {
class EventSystem;
}

namespace table {

class Deal;
class DraggedCardsSet;
struct BoardView;

// The 4:3 factor of the column spacing on a screen of the given size (1.5 when the
// short side over the long side is within 0.01 of 0.75, else 1).
float DeviceFactor(engine::Vec2 screenSize);

// Keyboard and gamepad play of the board: which handle has the focus, which handles are
// enabled at each moment, and the keyboard drag (pick up, carry over piles, drop,
// cancel, automatic move). The deal knows nothing of it: the navigation attaches handles
// to the board's objects and follows the deal through its events and flags.
//
// Default controls (the named actions): "UIHorizontal"/"UIVertical" move the selection
// (the event system's spatial navigation); "UISubmit" picks up the focused card and, in
// a keyboard drag, drops it where the selection is; "UICancel" sends a keyboard drag
// back; "AutoMove" sends the focused card (or, in a drag, the dragged card) to its
// automatic target; "NextCard" turns the stock.
class DealNavigation : public engine::Component {
 public:
  DealObjectNav* CurrentHighlighted = nullptr;
  DealObjectNav* CurrentSelect = nullptr;

  // Adds a navigation to the deal's object with handles on the board's piles,
  // foundations, stock and cards; it initialises itself whenever a deal is laid out.
  static DealNavigation& Attach(Deal& deal, const std::array<Pot*, 7>& pots, const std::array<AcePot*, 4>& acePots,
                                ExtraCards& extra, engine::EventSystem* eventSystem);
  static DealNavigation& Attach(BoardView& view, engine::EventSystem* eventSystem);

  // Enabled by default; disabled, every operation does nothing and the event system's
  // selection is left alone.
  bool NavigationEnabled() const { return _navigationEnabled; }
  void SetNavigationEnabled(bool enabled);

  void Init(engine::EventSystem* eventSystem, const std::vector<DealObjectNav*>& cards,
            const std::vector<DealObjectNav*>& pots, const std::vector<DealObjectNav*>& acePots, DealObjectNav* extra);
  // Init over the live deal's cards (after Deal::LoadBoard, or by hand).
  void InitFromDeal();
  bool Initialized() const { return initialized_; }

  void SetCurrentHighlight(DealObjectNav* handle);
  void SelectCurrentHighlight();
  void SaveCurrentHighlight();
  void SetEnableLastHighlight(bool enable);
  void SetEnabledPots(bool enable);
  void SetEnabledAcePots(bool enable);
  void SetEnabledExtra(bool enable);
  void DisablePotsNav();
  void ActiveRightPots(const DraggedCardsSet& draggedSet);
  void ChooseRightPot(const DraggedCardsSet& draggedSet);

  // ---- keyboard drag ----
  void BeginDragCardSet();
  void TryConnectDragedCards();
  void CancelDragCardSet();
  void AutoMoveCurrentHighlight();
  void AutoMoveCurrentSelect();
  bool SelectedIsOnOrigin() const;
  // "NextCard": the stock tap, under the stock's own guards.
  void TurnStock();
  bool IsKeyboardDragging() const { return CurrentSelect != nullptr; }

  // Glides the dragged cards to a board point, each card 50 further down per index.
  void MoveDraggedSetTo(engine::Vec2 point);

  // Board positions (the board layer's world space) used by the keyboard drag.
  engine::Vec2 GetCardTransformPosition(const Pot& pot, int index) const;
  engine::Vec2 GetLastTransformPosition(const Pot& pot) const;
  engine::Vec2 GetLastHidedTransformPosition(const Pot& pot) const;

  CardDisplay* HighlightedCard() const { return CurrentHighlighted ? CurrentHighlighted->Card() : nullptr; }
  const std::vector<DealObjectNav*>& AllCardsToSelect() const { return _allCardsToSelect; }
  const std::vector<DealObjectNav*>& PotsToSelect() const { return _allPotsToSelect; }
  const std::vector<DealObjectNav*>& AcePotsToSelect() const { return _allAcePotsToSelect; }
  DealObjectNav* ExtraPotToSelect() const { return _extraPotToSelect; }
  const std::vector<DealObjectNav*>& LastActiveCardsToSelect() const { return _lastActiveCardsToSelect; }
  Deal* GetDeal() const { return deal_; }

 protected:
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  // What a move changes, to choose the card that has the focus afterwards.
  struct Before {
    CardDisplay* card = nullptr;
    Pot* pot = nullptr;
    bool fromExtra = false;
    bool fromAcePot = false;
    std::vector<CardDisplay*> potCards;
    std::vector<char> hidden;
  };
  Before Snapshot(CardDisplay* card) const;
  void FocusAfterMove(const Before& before);
  void Connect(Deal& deal);
  void Disconnect();
  void OnHandleSubmit(DealObjectNav& handle);
  void OnHandleCancel(DealObjectNav& handle);
  void OnCardBack(CardDisplay& card);
  void HandlePause();
  void HandleUnpause();
  // The board as it stands lets input through: laid out, not paused, no drag.
  bool Live() const;
  bool CardRefuses(const CardDisplay* card) const;
  void SyncCardHandles();
  void FollowBoard();
  void RememberBoard();
  DealObjectNav* FallbackFocus() const;
  DealObjectNav* SelectedHandle() const;
  DealObjectNav* HandleOf(const CardDisplay* card) const;
  void EndKeyboardDrag();
  bool Usable(const DealObjectNav* handle) const;
  // Card objects can be replaced between deals: forget the handles that went with them.
  void PruneDead();

  Deal* deal_ = nullptr;
  engine::EventSystem* _eventSystem = nullptr;
  bool _navigationEnabled = true;
  bool initialized_ = false;
  bool paused_ = false;
  bool returning_ = false;  // a keyboard drag is on its way back
  engine::Ref<CardDisplay> pendingFocus_;
  std::vector<engine::Ref<DealObjectNav>> cardRefs_;
  std::vector<DealObjectNav*> _allCardsToSelect;
  std::vector<DealObjectNav*> _lastActiveCardsToSelect;
  std::vector<DealObjectNav*> _allPotsToSelect;
  std::vector<DealObjectNav*> _allAcePotsToSelect;
  DealObjectNav* _extraPotToSelect = nullptr;

  // The board as last seen calm, to notice uncovered and turned cards.
  std::vector<char> seenHidden_;
  CardDisplay* seenCurrent_ = nullptr;

  struct CardHook {
    engine::Ref<CardDisplay> card;
    engine::Event<CardDisplay&>::Id id = 0;
  };
  struct NavHook {
    engine::Ref<DealObjectNav> nav;
    engine::Event<>::Id select = 0, deselect = 0;
    engine::Event<DealObjectNav&>::Id submit = 0, cancel = 0;
  };
  void Hook(DealObjectNav& nav);
  void UnhookAll();
  std::vector<CardHook> cardHooks_;
  std::vector<NavHook> navHooks_;
  std::vector<engine::Event<>::Id> dealHooks_;
};

}  // namespace table
