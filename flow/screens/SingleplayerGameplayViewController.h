#pragma once
// The gameplay screen of a deal: the HUD controller (clock, score, moves, the undo,
// hint, finish and pause buttons) with the board laid out behind its bars. The HUD class
// is declared in GameplayHud.h; this composes it with the board's scene objects and adds
// what a new deal needs: the theme, fresh card objects and the side.
//
//   auto& view = flow::SingleplayerGameplayView::Attach(*screens.hud);
//   view.Init(52 + specials, 0, dealSettings.RightSide(), backgroundPack);
//   deal.Init(view.MakeSetup(drawMode));
#include <array>
#include <vector>

#include "engine/scene/World.h"
#include "flow/screens/GameplayHud.h"
#include "table/BoardView.h"
#include "table/CardArt.h"
#include "table/effects/Hint.h"

namespace economy {
class Pack;
}

namespace flow {

class SingleplayerGameplayView : public engine::Component {
 public:
  // The view on the HUD's object, building the board in its board layer on first use.
  static SingleplayerGameplayView& Attach(SingleplayerGameplayViewController& hud, bool rightSide = true);

  // A new deal: HUD reset, theme applied, old cards destroyed and piles cleared, the side
  // set, any hint hidden, and cardsCount fresh cards at the stock (the second count is
  // not used).
  void Init(int cardsCount, int specialCardsCount, bool rightSide, const economy::Pack* themePack);
  void SetCardArt(table::CardArt art) { art_ = std::move(art); }
  const table::CardArt& Art() const { return art_; }

  void SetMoves(int c) { hud_->SetMoves(c); }
  void SetScore(int c) { hud_->SetScore(c); }
  void AnimScore(int c) { hud_->AnimScore(c); }
  void SetTime(int seconds) { hud_->SetTime(seconds); }
  void SetUndoButton(bool canUndo, int leftUndo);
  void SetHintButton(bool canHint, int leftHint);
  void SetAutosolveButtonEnable(bool v) { hud_->SetAutosolveButtonEnable(v); }
  void PrepareForSide(bool rightSide);
  void InvokeHide(float delay) { hud_->InvokeHide(delay); }
  bool RightSide() const { return rightSide_; }

  // The deal the board shows (the board re-places its cards on a side change).
  void BindDeal(table::Deal* deal) { board_.deal = deal; }
  table::DealSetup MakeSetup(rules::DrawMode mode) const;

  SingleplayerGameplayViewController& Hud() const { return *hud_; }
  table::BoardView& Board() { return board_; }
  const std::vector<table::CardDisplay*>& CardDisplays() const { return board_.cards; }
  const std::array<table::Pot*, 7>& Pots() const { return board_.pots; }
  const std::array<table::AcePot*, 4>& AcePots() const { return board_.acePots; }
  table::ExtraCards* ExtraCards() const { return board_.extra; }
  table::HintHandler* HintHandler() const { return hintHandler_; }
  engine::GameObject* InfoParent() const { return board_.infoParent; }
  engine::Vec2 SpecialCardsContainer() const { return board_.layout.specials; }

 private:
  void Build(bool rightSide);
  void PlaceTools();
  void ApplyTheme(const economy::Pack* themePack);

  SingleplayerGameplayViewController* hud_ = nullptr;
  table::BoardView board_;
  table::CardArt art_;
  table::HintHandler* hintHandler_ = nullptr;
  bool rightSide_ = true;
  engine::Subscription resized_;
};

}  // namespace flow
