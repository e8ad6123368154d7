/*
 * Places the cards of the seven piles and four foundations and gives each a faint marker and an
 * invisible drop area. The deal fills the card lists from its board model, then asks for slots, so
 * positions, spacing and the height of a pile's drop area all follow from the current count. A
 * pile fans its cards downwards, while a foundation stacks them on one spot. Build creates the
 * marker and receiver once; Init ties the object to a deal and an index and can be repeated for a
 * new deal.
 */
#include "table/Pot.h"

#include <algorithm>
#include <limits>

#include "engine/core/Assert.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "table/CardDisplay.h"
#include "table/Deal.h"
#include "table/TableLayout.h"

namespace table {

using engine::Vec2;

namespace {
// The marker is drawn at the pile's place; the drop area hangs below its top edge.
engine::Image* AddMarker(engine::GameObject& go, Vec2 size) {
  engine::GameObject* m = go.world().CreateObject("Marker", &go);
  m->rect().sizeDelta = size;
  auto& img = m->AddComponent<engine::Image>();
  img.color = engine::Color{1, 1, 1, 0.35f};
  // The marker is only a picture; hits are left to the receiver.
  img.raycastTarget = false;
  return &img;
}

PointerReceiver* AddReceiver(engine::GameObject& go, Vec2 size) {
  engine::GameObject* r = go.world().CreateObject("Receiver", &go);
  // With the pivot on the top edge, a change of height moves only the bottom edge, so the area
  // grows downwards with the fan.
  r->rect().pivot = {0.5f, 1};
  r->rect().anchoredPosition = {0, size.y / 2};
  r->rect().sizeDelta = size;
  // Fully transparent, but still the graphic that pointer hits need.
  r->AddComponent<engine::Image>().color = engine::Color::Clear();
  return &r->AddComponent<PointerReceiver>();
}
}  // namespace

// ---------------------------------------------------------------- Pot

void Pot::Build(float width) {
  if (_image) return;
  gameObject().rect().sizeDelta = {CardDisplay::kWidth, CardDisplay::kHeight};
  _image = AddMarker(gameObject(), {CardDisplay::kWidth, CardDisplay::kHeight});
  _pointerReceiver = AddReceiver(gameObject(), {width, kReceiverMinHeight});
  _pointerReceiver->SetOwner(this);
}

void Pot::Init(Deal* deal, int index) {
  KL_ASSERT(index >= 0 && index < rules::model::PotCount, "Pot::Init: a pile index outside 0..6");
  deal_ = deal;
  index_ = index;
  _cards.clear();
  MaxHidedCardsOnStart = 0;
  GetNotHidedCardOnStart = false;
  if (_pointerReceiver) _pointerReceiver->SetOwner(this);
  ResizeReceiver();
}

float Pot::GetCardsSpacing(int count) {
  // The fan height is shared among the count - 1 gaps. A single card has no gap, so infinity
  // stands in for a division by zero and is clamped to kRunOffset. An empty pile gets the tight
  // spacing.
  float s = count - 1 == 0 ? std::numeric_limits<float>::infinity() : kPileFanHeight / static_cast<float>(count - 1);
  if (count <= 0) s = kRunOffsetTight;
  return std::clamp(s, kRunOffsetTight, kRunOffset);
}

Vec2 Pot::GetCardPosition(int i) const {
  Vec2 p = rect().anchoredPosition;
  if (i == 0) return p;
  return {p.x, p.y - GetCardsSpacing(Count()) * static_cast<float>(i)};
}

float Pot::GetCardDepth(int i) const { return rect().localZ + static_cast<float>(i); }

// The slot just below the last card, using the spacing for the present count; adding a card may
// tighten the fan and shift it.
Vec2 Pot::GetLastPosition() const { return _cards.empty() ? rect().anchoredPosition : GetCardPosition(Count()); }

float Pot::ReceiverHeight(int count) {
  // For an empty pile the count - 1 term is negative, and the clamp brings the height back up to
  // the minimum.
  return std::clamp(kReceiverMinHeight + GetCardsSpacing(count) * static_cast<float>(count - 1), kReceiverMinHeight,
                    kReceiverMaxHeight);
}

void Pot::ResizeReceiver() {
  if (_pointerReceiver) _pointerReceiver->rect().sizeDelta.y = ReceiverHeight(Count());
}

bool Pot::HasAnyHidedCard() const {
  return std::any_of(_cards.begin(), _cards.end(), [](CardDisplay* c) { return c->Hidden() && !c->Interactive(); });
}

std::vector<CardDisplay*> Pot::GetLowerCards(const CardDisplay* card) const {
  auto it = std::find(_cards.begin(), _cards.end(), card);
  // The run starts with the card itself; a card not in this pile gives an empty list.
  return {it, _cards.end()};
}

std::vector<CardDisplay*> Pot::GetHigherCards(const CardDisplay* card) const {
  auto it = std::find(_cards.begin(), _cards.end(), card);
  // The card itself is left out. For a card not in this pile the search stops at the end, so the
  // whole pile comes back.
  return {_cards.begin(), it};
}

void Pot::SetHighlightAll(bool on) {
  for (CardDisplay* c : _cards) c->SetHighlightActive(on, true);
}

void Pot::UpdateCardsPositionsForce() {
  for (int i = 0; i < Count(); ++i) {
    _cards[static_cast<std::size_t>(i)]->StopMotions();
    _cards[static_cast<std::size_t>(i)]->SetPosition(GetCardPosition(i));
  }
  ResizeReceiver();
}

void Pot::SetTheme(std::shared_ptr<engine::Sprite> picture) {
  if (!_image) return;
  _image->SetSprite(std::move(picture));
  // Without a picture the faint outline colour from AddMarker stays.
  if (_image->sprite) _image->color = engine::Color::White();
}

// ---------------------------------------------------------------- AcePot

void AcePot::Build(Vec2 size) {
  if (_image) return;
  gameObject().rect().sizeDelta = {CardDisplay::kWidth, CardDisplay::kHeight};
  _image = AddMarker(gameObject(), {CardDisplay::kWidth, CardDisplay::kHeight});
  _pointerReceiver = AddReceiver(gameObject(), size);
  _pointerReceiver->SetOwner(this);
}

void AcePot::Init(Deal* deal, int index) {
  KL_ASSERT(index >= 0 && index < rules::model::AcePotCount, "AcePot::Init: a foundation index outside 0..3");
  deal_ = deal;
  index_ = index;
  _cards.clear();
  if (_pointerReceiver) _pointerReceiver->SetOwner(this);
}

bool AcePot::Prepared() const { return deal_ && index_ >= 0 && deal_->Board().AcePot(index_).Prepared; }

// Hearts is also the answer of an unbound foundation, so it proves nothing without Prepared.
rules::CardColor AcePot::Color() const { return deal_ && index_ >= 0 ? deal_->Board().AcePot(index_).Color : rules::CardColor::Hearts; }

bool AcePot::CanAdoptCard(const CardDisplay& card) const {
  return deal_ && index_ >= 0 && deal_->Board().CanAdoptCard(index_, card.Id());
}

bool AcePot::IsFull() const { return _cards.size() == 13; }

void AcePot::SetLastInteractable() {
  for (CardDisplay* c : _cards) c->SetInteractive(c == Last());
}

void AcePot::UpdateCardsPositionsForce() {
  for (CardDisplay* c : _cards) {
    c->StopMotions();
    c->SetPosition(Position());
  }
}

void AcePot::SetTheme(std::shared_ptr<engine::Sprite> picture) {
  if (!_image) return;
  _image->SetSprite(std::move(picture));
  if (_image->sprite) _image->color = engine::Color::White();
}

// ---------------------------------------------------------------- AcePotManager

AcePotManager::AcePotManager(Deal* deal, std::array<AcePot*, 4> acePots) : deal_(deal), acePots_(acePots) {
  // Each foundation's index is its place in the array, so At(a->Index()) gives back a. Empty
  // places are skipped.
  for (int i = 0; i < 4; ++i)
    if (acePots_[static_cast<std::size_t>(i)]) acePots_[static_cast<std::size_t>(i)]->Init(deal, i);
}

AcePot* AcePotManager::GetAcePot(rules::CardColor color) const {
  if (!deal_) return nullptr;
  // A negative index means the board has no foundation for that colour.
  int i = deal_->Board().GetAcePot(color);
  return i < 0 ? nullptr : At(i);
}

AcePot* AcePotManager::At(int index) const {
  KL_ASSERT(index >= 0 && static_cast<std::size_t>(index) < acePots_.size(), "AcePotManager::At: a foundation index outside 0..3");
  return index >= 0 && static_cast<std::size_t>(index) < acePots_.size() ? acePots_[static_cast<std::size_t>(index)] : nullptr;
}

bool AcePotManager::AreAllPotsFull() const {
  // A missing foundation counts as not full.
  return std::all_of(acePots_.begin(), acePots_.end(), [](AcePot* a) { return a && a->IsFull(); });
}

}  // namespace table
