#pragma once
#include <cstdint>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace table {

class CardDisplay;
class Pot;
class AcePot;
class ExtraCards;

// The selectable handle of a card, pile, foundation or the stock for keyboard and
// gamepad play. It lives on a child object of its owner ("Nav"), so pointer presses on
// the owner never reach it and its rectangle can be the part of the owner that shows
// (a card's top strip in a fanned column), which is what spatial navigation measures.
class DealObjectNav : public engine::Selectable, public engine::ISubmitHandler, public engine::ICancelHandler {
 public:
  enum class OwnerKind { None, Card, Pot, AcePot, Extra };
  static constexpr const char* kObjectName = "Nav";
  // A card's handle covers the strip a fanned column leaves visible.
  static constexpr float kCardStrip = 40;  // canvas units

  engine::EventSystem* EventSystem = nullptr;
  // Raised when the selection enters or leaves the handle.
  engine::Event<> OnSelectEvent, OnDeselectEvent;
  // Submit and cancel while the handle is selected; the board navigation answers them.
  engine::Event<DealObjectNav&> OnSubmitEvent, OnCancelEvent;

  // Finds or creates the handle of an owner. A new handle starts disabled.
  static DealObjectNav& Of(CardDisplay& card);
  static DealObjectNav& Of(Pot& pot);
  static DealObjectNav& Of(AcePot& acePot);
  static DealObjectNav& Of(ExtraCards& extra);
  static DealObjectNav* Find(const engine::GameObject* owner);

  void Init() {}
  // Enabled (takes part in navigation) and interactable together.
  void SetEnabled(bool v);
  // Enabled, with interactable as given (reachable only by selecting it directly).
  void SetInteractable(bool v);
  bool IsEnabled() const { return Enabled(); }

  OwnerKind Kind() const { return kind_; }
  CardDisplay* Card() const { return card_; }
  Pot* GetPot() const { return pot_; }
  AcePot* GetAcePot() const { return acePot_; }
  ExtraCards* GetExtraCards() const { return extra_; }

  // How many select/deselect notifications the handle has raised.
  std::uint64_t SelectCount() const { return selects_; }
  std::uint64_t DeselectCount() const { return deselects_; }
  void RaiseSelect();
  void RaiseDeselect();

  void OnSelect(engine::BaseEventData& e) override;
  void OnDeselect(engine::BaseEventData& e) override;
  void OnSubmit(engine::BaseEventData& e) override;
  void OnCancel(engine::BaseEventData& e) override;

 private:
  static DealObjectNav& Make(engine::GameObject& owner, engine::Vec2 size, engine::Vec2 at);
  OwnerKind kind_ = OwnerKind::None;
  CardDisplay* card_ = nullptr;
  Pot* pot_ = nullptr;
  AcePot* acePot_ = nullptr;
  ExtraCards* extra_ = nullptr;
  std::uint64_t selects_ = 0, deselects_ = 0;
};

}  // namespace table
