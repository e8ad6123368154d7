/*
 * Audits a board through its public queries and describes the first contradiction in words. One
 * pass over the piles, foundations, stock, waste, current card and found cards counts each id in
 * seen and marks the cards that should be interactive. A last pass over all ids then finds cards
 * in no list and compares interactivity, so it depends on every list having been walked first.
 */
#include "rules/model/Invariants.h"

#include <vector>

#include "rules/GameLogic.h"

namespace rules::model {

namespace {
std::string Name(const Board& b, CardId id) {
  return "card " + std::to_string(id) + " (" + (b.Data(id).IsSpecial() ? std::string("special") : b.Data(id).ToString()) + ")";
}
}  // namespace

std::string CheckInvariants(const Board& b) {
  const int n = b.CardCount();
  std::vector<int> seen(static_cast<std::size_t>(n), 0);
  std::vector<char> expectInteractive(static_cast<std::size_t>(n), 0);

  // The id is validated first because both the counter and Name index by it. The count catches a
  // card listed twice, even within one list.
  auto visit = [&](CardId id, Place expected) -> std::string {
    if (!b.IsValid(id)) return "invalid card id " + std::to_string(id);
    if (++seen[static_cast<std::size_t>(id)] > 1) return Name(b, id) + " lies in two places";
    if (!(b.PlaceOf(id) == expected)) return Name(b, id) + " has a stale place";
    return {};
  };

  for (int p = 0; p < PotCount; ++p) {
    const auto& pile = b.PotCards(p);
    bool faceUpSeen = false;
    for (std::size_t i = 0; i < pile.size(); ++i) {
      CardId id = pile[i];
      if (auto e = visit(id, {Area::Pot, p}); !e.empty()) return e;
      if (b.IsHidden(id)) {
        if (faceUpSeen) return Name(b, id) + " is face down above a face-up card in pile " + std::to_string(p);
        continue;
      }
      if (b.Data(id).IsSpecial()) return Name(b, id) + " is face up in pile " + std::to_string(p);
      // The first face-up card is not compared with the hidden one under it. Once faceUpSeen is
      // set, an earlier card exists, so i - 1 is valid.
      if (faceUpSeen && !GameLogic::CanCardsConnect(b.Data(id), b.Data(pile[i - 1]))) {
        return Name(b, id) + " breaks the run of pile " + std::to_string(p);
      }
      faceUpSeen = true;
      // Every card of the face-up run can be picked up, not just the top one.
      expectInteractive[static_cast<std::size_t>(id)] = 1;
    }
    // Checked only after the deal, since a pile may end face down while cards are still being
    // dealt.
    if (!pile.empty() && b.IsDealt() && b.IsHidden(pile.back())) {
      return "pile " + std::to_string(p) + " has a face-down top card";
    }
  }
  for (int a = 0; a < AcePotCount; ++a) {
    const Foundation& f = b.AcePot(a);
    // The two flags must differ: a foundation is prepared exactly when it holds a card, so equal
    // values are the error.
    if (f.Prepared == f.Cards.empty()) return "foundation " + std::to_string(a) + " prepared flag does not match";
    for (std::size_t i = 0; i < f.Cards.size(); ++i) {
      CardId id = f.Cards[i];
      if (auto e = visit(id, {Area::AcePot, a}); !e.empty()) return e;
      const CardData& c = b.Data(id);
      // A card's rank must equal its position, from 0 for the Ace, so the fifth card must have
      // index 4.
      if (c.IsSpecial() || c.Index() != static_cast<int>(i) || c.Color() != f.Color || b.IsHidden(id)) {
        return Name(b, id) + " is out of order on foundation " + std::to_string(a);
      }
    }
    // Only the top of a foundation can be played back.
    if (!f.Cards.empty()) expectInteractive[static_cast<std::size_t>(f.Cards.back())] = 1;
  }
  for (CardId id : b.Cards()) {
    if (auto e = visit(id, {Area::Stock, -1}); !e.empty()) return e;
    if (!b.IsHidden(id)) return Name(b, id) + " is face up in the stock";
  }
  // Waste cards are left unmarked, so an interactive one is reported in the last pass.
  for (CardId id : b.TempCards()) {
    if (auto e = visit(id, {Area::Waste, -1}); !e.empty()) return e;
    if (b.IsHidden(id) || b.Data(id).IsSpecial()) return Name(b, id) + " is face down or special on the waste";
  }
  if (b.CurrentCard() != NoCard) {
    CardId id = b.CurrentCard();
    if (auto e = visit(id, {Area::Current, -1}); !e.empty()) return e;
    if (b.IsHidden(id) || b.Data(id).IsSpecial()) return Name(b, id) + " is face down or special as current card";
    expectInteractive[static_cast<std::size_t>(id)] = 1;
  }
  for (CardId id : b.FoundSpecialCards()) {
    if (auto e = visit(id, {Area::Found, -1}); !e.empty()) return e;
    const auto& data = b.Data(id).SpecialCardData();
    if (!b.Data(id).IsSpecial() || !data || !data->Found || b.IsHidden(id)) return Name(b, id) + " is parked but not found";
  }
  for (CardId id = 0; id < n; ++id) {
    // During the deal an undealt card is in no list, which is allowed while its place is still
    // Deck; once dealt, every card must have been seen.
    if (seen[static_cast<std::size_t>(id)] == 0 && (b.IsDealt() || b.PlaceOf(id).Kind != Area::Deck)) {
      return Name(b, id) + " lies nowhere";
    }
    // Works in both directions: a playable card that does not respond is as wrong as a buried one
    // that does.
    if (b.IsInteractive(id) != (expectInteractive[static_cast<std::size_t>(id)] != 0)) {
      return Name(b, id) + (b.IsInteractive(id) ? " is interactive but not playable" : " is playable but not interactive");
    }
  }
  return {};
}

}  // namespace rules::model
