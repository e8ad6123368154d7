/*
 * Shows the stock and the waste of a deal and passes taps on the stock to it. The card lists are
 * only a mirror: a tap goes to Deal::ShowFromStock, the board model changes, and the deal then
 * hands the new lists back through SetCards. The marker depends on those lists, so each method
 * that replaces or empties them ends by refreshing it. Build has to run before a marker can be
 * seen.
 */
#include "table/ExtraCards.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "table/CardDisplay.h"
#include "table/Deal.h"

namespace table {

using engine::Vec2;

void ExtraCards::Build(Vec2 cardSize) {
  if (_image) return;
  gameObject().rect().sizeDelta = cardSize;
  // The object's own image is the click area and the stock marker at once.
  _image = &gameObject().AddComponent<engine::Image>();
  _image->color = engine::Color{1, 1, 1, 0.35f};
}

void ExtraCards::SetPositions(Vec2 singleFirst, std::array<Vec2, 3> triple) {
  _singleFirstPosition = singleFirst;
  _triplePositions = triple;
}

void ExtraCards::Init(Deal* deal, rules::DrawMode mode) {
  deal_ = deal;
  _mode = mode;
  _cards.clear();
  _tempCards.clear();
  _currentCard = nullptr;
  RefreshMarker();
}

void ExtraCards::TryShowCard() {
  if (!deal_ || !deal_->AllowInput || deal_->DragCard) return;
  deal_->ShowFromStock();
}

bool ExtraCards::TempContains(const CardDisplay* card) const {
  return std::find(_tempCards.begin(), _tempCards.end(), card) != _tempCards.end();
}

bool ExtraCards::CardsContains(const CardDisplay* card) const {
  return std::find(_cards.begin(), _cards.end(), card) != _cards.end();
}

Vec2 ExtraCards::WastePosition(int wasteIndex, int wasteCount) const {
  if (_mode == rules::DrawMode::Single) return _singleFirstPosition;
  // With 5 waste cards, index 5 is the current card at place 0, index 4 lies at place 1, and
  // indexes 0 to 3 share place 2.
  if (wasteIndex == wasteCount) return _triplePositions[0];      // the current card
  if (wasteIndex == wasteCount - 1) return _triplePositions[1];  // right under it
  return _triplePositions[2];
}

void ExtraCards::SetCards(std::vector<CardDisplay*> stock, std::vector<CardDisplay*> waste, CardDisplay* current) {
  _cards = std::move(stock);
  _tempCards = std::move(waste);
  _currentCard = current;
  RefreshMarker();
}

void ExtraCards::UpdateCardsPositionsForce() {
  const int n = static_cast<int>(_tempCards.size());
  for (CardDisplay* c : _cards) {
    // A flight still running would carry the card away again from the place set next.
    c->StopMotions();
    c->SetPosition(StockPosition());
  }
  for (int i = 0; i < n; ++i) {
    _tempCards[static_cast<std::size_t>(i)]->StopMotions();
    _tempCards[static_cast<std::size_t>(i)]->SetPosition(WastePosition(i, n));
  }
  if (_currentCard) {
    _currentCard->StopMotions();
    _currentCard->SetPosition(FirstPosition());
  }
}

void ExtraCards::SetTheme(std::shared_ptr<engine::Sprite> picture) {
  recycleMarker_ = std::move(picture);
  RefreshMarker();
}

void ExtraCards::SetEmptyTheme(std::shared_ptr<engine::Sprite> picture) {
  emptyMarker_ = std::move(picture);
  RefreshMarker();
}

void ExtraCards::RefreshMarker() {
  if (!_image) return;
  const auto& picture = ShowsRecycle() ? recycleMarker_ : emptyMarker_;
  // Only a picture that is already showing allows the early exit. Without one the outline's
  // strength still depends on ShowsRecycle, so the colour must be set again.
  if (_image->sprite == picture && _image->sprite) return;
  _image->SetSprite(picture);
  // Without a picture the click area stays a faint card outline.
  _image->color = picture ? engine::Color::White() : engine::Color{1, 1, 1, ShowsRecycle() ? 0.35f : 0.15f};
  world().MarkDirty();
}

void ExtraCards::Clear() {
  _cards.clear();
  _tempCards.clear();
  _currentCard = nullptr;
  OnChangeCard.Clear();
  RefreshMarker();
}

}  // namespace table
