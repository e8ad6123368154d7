#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "rules/CardData.h"

namespace engine {
class Image;
}

namespace table {

class CardDisplay;
class Deal;

// The stock and the waste on screen: the stock position, the waste positions of both
// modes, the stock's click area and marker. The lists mirror the deal's board model.
class ExtraCards : public engine::Component, public engine::IPointerClickHandler {
 public:
  // Raised after every turn that showed at least one card.
  engine::Event<> OnChangeCard;

  void Build(engine::Vec2 cardSize);
  // Positions, relative to the board layer: the stock is this object's own position.
  void SetPositions(engine::Vec2 singleFirst, std::array<engine::Vec2, 3> triple);
  void Init(Deal* deal, rules::DrawMode mode);
  rules::DrawMode Mode() const { return _mode; }

  // The stock tap; ignored while the board's input is closed or a drag is on.
  void TryShowCard();
  void OnPointerClick(engine::PointerEventData& e) override { TryShowCard(); }

  bool CanShowCard() const { return !_cards.empty(); }
  bool HasAny() const { return !_cards.empty() || !_tempCards.empty() || _currentCard; }
  CardDisplay* CurrentCard() const { return _currentCard; }
  const std::vector<CardDisplay*>& Cards() const { return _cards; }
  const std::vector<CardDisplay*>& TempCards() const { return _tempCards; }
  bool TempContains(const CardDisplay* card) const;
  bool CardsContains(const CardDisplay* card) const;

  engine::Vec2 StockPosition() const { return rect().anchoredPosition; }
  engine::Vec2 FirstPosition() const { return _mode == rules::DrawMode::Triple ? _triplePositions[0] : _singleFirstPosition; }
  engine::Vec2 LastPosition() const { return _triplePositions[2]; }
  const std::array<engine::Vec2, 3>& TriplePositions() const { return _triplePositions; }
  // Where a stock-area card lies at rest: index in the stock (top 0), in the waste
  // (oldest 0), or the current card.
  engine::Vec2 WastePosition(int wasteIndex, int wasteCount) const;

  void UpdateCardsPositionsForce();
  // The stock marker (the recycle arrow), seen while the stock is empty and the waste
  // holds cards to turn back; with nothing left to recycle the empty-pile look shows.
  void SetTheme(std::shared_ptr<engine::Sprite> picture);
  void SetEmptyTheme(std::shared_ptr<engine::Sprite> picture);
  void Clear();
  engine::Image* Marker() const { return _image; }
  // The waste can be turned back into the stock: the marker shows the recycle arrow.
  bool ShowsRecycle() const { return _cards.empty() && (!_tempCards.empty() || _currentCard); }

  void SetCards(std::vector<CardDisplay*> stock, std::vector<CardDisplay*> waste, CardDisplay* current);

 private:
  void RefreshMarker();

  Deal* deal_ = nullptr;
  std::shared_ptr<engine::Sprite> recycleMarker_, emptyMarker_;
  rules::DrawMode _mode = rules::DrawMode::Single;
  engine::Image* _image = nullptr;
  std::vector<CardDisplay*> _cards, _tempCards;
  CardDisplay* _currentCard = nullptr;
  engine::Vec2 _singleFirstPosition{};
  std::array<engine::Vec2, 3> _triplePositions{};
};

}  // namespace table
