#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "rules/CardData.h"

namespace engine {
class Image;
}

namespace table {

class CardDisplay;
class Deal;
class Pot;
class AcePot;

// The drop area of a pile or a foundation, found under the pointer at a drop.
class PointerReceiver : public engine::Component {
 public:
  Pot* GetPot() const { return pot_; }
  AcePot* GetAcePot() const { return acePot_; }
  void SetOwner(Pot* pot) {
    pot_ = pot;
    acePot_ = nullptr;
  }
  void SetOwner(AcePot* acePot) {
    acePot_ = acePot;
    pot_ = nullptr;
  }
  engine::RectTransform& Rect() const { return rect(); }

 private:
  Pot* pot_ = nullptr;
  AcePot* acePot_ = nullptr;
};

// A tableau pile on screen: its slot layout, its drop area and its marker. The cards
// it holds mirror the deal's board model.
class Pot : public engine::Component {
 public:
  // The drop area's height, canvas units.
  static constexpr float kReceiverMinHeight = 181;
  static constexpr float kReceiverMaxHeight = 700;

  int MaxHidedCardsOnStart = 0;
  bool GetNotHidedCardOnStart = false;

  // Builds the marker and the drop area; call once after AddComponent.
  void Build(float width);
  void Init(Deal* deal, int index);
  int Index() const { return index_; }

  // clamp(kPileFanHeight / (count - 1), kRunOffsetTight, kRunOffset), canvas units:
  // 50 up to 11 cards, 25 from 21.
  static float GetCardsSpacing(int count);
  // Slot i for the pile's current count; z grows by one per card.
  engine::Vec2 GetCardPosition(int i) const;
  float GetCardDepth(int i) const;
  engine::Vec2 GetLastPosition() const;
  static float ReceiverHeight(int count);
  void ResizeReceiver();

  const std::vector<CardDisplay*>& Cards() const { return _cards; }
  int Count() const { return static_cast<int>(_cards.size()); }
  CardDisplay* First() const { return _cards.empty() ? nullptr : _cards.front(); }
  CardDisplay* Last() const { return _cards.empty() ? nullptr : _cards.back(); }
  bool CanGetHidedCard() const { return Count() < MaxHidedCardsOnStart; }
  bool HasAnyHidedCard() const;
  std::vector<CardDisplay*> GetLowerCards(const CardDisplay* card) const;
  std::vector<CardDisplay*> GetHigherCards(const CardDisplay* card) const;
  void SetHighlightAll(bool on);

  void UpdateCardsPositionsForce();
  void SetTheme(std::shared_ptr<engine::Sprite> picture);
  void Clear() { _cards.clear(); }

  PointerReceiver* Receiver() const { return _pointerReceiver; }
  engine::Image* Marker() const { return _image; }

  // The deal keeps the list in step with the model.
  void SetCards(std::vector<CardDisplay*> cards) { _cards = std::move(cards); }

 private:
  Deal* deal_ = nullptr;
  int index_ = -1;
  engine::Image* _image = nullptr;
  PointerReceiver* _pointerReceiver = nullptr;
  std::vector<CardDisplay*> _cards;
};

// A foundation on screen: its position, drop area and marker; suit and cards mirror
// the model.
class AcePot : public engine::Component {
 public:
  void Build(engine::Vec2 size);
  void Init(Deal* deal, int index);
  int Index() const { return index_; }

  bool Prepared() const;
  rules::CardColor Color() const;
  bool CanAdoptCard(const CardDisplay& card) const;
  bool IsFull() const;
  // Exactly the top card is interactive; the deal calls it after every change.
  void SetLastInteractable();
  void UpdateCardsPositionsForce();
  void SetTheme(std::shared_ptr<engine::Sprite> picture);
  void Clear() { _cards.clear(); }

  const std::vector<CardDisplay*>& Cards() const { return _cards; }
  CardDisplay* Last() const { return _cards.empty() ? nullptr : _cards.back(); }
  engine::Vec2 Position() const { return rect().anchoredPosition; }
  PointerReceiver* Receiver() const { return _pointerReceiver; }
  engine::Image* Marker() const { return _image; }
  void SetCards(std::vector<CardDisplay*> cards) { _cards = std::move(cards); }

 private:
  Deal* deal_ = nullptr;
  int index_ = -1;
  engine::Image* _image = nullptr;
  PointerReceiver* _pointerReceiver = nullptr;
  std::vector<CardDisplay*> _cards;
};

// The four foundations in screen order.
class AcePotManager {
 public:
  AcePotManager() = default;
  AcePotManager(Deal* deal, std::array<AcePot*, 4> acePots);
  const std::array<AcePot*, 4>& AcePots() const { return acePots_; }
  // The foundation prepared with the suit, else the first empty one, else null.
  AcePot* GetAcePot(rules::CardColor color) const;
  // The foundation at a screen index, 0 to 3.
  AcePot* At(int index) const;
  bool AreAllPotsFull() const;

 private:
  Deal* deal_ = nullptr;
  std::array<AcePot*, 4> acePots_{};
};

}  // namespace table
