/*
 * Puts a navigation handle on a child object of a card, pot, ace pot or extra cards, and turns the
 * UI system's select, submit and cancel calls into events. Each Of overload asks Find for an
 * existing handle and calls Make only on a miss, then records the owner's kind and the one
 * matching pointer, so repeated calls return the same handle. Submit and cancel pass the handle
 * itself, which lets a listener read the owner from it.
 */
#include "table/navigation/DealObjectNav.h"

#include "engine/scene/World.h"
#include "table/CardDisplay.h"
#include "table/ExtraCards.h"
#include "table/Pot.h"

namespace table {

using engine::Vec2;

DealObjectNav* DealObjectNav::Find(const engine::GameObject* owner) {
  if (!owner) return nullptr;
  for (int i = 0; i < owner->ChildCount(); ++i) {
    engine::GameObject* child = owner->Child(i);
    // A destroyed child is passed over, so Of builds a new handle instead of returning one that is
    // going away.
    if (child && !child->IsDestroyed() && child->Name() == kObjectName)
      if (auto* nav = child->GetComponent<DealObjectNav>()) return nav;
  }
  return nullptr;
}

DealObjectNav& DealObjectNav::Make(engine::GameObject& owner, Vec2 size, Vec2 at) {
  engine::GameObject* o = owner.world().CreateObject(kObjectName, &owner);
  o->rect().sizeDelta = size;
  o->rect().anchoredPosition = at;
  auto& nav = o->AddComponent<DealObjectNav>();
  nav.navigation.mode = engine::Navigation::Mode::Automatic;
  nav.SetEnabled(false);
  return nav;
}

DealObjectNav& DealObjectNav::Of(CardDisplay& card) {
  if (DealObjectNav* nav = Find(&card.gameObject())) return *nav;
  // The strip lies flush with the card's top edge: for a height of 200, its centre would go to 100
  // - 20 = 80 and it would span 60 to 100.
  DealObjectNav& nav = Make(card.gameObject(), {CardDisplay::kWidth, kCardStrip},
                            {0, CardDisplay::kHeight / 2 - kCardStrip / 2});
  nav.kind_ = OwnerKind::Card;
  nav.card_ = &card;
  return nav;
}

DealObjectNav& DealObjectNav::Of(Pot& pot) {
  if (DealObjectNav* nav = Find(&pot.gameObject())) return *nav;
  DealObjectNav& nav = Make(pot.gameObject(), {CardDisplay::kWidth, CardDisplay::kHeight}, {0, 0});
  nav.kind_ = OwnerKind::Pot;
  nav.pot_ = &pot;
  return nav;
}

DealObjectNav& DealObjectNav::Of(AcePot& acePot) {
  if (DealObjectNav* nav = Find(&acePot.gameObject())) return *nav;
  DealObjectNav& nav = Make(acePot.gameObject(), {CardDisplay::kWidth, CardDisplay::kHeight}, {0, 0});
  nav.kind_ = OwnerKind::AcePot;
  nav.acePot_ = &acePot;
  return nav;
}

DealObjectNav& DealObjectNav::Of(ExtraCards& extra) {
  if (DealObjectNav* nav = Find(&extra.gameObject())) return *nav;
  DealObjectNav& nav = Make(extra.gameObject(), {CardDisplay::kWidth, CardDisplay::kHeight}, {0, 0});
  nav.kind_ = OwnerKind::Extra;
  nav.extra_ = &extra;
  return nav;
}

void DealObjectNav::SetEnabled(bool v) {
  // Interactable first: a handle that loses the selection still hears its deselect.
  Selectable::SetInteractable(v);
  Component::SetEnabled(v);
}

void DealObjectNav::SetInteractable(bool v) {
  // The base call leaves interactable alone; this class's own SetEnabled(true) would switch it on
  // briefly even when v is false.
  Component::SetEnabled(true);
  Selectable::SetInteractable(v);
}

void DealObjectNav::RaiseSelect() {
  // Counted before the event, so a listener that reads SelectCount finds this selection included.
  ++selects_;
  OnSelectEvent.Invoke();
}

void DealObjectNav::RaiseDeselect() {
  ++deselects_;
  OnDeselectEvent.Invoke();
}

void DealObjectNav::OnSelect(engine::BaseEventData& e) {
  Selectable::OnSelect(e);
  RaiseSelect();
}

void DealObjectNav::OnDeselect(engine::BaseEventData& e) {
  Selectable::OnDeselect(e);
  RaiseDeselect();
}

void DealObjectNav::OnSubmit(engine::BaseEventData& e) {
  e.Use();
  OnSubmitEvent.Invoke(*this);
}

void DealObjectNav::OnCancel(engine::BaseEventData& e) {
  e.Use();
  OnCancelEvent.Invoke(*this);
}

}  // namespace table
