/*
 * Builds the board behind the gameplay HUD and readies it for each new deal. Attach puts one view
 * on the HUD's object, and Build makes the board and hooks it to side changes and canvas resizes.
 * Init then resets the HUD, themes and empties the piles, sets the side and makes fresh cards. The
 * board's layout drives the tool buttons, so PlaceTools runs after the layout has been applied.
 * The current side lives in rightSide_, which the side switch reads back through a callback.
 */
#include "flow/screens/SingleplayerGameplayViewController.h"

#include "economy/packs/Pack.h"
#include "flow/screens/TwoSidedObject.h"
#include "table/TableLayout.h"

namespace flow {

SingleplayerGameplayView& SingleplayerGameplayView::Attach(SingleplayerGameplayViewController& hud, bool rightSide) {
  // A second call returns the view already there and ignores rightSide; PrepareForSide changes the
  // side later.
  if (auto* existing = hud.gameObject().GetComponent<SingleplayerGameplayView>()) return *existing;
  auto& view = hud.gameObject().AddComponent<SingleplayerGameplayView>();
  // Build reads the board layer through hud_, so the pointer is set first.
  view.hud_ = &hud;
  view.Build(rightSide);
  return view;
}

void SingleplayerGameplayView::Build(bool rightSide) {
  rightSide_ = rightSide;
  engine::World& w = gameObject().world();
  board_ = table::BoardView::Build(w, &hud_->BoardLayer(), rightSide, nullptr);
  // Each deal is created by the gameplay state; the board's own is not used.
  if (board_.deal) w.DestroyImmediate(&board_.deal->gameObject());
  board_.deal = nullptr;
  hintHandler_ = &table::HintHandler::Create(*board_.root, table::kHintGhosts,
                                             {table::CardDisplay::kWidth, table::CardDisplay::kHeight});
  SingleplayerGameplayView* self = this;
  BoardSideSwitch::Attach(*board_.root, [self] { return self->rightSide_; },
                          [self](bool right) { self->board_.ApplyLayout(right); });
  PlaceTools();
  // A window made taller or wider re-fits the board and its tools at once.
  resized_ = w.OnCanvasResized.Subscribe([self](engine::Vec2) {
    self->board_.ApplyLayout(self->rightSide_);
    // ApplyLayout comes first because PlaceTools reads the tool positions from board_.layout.
    self->PlaceTools();
  });
}

// The tools follow the board: next to the foundations, whatever the screen's shape.
void SingleplayerGameplayView::PlaceTools() { hud_->PlaceTools(board_.layout.tools, board_.layout.toolsInRow); }

void SingleplayerGameplayView::ApplyTheme(const economy::Pack* themePack) {
  // Starts from the default art; a pack replaces just the pictures it has, so a partial pack still
  // gives a full table.
  std::shared_ptr<engine::Sprite> table = art_.background, potMarker = art_.potMarker, aceMarker = art_.acePotMarker,
                                  stockMarker = art_.stockMarker;
  if (themePack) {
    if (auto s = themePack->GetBackground()) table = s;
    if (auto s = themePack->GetFrame()) potMarker = s;
    if (auto s = themePack->GetAce()) aceMarker = s;
    if (auto s = themePack->GetExtra()) stockMarker = s;
  }
  if (board_.background && table) board_.background->SetSprite(table);
  for (table::Pot* p : board_.pots) p->SetTheme(potMarker);
  for (table::AcePot* a : board_.acePots) a->SetTheme(aceMarker);
  board_.extra->SetTheme(stockMarker);
  board_.extra->SetEmptyTheme(potMarker);
}

void SingleplayerGameplayView::Init(int cardsCount, int /*specialCardsCount*/, bool rightSide,
                                    const economy::Pack* themePack) {
  hud_->ResetHud();
  ApplyTheme(themePack);
  // The piles are emptied while the old cards still exist, since CreateCards destroys them.
  for (table::Pot* p : board_.pots) p->Clear();
  for (table::AcePot* a : board_.acePots) a->Clear();
  board_.extra->Clear();
  PrepareForSide(rightSide);
  if (hintHandler_) hintHandler_->DisableCards();
  // CreateCards destroys the previous deal's cards first.
  board_.CreateCards(cardsCount < 0 ? 0 : cardsCount);
}

void SingleplayerGameplayView::SetUndoButton(bool canUndo, int leftUndo) {
  if (hud_->undoButton) hud_->undoButton->SetEnable(canUndo, leftUndo);
}

void SingleplayerGameplayView::SetHintButton(bool canHint, int leftHint) {
  if (hud_->hintButton) hud_->hintButton->SetEnable(canHint, leftHint);
}

void SingleplayerGameplayView::PrepareForSide(bool rightSide) {
  // Stored before the HUD call, because the board's side switch asks for rightSide_ while the HUD
  // re-lays its parts.
  rightSide_ = rightSide;
  // The HUD places every two-sided part first, then lets each (the board too) re-lay.
  hud_->PrepareForSide(rightSide);
  PlaceTools();
}

table::DealSetup SingleplayerGameplayView::MakeSetup(rules::DrawMode mode) const {
  // Passes the address of art_, so the view has to outlive whatever keeps that pointer.
  table::DealSetup s = board_.MakeSetup(mode, &art_);
  s.infoParent = board_.infoParent;
  return s;
}

}  // namespace flow
