/*
 * Lets the board be played from keyboard or gamepad by moving the event system's selection between
 * handles on cards and piles. Once a deal is laid out, Init hooks the handles' events: submit
 * picks up the focused card, selecting a pile glides the carried run there, and another submit
 * drops it. During such a drag CurrentSelect is the carried card's handle, CurrentHighlighted the
 * place it came from, and the event system's selection the target. LateUpdate compares the board
 * with its remembered state and moves the focus.
 */
#include "table/navigation/DealNavigation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/TweenManager.h"
#include "engine/core/Log.h"
#include "engine/game/InputSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "table/BoardView.h"
#include "table/CardDisplay.h"
#include "table/Deal.h"
#include "table/ExtraCards.h"
#include "table/Pot.h"
#include "table/TableLayout.h"

namespace table {

using engine::TweenProperty;
using engine::Vec2;

namespace {
constexpr float kGlideStagger = 0.02f;  // seconds between two cards of a carried run
constexpr float kTiltHalf = 0.125f;  // seconds: a carried card tilts, then straightens
constexpr float kTiltAngle = 10.0f;  // degrees
constexpr float kDragScale = 1.1f;  // a carried run's size, times its own
// Axis reading, in either direction, that counts as a press when the selection is to be brought
// back: 0.3 is ignored, -0.6 counts.
constexpr float kAxisPress = 0.5f;

// How many world units one board unit is (the board may sit under a scaled layer).
float WorldScale(const engine::GameObject& o) {
  // Takes the length of the transformed vector, so a rotated layer gives the same result; a scale
  // of zero counts as 1, which keeps card rows from collapsing onto each other.
  Vec2 v = o.LocalToWorld().ApplyVector({0, 1});
  float s = v.Length();
  return s > 0 ? s : 1.0f;
}
}  // namespace

float DeviceFactor(Vec2 screenSize) {
  // Short over long makes portrait and landscape agree: 768x1024 and 1024x768 both give 0.75 and
  // so 1.5, while 1080x1920 gives 0.5625 and so 1. An empty size returns before the division.
  float shortSide = std::min(screenSize.x, screenSize.y), longSide = std::max(screenSize.x, screenSize.y);
  if (longSide <= 0) return 1.0f;
  return std::fabs(shortSide / longSide - 0.75f) <= 0.01f ? 1.5f : 1.0f;
}

// ---------------------------------------------------------------- wiring

DealNavigation& DealNavigation::Attach(Deal& deal, const std::array<Pot*, 7>& pots,
                                       const std::array<AcePot*, 4>& acePots, ExtraCards& extra,
                                       engine::EventSystem* eventSystem) {
  DealNavigation* nav = deal.gameObject().GetComponent<DealNavigation>();
  if (!nav) nav = &deal.gameObject().AddComponent<DealNavigation>();
  // Both calls work on the old deal_ and the old hooks, so they come before deal_ is replaced;
  // attaching a second time then leaves no event connected twice.
  nav->Disconnect();
  nav->UnhookAll();
  nav->deal_ = &deal;
  nav->_eventSystem = eventSystem;
  nav->_allPotsToSelect.clear();
  nav->_allAcePotsToSelect.clear();
  // Null piles are skipped, so the list can be shorter than the array and its indices need not
  // match the pile numbers.
  for (Pot* p : pots)
    if (p) nav->_allPotsToSelect.push_back(&DealObjectNav::Of(*p));
  for (AcePot* a : acePots)
    if (a) nav->_allAcePotsToSelect.push_back(&DealObjectNav::Of(*a));
  nav->_extraPotToSelect = &DealObjectNav::Of(extra);
  // Only the deal's events are connected here. The handles get their hooks in Init, which
  // OnEndStart reaches through InitFromDeal.
  nav->Connect(deal);
  return *nav;
}

DealNavigation& DealNavigation::Attach(BoardView& view, engine::EventSystem* eventSystem) {
  // The view's deal and extra must both be set; its piles and cards may hold nulls.
  DealNavigation& nav = Attach(*view.deal, view.pots, view.acePots, *view.extra, eventSystem);
  // Card handles made now keep the first selection from waiting for the deal.
  for (CardDisplay* c : view.cards)
    if (c) DealObjectNav::Of(*c);
  return nav;
}

void DealNavigation::Connect(Deal& deal) {
  dealHooks_.push_back(deal.OnEndStart.Add([this] { InitFromDeal(); }));
  dealHooks_.push_back(deal.OnPause.Add([this] { HandlePause(); }));
  dealHooks_.push_back(deal.OnUnpause.Add([this] { HandleUnpause(); }));
}

void DealNavigation::Disconnect() {
  // With the deal's object destroyed there is nothing left to detach from, and the ids are just
  // dropped.
  if (deal_ && !deal_->gameObject().IsDestroyed()) {
    // Connect adds the three in this order.
    for (std::size_t i = 0; i + 2 < dealHooks_.size(); i += 3) {
      deal_->OnEndStart.Remove(dealHooks_[i]);
      deal_->OnPause.Remove(dealHooks_[i + 1]);
      deal_->OnUnpause.Remove(dealHooks_[i + 2]);
    }
  }
  dealHooks_.clear();
}

void DealNavigation::Hook(DealObjectNav& nav) {
  NavHook h;
  h.nav = &nav;
  switch (nav.Kind()) {
    case DealObjectNav::OwnerKind::Card:
      // The event system can move the selection without SetCurrentHighlight; this hook keeps
      // CurrentHighlighted in step with it.
      h.select = nav.OnSelectEvent.Add([this, n = &nav] {
        CurrentHighlighted = n;
        if (n->Card()) n->Card()->SetHighlightActive(true, true);
      });
      h.deselect = nav.OnDeselectEvent.Add([n = &nav] {
        if (n->Card()) n->Card()->SetHighlightActive(false, true);
      });
      break;
    case DealObjectNav::OwnerKind::Pot:
      // CurrentHighlighted is left alone here: during a keyboard drag it marks the origin, and the
      // drop reads its target from the event system.
      h.select = nav.OnSelectEvent.Add([this, n = &nav] {
        if (IsKeyboardDragging() && n->GetPot()) MoveDraggedSetTo(GetLastTransformPosition(*n->GetPot()));
      });
      break;
    case DealObjectNav::OwnerKind::AcePot:
      h.select = nav.OnSelectEvent.Add([this, n = &nav] {
        if (IsKeyboardDragging() && n->GetAcePot()) MoveDraggedSetTo(n->GetAcePot()->gameObject().WorldPosition());
      });
      break;
    default: break;
  }
  // Hooked for each kind, the stock included. The select and deselect ids stay 0 where a kind has
  // no such hook, which is what UnhookAll tests.
  h.submit = nav.OnSubmitEvent.Add([this](DealObjectNav& n) { OnHandleSubmit(n); });
  h.cancel = nav.OnCancelEvent.Add([this](DealObjectNav& n) { OnHandleCancel(n); });
  navHooks_.push_back(h);
}

void DealNavigation::UnhookAll() {
  for (NavHook& h : navHooks_) {
    DealObjectNav* n = h.nav.get();
    if (!n) continue;
    if (h.select) n->OnSelectEvent.Remove(h.select);
    if (h.deselect) n->OnDeselectEvent.Remove(h.deselect);
    n->OnSubmitEvent.Remove(h.submit);
    n->OnCancelEvent.Remove(h.cancel);
  }
  navHooks_.clear();
  for (CardHook& h : cardHooks_)
    if (CardDisplay* c = h.card.get()) c->OnBackToPosition.Remove(h.id);
  cardHooks_.clear();
}

void DealNavigation::OnDestroy() {
  Disconnect();
  UnhookAll();
}

void DealNavigation::SetNavigationEnabled(bool enabled) {
  if (_navigationEnabled == enabled) return;
  // Disabling comes before the flag changes, because the pile setters do nothing once it is false.
  // Enabling is the other way round: SyncCardHandles needs the flag to be true already.
  if (!enabled) {
    for (DealObjectNav* h : _allCardsToSelect) h->SetEnabled(false);
    DisablePotsNav();
  }
  _navigationEnabled = enabled;
  if (enabled) SyncCardHandles();
}

void DealNavigation::InitFromDeal() {
  if (!deal_) return;
  std::vector<DealObjectNav*> cards, pots, acePots;
  for (CardDisplay* c : deal_->Cards())
    if (c) cards.push_back(&DealObjectNav::Of(*c));
  for (Pot* p : deal_->Pots())
    if (p) pots.push_back(&DealObjectNav::Of(*p));
  for (AcePot* a : deal_->GetAcePotManager().AcePots())
    if (a) acePots.push_back(&DealObjectNav::Of(*a));
  DealObjectNav* extra = deal_->GetExtraCards() ? &DealObjectNav::Of(*deal_->GetExtraCards()) : nullptr;
  Init(_eventSystem, cards, pots, acePots, extra);
}

void DealNavigation::Init(engine::EventSystem* eventSystem, const std::vector<DealObjectNav*>& cards,
                          const std::vector<DealObjectNav*>& pots, const std::vector<DealObjectNav*>& acePots,
                          DealObjectNav* extra) {
  // A null argument keeps the event system given earlier.
  if (eventSystem) _eventSystem = eventSystem;
  // Init runs again for each deal; a handle kept from the last one would otherwise answer every
  // submit twice.
  UnhookAll();
  _allCardsToSelect = cards;
  // Weak references beside the raw pointers let PruneDead tell which card handles are gone.
  cardRefs_.assign(cards.begin(), cards.end());
  _allPotsToSelect = pots;
  _allAcePotsToSelect = acePots;
  _extraPotToSelect = extra;
  _lastActiveCardsToSelect.clear();
  std::vector<DealObjectNav*> all = cards;
  all.insert(all.end(), pots.begin(), pots.end());
  all.insert(all.end(), acePots.begin(), acePots.end());
  if (extra) all.push_back(extra);
  for (DealObjectNav* h : all) {
    h->EventSystem = _eventSystem;
    h->Init();
    Hook(*h);
  }
  for (DealObjectNav* h : cards)
    if (CardDisplay* c = h->Card())
      cardHooks_.push_back({c, c->OnBackToPosition.Add([this](CardDisplay& card) { OnCardBack(card); })});

  CurrentSelect = nullptr;
  CurrentHighlighted = nullptr;
  returning_ = false;
  paused_ = false;
  pendingFocus_ = {};
  initialized_ = true;
  // The hooks are in place by now, so SetNavigationEnabled(true) has only the card handles to
  // bring up to date.
  if (!_navigationEnabled) return;
  DisablePotsNav();
  SyncCardHandles();
  RememberBoard();
  // The first card is just a starting point: if it is not usable, FollowBoard moves the focus once
  // the board is calm.
  if (!cards.empty()) SetCurrentHighlight(cards.front());
}

// ---------------------------------------------------------------- focus

DealObjectNav* DealNavigation::HandleOf(const CardDisplay* card) const {
  return card ? DealObjectNav::Find(&card->gameObject()) : nullptr;
}

DealObjectNav* DealNavigation::SelectedHandle() const {
  if (!_eventSystem) return nullptr;
  engine::GameObject* sel = _eventSystem->CurrentSelectedGameObject();
  return sel ? sel->GetComponent<DealObjectNav>() : nullptr;
}

// Moves the focus and sees to it that the old and the new handle both hear of it. The counters are
// read before and after the event system's call; an unchanged one means no event arrived, as when
// navigation is off or another selection is under way, and the event is then raised by hand.
void DealNavigation::SetCurrentHighlight(DealObjectNav* handle) {
  DealObjectNav* old = CurrentHighlighted;
  // Set before the selection changes because select hooks read it: GetLastTransformPosition uses
  // it to recognise the origin pile.
  CurrentHighlighted = handle;
  const auto oldDeselects = old ? old->DeselectCount() : 0;
  const auto newSelects = handle ? handle->SelectCount() : 0;
  if (_navigationEnabled && _eventSystem && !_eventSystem->AlreadySelecting())
    _eventSystem->SetSelectedGameObject(handle ? &handle->gameObject() : nullptr);
  // A disabled handle hears nothing from the event system: tell it here, once.
  if (old && old != handle && old->DeselectCount() == oldDeselects) old->RaiseDeselect();
  if (handle && handle->SelectCount() == newSelects) handle->RaiseSelect();
  // A handler run above may have put another handle here; the requested one wins.
  CurrentHighlighted = handle;
}

void DealNavigation::SelectCurrentHighlight() {
  if (!_navigationEnabled || !_eventSystem || !CurrentHighlighted || _eventSystem->AlreadySelecting()) return;
  // An object that is already selected is not selected again, so its select handlers do not run a
  // second time.
  if (_eventSystem->CurrentSelectedGameObject() == &CurrentHighlighted->gameObject()) return;
  const auto selects = CurrentHighlighted->SelectCount();
  _eventSystem->SetSelectedGameObject(&CurrentHighlighted->gameObject());
  if (CurrentHighlighted && CurrentHighlighted->SelectCount() == selects) CurrentHighlighted->RaiseSelect();
}

// Stores the card handles enabled at this moment, not the focused one; SetEnableLastHighlight
// later switches exactly this list.
void DealNavigation::SaveCurrentHighlight() {
  if (!_navigationEnabled) return;
  _lastActiveCardsToSelect.clear();
  for (DealObjectNav* h : _allCardsToSelect)
    if (h->IsEnabled()) _lastActiveCardsToSelect.push_back(h);
}

void DealNavigation::SetEnableLastHighlight(bool enable) {
  if (!_navigationEnabled) return;
  for (DealObjectNav* h : _lastActiveCardsToSelect) h->SetEnabled(enable);
}

void DealNavigation::SetEnabledPots(bool enable) {
  if (!_navigationEnabled) return;
  for (DealObjectNav* h : _allPotsToSelect) h->SetEnabled(enable);
}

void DealNavigation::SetEnabledAcePots(bool enable) {
  if (!_navigationEnabled) return;
  for (DealObjectNav* h : _allAcePotsToSelect) h->SetEnabled(enable);
}

void DealNavigation::SetEnabledExtra(bool enable) {
  if (!_navigationEnabled || !_extraPotToSelect) return;
  _extraPotToSelect->SetEnabled(enable);
}

void DealNavigation::DisablePotsNav() {
  SetEnabledPots(false);
  SetEnabledAcePots(false);
  SetEnabledExtra(false);
}

void DealNavigation::ActiveRightPots(const DraggedCardsSet& set) {
  if (!_navigationEnabled) return;
  CardDisplay* first = set.First();
  if (!first) return;
  // The first card's place decides what opens. From a pile, the foundations open only for a single
  // card, so a run of two gets piles alone. From the stock, piles, foundations and the stock
  // itself open. From a foundation, only the piles do.
  if (first->GetPot()) {
    SetEnabledPots(true);
    if (set.Cards().size() == 1) SetEnabledAcePots(true);
  } else if (first->GetExtraCards()) {
    SetEnabledPots(true);
    SetEnabledAcePots(true);
    SetEnabledExtra(true);
  } else if (AcePot* a = first->GetAcePot()) {
    SetEnabledPots(true);
    // Its own foundation can hold the selection (the origin) but is never navigated to.
    DealObjectNav::Of(*a).SetInteractable(false);
  }
}

// Puts the selection on the place the run came from. Since CurrentSelect is already set, a pile's
// or foundation's select hook also glides the run to its spot there, and a submit without moving
// on sends the run back.
void DealNavigation::ChooseRightPot(const DraggedCardsSet& set) {
  if (!_navigationEnabled) return;
  CardDisplay* first = set.First();
  if (!first) return;
  if (Pot* p = first->GetPot()) SetCurrentHighlight(&DealObjectNav::Of(*p));
  else if (AcePot* a = first->GetAcePot()) SetCurrentHighlight(&DealObjectNav::Of(*a));
  else if (ExtraCards* e = first->GetExtraCards()) SetCurrentHighlight(&DealObjectNav::Of(*e));
}

// ---------------------------------------------------------------- guards

bool DealNavigation::Live() const {
  // The LiveIn test silences a navigation whose deal is no longer the one being played in this
  // world.
  return initialized_ && _navigationEnabled && !paused_ && deal_ && Deal::LiveIn(world()) == deal_ && !deal_->IsDealing();
}

bool DealNavigation::CardRefuses(const CardDisplay* card) const {
  // A null card counts as refused, so callers can use the card without testing it again.
  return !card || !deal_ || deal_->DragCard || !deal_->AllowInput || !card->Interactive() || card->Hidden() ||
         card->Shaking() || card->Moving();
}

bool DealNavigation::Usable(const DealObjectNav* handle) const {
  return handle && handle->Kind() == DealObjectNav::OwnerKind::Card && handle->Card() &&
         handle->Card()->Interactive() && handle->IsEnabled();
}

// ---------------------------------------------------------------- keyboard drag

void DealNavigation::BeginDragCardSet() {
  if (!Live() || IsKeyboardDragging() || returning_) return;
  CardDisplay* card = HighlightedCard();
  if (CardRefuses(card)) return;
  SaveCurrentHighlight();
  // IsKeyboardDragging tests this pointer. It must be set before ChooseRightPot selects the
  // origin, or that place's hook would not move the run.
  CurrentSelect = CurrentHighlighted;
  deal_->RegisterCurrentDragged(card->GetLowerCards(true), true);
  // The deal can refuse the run, which leaves DragCard empty; clearing CurrentSelect then undoes
  // the pick-up on this side.
  if (!deal_->DragCard) {
    CurrentSelect = nullptr;
    return;
  }
  SyncCardHandles();
  DraggedCardsSet& set = deal_->GetDraggedCardsSet();
  ActiveRightPots(set);
  ChooseRightPot(set);
  set.ScaleCards(kDragScale, deal_->Tweens());
  set.HighlightCards();
}

DealNavigation::Before DealNavigation::Snapshot(CardDisplay* card) const {
  Before b;
  b.card = card;
  if (!card) return b;
  b.pot = card->GetPot();
  b.fromExtra = card->GetExtraCards() != nullptr;
  b.fromAcePot = card->GetAcePot() != nullptr;
  if (b.pot) {
    // This is a copy, because the pile's own list changes with the move. The hidden flags match it
    // index by index.
    b.potCards = b.pot->Cards();
    for (CardDisplay* c : b.potCards) b.hidden.push_back(c->Hidden() ? 1 : 0);
  }
  return b;
}

// Picks the focus in this order: a card of the old pile that the move turned face up; after a move
// to a foundation, the old pile's last card; after a move from the stock, its current card;
// otherwise the moved card. Say a pile was hidden, hidden, open, open and the two open cards left:
// if index 1 is now face up and still in that pile, it takes the focus.
void DealNavigation::FocusAfterMove(const Before& b) {
  if (!b.card) return;
  CardDisplay* next = b.card;
  if (b.pot) {
    CardDisplay* uncovered = nullptr;
    for (std::size_t i = 0; i < b.potCards.size(); ++i)
      if (b.hidden[i] && !b.potCards[i]->Hidden() && b.potCards[i]->GetPot() == b.pot) uncovered = b.potCards[i];
    if (uncovered)
      next = uncovered;
    else if (b.card->GetAcePot() && b.pot->Last())
      next = b.pot->Last();
  } else if (b.fromExtra && deal_->GetExtraCards() && deal_->GetExtraCards()->CurrentCard()) {
    next = deal_->GetExtraCards()->CurrentCard();
  }
  SyncCardHandles();
  SetCurrentHighlight(HandleOf(next));
  // Otherwise the next FollowBoard would take the changes made by this move for new ones.
  RememberBoard();
}

// Ends only the navigation's side of the drag. The deal's DragCard and dragged set are untouched,
// so the caller can still drop the cards or send them back.
void DealNavigation::EndKeyboardDrag() {
  CurrentSelect = nullptr;
  DisablePotsNav();
}

void DealNavigation::TryConnectDragedCards() {
  if (!initialized_ || !_navigationEnabled || !IsKeyboardDragging()) return;
  DraggedCardsSet& set = deal_->GetDraggedCardsSet();
  // The deal may have ended the drag itself. Leaving before input is closed matters, as nothing
  // would open it again: OnCardBack and LateUpdate do so only while returning_ is set.
  if (!deal_->DragCard || set.Empty()) {
    EndKeyboardDrag();
    return;
  }
  engine::InputSystem::SetAllowInput(false);
  // Origin and target are read before EndKeyboardDrag, since disabling the places can change the
  // selection. The snapshot in turn must come before the drop alters the pile.
  DealObjectNav* origin = CurrentHighlighted;
  DealObjectNav* selected = SelectedHandle();
  EndKeyboardDrag();
  Before before = Snapshot(set.First());
  if (selected && selected != origin && selected->GetPot()) {
    deal_->TryConnectOnPot(*selected->GetPot());
  } else if (selected && selected != origin && selected->GetAcePot()) {
    deal_->TryConnectOnAcePot(*selected->GetAcePot());
  } else {
    deal_->BackDraggedSet(false);
  }
  // An empty DragCard means the drag was over within the call, so input can open at once.
  if (!deal_->DragCard) {
    engine::InputSystem::SetAllowInput(true);
    FocusAfterMove(before);
  } else {
    // Refused or sent back: input opens again when the first card is back.
    returning_ = true;
    pendingFocus_ = before.card;
  }
}

void DealNavigation::CancelDragCardSet() {
  if (!initialized_ || !_navigationEnabled || !IsKeyboardDragging()) return;
  engine::InputSystem::SetAllowInput(false);
  EndKeyboardDrag();
  CardDisplay* first = deal_->GetDraggedCardsSet().First();
  // OnCardBack passes over cards while returning_ is false, so the flag and the focus to restore
  // are set before the cards are sent off.
  returning_ = true;
  pendingFocus_ = first;
  deal_->BackDraggedSet(false);
}

void DealNavigation::OnCardBack(CardDisplay& card) {
  // Only the first card to arrive counts: it clears the flag, so the rest of its run is passed
  // over, as are cards coming back from a pointer drag.
  if (!returning_) return;
  returning_ = false;
  engine::InputSystem::SetAllowInput(true);
  if (!pendingFocus_) pendingFocus_ = &card;
}

void DealNavigation::AutoMoveCurrentHighlight() {
  if (!Live() || IsKeyboardDragging() || returning_) return;
  CardDisplay* card = HighlightedCard();
  if (CardRefuses(card)) return;
  // Taken before FindMove, which may change the pile it describes.
  Before before = Snapshot(card);
  deal_->SaveInteractiveCards();
  if (card->FindMove()) {
    FocusAfterMove(before);
  } else {
    deal_->CheckNoMovesCondition();
  }
}

void DealNavigation::AutoMoveCurrentSelect() {
  if (!Live() || !IsKeyboardDragging()) return;
  DraggedCardsSet& set = deal_->GetDraggedCardsSet();
  CardDisplay* card = set.First();
  // A card lifted from a foundation gets no automatic move, and its drag goes on.
  if (!card || !deal_->DragCard || card->GetAcePot()) return;
  AcePot* acePot = nullptr;
  Pot* pot = nullptr;
  const bool alone = set.Cards().size() == 1;
  Before before = Snapshot(card);
  // The tap's order: a foundation for a lone card first, then a pile; both through
  // the drop so the drag ends as a drop ends.
  if (alone && deal_->CanCardGoToAcePots(*card, acePot)) {
    EndKeyboardDrag();
    deal_->TryConnectOnAcePot(*acePot);
  } else if (deal_->CanCardGoToOtherPot(*card, pot)) {
    EndKeyboardDrag();
    deal_->TryConnectOnPot(*pot);
  } else {
    return;  // nothing to move to: the drag goes on
  }
  if (!deal_->DragCard) {
    engine::InputSystem::SetAllowInput(true);
    FocusAfterMove(before);
  } else {
    // Until the cards are back, returning_ holds off a new pick-up and an automatic move of the
    // focused card.
    returning_ = true;
    pendingFocus_ = card;
  }
}

bool DealNavigation::SelectedIsOnOrigin() const {
  DealObjectNav* selected = SelectedHandle();
  // A selection on neither a pile nor a foundation counts as the origin. This matches the drop,
  // which sends the run back in that case.
  if (!selected || (!selected->GetPot() && !selected->GetAcePot())) return true;
  return selected == CurrentHighlighted;
}

void DealNavigation::TurnStock() {
  if (!Live() || IsKeyboardDragging() || !deal_->GetExtraCards()) return;
  deal_->GetExtraCards()->TryShowCard();
}

void DealNavigation::OnHandleSubmit(DealObjectNav& handle) {
  if (!Live()) return;
  if (IsKeyboardDragging()) {
    // The handle is not passed on, because the drop takes its target from the event system's
    // selection.
    TryConnectDragedCards();
  } else if (handle.Kind() == DealObjectNav::OwnerKind::Card) {
    // BeginDragCardSet works on the highlighted card, so the submitted one has to be highlighted
    // first.
    if (&handle != CurrentHighlighted) SetCurrentHighlight(&handle);
    BeginDragCardSet();
  }
}

void DealNavigation::OnHandleCancel(DealObjectNav&) {
  if (IsKeyboardDragging()) CancelDragCardSet();
}

void DealNavigation::HandlePause() {
  // Pruning first keeps dead handles out of the saved list. Saving must come before disabling, or
  // the list would be empty at unpause.
  PruneDead();
  SaveCurrentHighlight();
  SetEnableLastHighlight(false);
  paused_ = true;
}

void DealNavigation::HandleUnpause() {
  PruneDead();
  // Cleared before SyncCardHandles, which disables each card while paused_ is set.
  paused_ = false;
  SetEnableLastHighlight(true);
  SyncCardHandles();
  SelectCurrentHighlight();
}

// ---------------------------------------------------------------- positions and glide

Vec2 DealNavigation::GetCardTransformPosition(const Pot& pot, int index) const {
  Vec2 base = pot.gameObject().WorldPosition();
  // Row 0 lies on the pile itself, and the others go down by the spacing for the pile's present
  // count. With a spacing of 30 and a world scale of 2, row 3 is 180 below the base.
  if (index <= 0) return base;
  float spacing = Pot::GetCardsSpacing(pot.Count()) * WorldScale(pot.gameObject());
  return {base.x, base.y - spacing * static_cast<float>(index)};
}

Vec2 DealNavigation::GetLastHidedTransformPosition(const Pot& pot) const {
  const auto& cards = pot.Cards();
  // While the carried card is still in the pile's list, its own row is the place to return to.
  // Otherwise the row after the leading hidden cards is used: three hidden cards give row 3.
  if (CurrentSelect && CurrentSelect->Card()) {
    auto it = std::find(cards.begin(), cards.end(), CurrentSelect->Card());
    if (it != cards.end()) return GetCardTransformPosition(pot, static_cast<int>(it - cards.begin()));
  }
  int hidden = 0;
  while (hidden < pot.Count() && cards[static_cast<std::size_t>(hidden)]->Hidden()) ++hidden;
  return GetCardTransformPosition(pot, hidden);
}

Vec2 DealNavigation::GetLastTransformPosition(const Pot& pot) const {
  // On the origin pile the run goes back to its own row; on another pile it takes the first free
  // one. With five cards there, rows 0 to 4 are taken and row 5 is returned.
  if (CurrentHighlighted && CurrentHighlighted->GetPot() == &pot) return GetLastHidedTransformPosition(pot);
  return GetCardTransformPosition(pot, pot.Count());
}

void DealNavigation::MoveDraggedSetTo(Vec2 point) {
  if (!deal_) return;
  engine::TweenManager& tweens = deal_->Tweens();
  const auto& cards = deal_->GetDraggedCardsSet().Cards();
  for (std::size_t i = 0; i < cards.size(); ++i) {
    CardDisplay* c = cards[i];
    engine::GameObject* go = &c->gameObject();
    // A new target can arrive while the last glide is still running; both would then write the
    // same position and rotation.
    tweens.KillTweens(c, TweenProperty::Position);
    tweens.KillTweens(c, TweenProperty::AnchoredPosition);
    tweens.KillTweens(c, TweenProperty::LocalRotation);
    // The offset is in the parent's units and is scaled to world units. With 50 per card and a
    // scale of 1, the third card ends 100 below the point and starts 0.04 seconds after the first.
    const float offset = kRunOffset * (go->Parent() ? WorldScale(*go->Parent()) : 1.0f) * static_cast<float>(i);
    const Vec2 target{point.x, point.y - offset};
    tweens.To<Vec2>([go] { return go->WorldPosition(); }, [go](Vec2 v) {
          go->SetWorldPosition(v);
          go->world().MarkDirty();
        }, target, kCardFlightSeconds)
        .SetEase(engine::Ease::OutQuad)
        .SetDelay(kGlideStagger * static_cast<float>(i))
        .SetTarget(c, TweenProperty::Position);
    // The tilt follows the sideways share of the way. A card 300 to the right of its target and
    // 400 below it is 500 away and tilts by 300 / 500 * 10 = 6 degrees; one moving straight down
    // does not tilt. The length test also keeps the division away from zero.
    const Vec2 away = go->WorldPosition() - target;
    const float len = away.Length();
    if (len > 0.1f) {
      auto& r = c->rect();
      tweens.To<float>([&r] { return r.localRotation; }, [&r](float v) { r.localRotation = v; },
                       away.x / len * kTiltAngle, kTiltHalf)
          .SetTarget(c, TweenProperty::LocalRotation)
          .OnComplete([&tweens, c, &r] {
            // Has the same target and property as the first half, so the kill at the top of the
            // loop stops it too.
            tweens.To<float>([&r] { return r.localRotation; }, [&r](float v) { r.localRotation = v; }, 0.0f, kTiltHalf)
                .SetTarget(c, TweenProperty::LocalRotation);
          });
    }
  }
}

// ---------------------------------------------------------------- per frame

void DealNavigation::SyncCardHandles() {
  if (!_navigationEnabled || !initialized_) return;
  for (DealObjectNav* h : _allCardsToSelect) {
    CardDisplay* c = h->Card();
    const bool want = !paused_ && c && c->Interactive() && c->gameObject().ActiveInHierarchy();
    // This runs every frame, so a handle is touched only when its state differs. Interactable is
    // compared as well because it can be changed on its own, as ActiveRightPots does for a
    // foundation.
    if (h->IsEnabled() != want || h->Interactable() != want) h->SetEnabled(want);
  }
}

void DealNavigation::RememberBoard() {
  // The flags match _allCardsToSelect by index, so a change to that list calls for a new
  // RememberBoard, as at the end of PruneDead.
  seenHidden_.assign(_allCardsToSelect.size(), 0);
  for (std::size_t i = 0; i < _allCardsToSelect.size(); ++i)
    if (CardDisplay* c = _allCardsToSelect[i]->Card()) seenHidden_[i] = c->Hidden() ? 1 : 0;
  seenCurrent_ = deal_ && deal_->GetExtraCards() ? deal_->GetExtraCards()->CurrentCard() : nullptr;
}

// Tries the card the deal names as first on the right, then the stock's current card, then the
// first usable one in the list. Null means no card can take the focus.
DealObjectNav* DealNavigation::FallbackFocus() const {
  if (CardDisplay* right = deal_->GetFirstOnRightInPots(); right && right->Interactive()) return HandleOf(right);
  if (ExtraCards* e = deal_->GetExtraCards(); e && e->CurrentCard() && e->CurrentCard()->Interactive())
    return HandleOf(e->CurrentCard());
  for (DealObjectNav* h : _allCardsToSelect)
    if (Usable(h)) return h;
  return nullptr;
}

void DealNavigation::FollowBoard() {
  DealObjectNav* next = nullptr;
  if (CardDisplay* pending = pendingFocus_.get()) {
    if (pending->Interactive()) next = HandleOf(pending);
  }
  // A pending focus is used once: if its card is not interactive now, it is forgotten and the
  // checks below decide.
  pendingFocus_ = {};
  // A card uncovered or turned since the board was last seen takes the focus.
  for (std::size_t i = 0; !next && i < _allCardsToSelect.size() && i < seenHidden_.size(); ++i) {
    CardDisplay* c = _allCardsToSelect[i]->Card();
    if (c && seenHidden_[i] && !c->Hidden() && c->GetPot() && c->Interactive()) next = _allCardsToSelect[i];
  }
  if (!next && deal_->GetExtraCards()) {
    CardDisplay* current = deal_->GetExtraCards()->CurrentCard();
    // seenCurrent_ is only compared by address, never followed, so it may outlive its card.
    if (current && current != seenCurrent_ && current->Interactive()) next = HandleOf(current);
  }
  if (!next && !Usable(CurrentHighlighted)) next = FallbackFocus();
  // Without a candidate, a focus that is still usable stays, and an unusable one is cleared.
  if (next && next != CurrentHighlighted) SetCurrentHighlight(next);
  else if (!next && CurrentHighlighted && !Usable(CurrentHighlighted)) SetCurrentHighlight(nullptr);
  RememberBoard();
}

void DealNavigation::PruneDead() {
  std::vector<DealObjectNav*> alive;
  alive.reserve(cardRefs_.size());
  for (auto& r : cardRefs_)
    if (DealObjectNav* h = r.get()) alive.push_back(h);
  // Equal sizes mean no card handle has gone, which is the usual case and ends the work here.
  if (alive.size() == cardRefs_.size()) return;
  auto isAlive = [&alive](const DealObjectNav* h) { return std::find(alive.begin(), alive.end(), h) != alive.end(); };
  auto isPlace = [this](const DealObjectNav* h) {
    return h == _extraPotToSelect || std::find(_allPotsToSelect.begin(), _allPotsToSelect.end(), h) != _allPotsToSelect.end() ||
           std::find(_allAcePotsToSelect.begin(), _allAcePotsToSelect.end(), h) != _allAcePotsToSelect.end();
  };
  std::erase_if(_lastActiveCardsToSelect, [&](DealObjectNav* h) { return !isAlive(h); });
  // These pointers may be dead, so they are compared and not followed. A pile, foundation or stock
  // handle is missing from the card list yet still valid as a focus, hence the isPlace test.
  if (CurrentHighlighted && !isAlive(CurrentHighlighted) && !isPlace(CurrentHighlighted)) CurrentHighlighted = nullptr;
  if (CurrentSelect && !isAlive(CurrentSelect) && !isPlace(CurrentSelect)) CurrentSelect = nullptr;
  _allCardsToSelect = alive;
  cardRefs_.assign(alive.begin(), alive.end());
  RememberBoard();
}

void DealNavigation::Update() {
  // Must come before anything that follows the raw handle pointers; LateUpdate starts the same
  // way.
  PruneDead();
  if (!Live()) return;
  if (engine::InputSystem::GetUIButtonDown("AutoMove")) {
    if (IsKeyboardDragging())
      AutoMoveCurrentSelect();
    else
      AutoMoveCurrentHighlight();
  }
  if (engine::InputSystem::GetUIButtonDown("NextCard")) TurnStock();
  // A pointer press lets the selection go; the next navigation input brings it back.
  if (_eventSystem && !_eventSystem->CurrentSelectedGameObject() && CurrentHighlighted &&
      engine::InputSystem::AllowInput()) {
    if (engine::InputActions* a = engine::InputSystem::Instance().Actions()) {
      if (a->ButtonDown("UISubmit") || !a->AxisPresses(0).empty() || std::fabs(a->Axis("UIHorizontal")) >= kAxisPress ||
          std::fabs(a->Axis("UIVertical")) >= kAxisPress)
        SelectCurrentHighlight();
    }
  }
}

void DealNavigation::LateUpdate() {
  PruneDead();
  if (!initialized_ || !_navigationEnabled) return;
  if (!deal_ || Deal::LiveIn(world()) != deal_ || deal_->IsDealing()) {
    // The deal ended or a new one is being dealt: nothing is reachable until it is laid out.
    for (DealObjectNav* h : _allCardsToSelect) h->SetEnabled(false);
    DisablePotsNav();
    CurrentSelect = nullptr;
    CurrentHighlighted = nullptr;
    pendingFocus_ = {};
    // With returning_ cleared, OnCardBack does nothing, so the input it was to open has to be
    // opened here.
    if (returning_) engine::InputSystem::SetAllowInput(true);
    returning_ = false;
    // Keeps this function idle until the next OnEndStart runs Init again.
    initialized_ = false;
    return;
  }
  SyncCardHandles();
  // A second way out of a return: if the deal lets go of the cards without OnCardBack hearing of
  // it, input would stay closed.
  if (returning_ && !deal_->DragCard) {
    returning_ = false;
    engine::InputSystem::SetAllowInput(true);
  }
  // If the deal ended the drag by itself, a CurrentSelect left set would block every new pick-up.
  if (IsKeyboardDragging() && !deal_->DragCard) EndKeyboardDrag();
  if (paused_) return;
  if (deal_->DragCard && !IsKeyboardDragging() && !returning_) {
    // A pointer drag takes the focus to the card it holds.
    CardDisplay* held = deal_->GetDraggedCardsSet().First();
    if (held && HighlightedCard() != held) SetCurrentHighlight(HandleOf(held));
  }
  // The board is compared only with nothing in hand. The remembered state stays as it was before a
  // pointer drag, so a card which that drag uncovers is noticed after the drop.
  if (!deal_->DragCard && deal_->AllowInput && !IsKeyboardDragging()) FollowBoard();
}

}  // namespace table
