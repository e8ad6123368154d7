/*
 * Holds and plays one solitaire deal, with cards named by their deck position. Init takes a
 * checked deck, DealNext or FinishDeal lays it out, and taps, drops and stock turns are refused
 * until the deal is finished. An accepted tap or drop goes from a rule check to a mover that
 * changes the lists and the card state, then to Record, then to AfterBoardMove for the win,
 * auto-solve and no-moves signals. Undo reads the last record and reverses it with the same
 * primitives. A card's list and its Place must change together, because the movers find the source
 * list through the Place.
 */
#include "rules/model/Board.h"

#include <algorithm>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "rules/GameConstants.h"
#include "rules/GameLogic.h"

namespace rules::model {

const char* MoveKindName(MoveKind kind) {
  switch (kind) {
    case MoveKind::PotToPot: return "MoveDataPotToPot";
    case MoveKind::PotToAcePot: return "MoveDataPotToAcePot";
    case MoveKind::AcePotToPot: return "MoveDataAcePotToPot";
    case MoveKind::AcePotToAcePot: return "MoveDataAcePotToAcePot";
    case MoveKind::ExtraToPot: return "MoveDataExtraToPot";
    case MoveKind::ExtraToAcePot: return "MoveDataExtraToAcePot";
    case MoveKind::ExtraShow: return "MoveDataExtraShow";
    case MoveKind::ExtraShowTriple: return "MoveDataExtraShowTriple";
    case MoveKind::ExtraShuffle: return "MoveDataExtraShuffle";
    case MoveKind::ExtraShuffleTriple: return "MoveDataExtraShuffleTriple";
  }
  // Only a value outside the enumerators gets here, so the result is never null.
  return "MoveData";
}

namespace {

struct DealSlot {
  std::int8_t pot;
  bool faceUp;
};

// Deck position -> pile and face of the row-wise deal: each pass over the piles gives
// the leftmost pile still waiting its face-up card, and every pile right of it a
// face-down card.
const std::array<DealSlot, TableauCardCount>& DealTable() {
  // Built on the first call and shared afterwards; the language runs this initialiser once even
  // when several threads arrive together.
  static const auto table = [] {
    std::array<DealSlot, TableauCardCount> t{};
    std::array<int, PotCount> count{};
    std::array<bool, PotCount> gotFaceUp{};
    int next = 0;
    while (next < TableauCardCount) {
      for (int p = 0; p < PotCount; ++p) {
        // Pile p takes p face-down cards and then one face-up card, so it ends with p + 1. The
        // first pass gives pile 0 its face-up card and piles 1 to 6 a face-down one, the second
        // gives pile 1 its face-up card, and so on until 1 + 2 + ... + 7 = 28 slots are filled.
        if (count[p] < p) {
          t[next++] = {static_cast<std::int8_t>(p), false};
          ++count[p];
        } else if (!gotFaceUp[p]) {
          gotFaceUp[p] = true;
          t[next++] = {static_cast<std::int8_t>(p), true};
          ++count[p];
        }
      }
    }
    return t;
  }();
  return table;
}

// Removes the first match and keeps the order of the rest, which matters because list order is
// draw order. The false result lets RemoveCardInstant go on from the stock to the waste.
template <class V>
bool EraseValue(V& v, CardId id) {
  auto it = std::find(v.begin(), v.end(), id);
  if (it == v.end()) return false;
  v.erase(it);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- set-up

bool Board::Init(std::vector<CardData> deck, DrawMode mode) {
  // Checks the whole deck before taking it over. The board is cleared first, so a refused deck
  // leaves it empty and not in its earlier deal. After success the cards are known but not laid
  // out yet.
  Clear();
  const int n = static_cast<int>(deck.size());
  if (n < GameConstants::DefaultCardsCountInPack || n > GameConstants::DefaultCardsCountInPack + 2) {
    engine::Log::Error("Board::Init: a deck needs 52 cards and at most 2 special cards, got " + std::to_string(n));
    return false;
  }
  std::array<bool, GameConstants::DefaultCardsCountInPack> seen{};
  for (const auto& c : deck) {
    // Special cards carry a filler rank and suit, so they must skip the range and duplicate tests.
    // One built as index 0 of Hearts would otherwise count as a second Ace of Hearts.
    if (c.IsSpecial()) {
      if (!c.SpecialCardData()) {
        engine::Log::Error("Board::Init: a special card without its data");
        return false;
      }
      continue;
    }
    int suit = static_cast<int>(c.Color());
    if (c.Index() < GameConstants::MinCardIndex || c.Index() > GameConstants::MaxCardIndex || suit < 0 ||
        suit >= GameConstants::DefaultColorsCount) {
      engine::Log::Error("Board::Init: card out of range: " + c.ToString());
      return false;
    }
    // One flag for each suit and rank: suit 2 with index 5 uses flag 2 * 13 + 5 = 31.
    auto& s = seen[static_cast<std::size_t>(suit * GameConstants::DefaultCardsCountInColor + c.Index())];
    if (s) {
      engine::Log::Error("Board::Init: duplicate card " + c.ToString());
      return false;
    }
    s = true;
  }
  // The size test alone does not prove a full pack: 52 cards of which two are special pass it and
  // hold no duplicate, yet two ordinary cards are missing.
  if (std::count(seen.begin(), seen.end(), true) != GameConstants::DefaultCardsCountInPack) {
    engine::Log::Error("Board::Init: the deck lacks ordinary cards");
    return false;
  }
  cards_ = std::move(deck);
  state_.assign(cards_.size(), CardState{});
  mode_ = mode;
  return true;
}

// Deals one tableau card per call and returns false once all 28 are out. The id is the deck
// position, so card 0 lands on pile 0 face up and card 1 on pile 1 face down.
bool Board::DealNext() {
  if (dealt_ || cards_.empty() || dealtCount_ >= TableauCardCount) return false;
  CardId id = dealtCount_++;
  const DealSlot slot = DealTable()[static_cast<std::size_t>(id)];
  pots_[static_cast<std::size_t>(slot.pot)].push_back(id);
  SetPlace(id, {Area::Pot, slot.pot});
  if (slot.faceUp) SetHidden(id, false);
  return true;
}

// May follow any number of DealNext calls: it deals the rest of the tableau, then puts the
// remaining 24 to 26 cards in the stock in deck order. A second call changes nothing.
void Board::FinishDeal() {
  if (dealt_ || cards_.empty()) return;
  while (DealNext()) {
  }
  for (CardId id = TableauCardCount; id < CardCount(); ++id) {
    stock_.push_back(id);
    SetPlace(id, {Area::Stock, -1});
  }
  // Must be set before the auto-solve check, which answers false for an unfinished deal.
  dealt_ = true;
  UpdateAutoSolveState();
}

void Board::DealAll() { FinishDeal(); }

// Cards and history go together, because the records hold ids that mean nothing in another deal.
// The draw mode is kept, and no card signal is raised for the cards that vanish.
void Board::Clear() {
  cards_.clear();
  state_.clear();
  for (auto& p : pots_) p.clear();
  for (auto& f : acePots_) f = Foundation{};
  stock_.clear();
  waste_.clear();
  found_.clear();
  current_ = NoCard;
  dealtCount_ = 0;
  dealt_ = false;
  winRaised_ = false;
  displayedNoMoves_ = false;
  canAutoSolve_ = false;
  history_.Clear();
}

// ---------------------------------------------------------------- queries

bool Board::IsInteractive(CardId id) const {
  if (!IsValid(id)) return false;
  const CardState& s = state_[static_cast<std::size_t>(id)];
  if (s.Hidden || Data(id).IsSpecial()) return false;
  // In a pile every face-up card counts, since the cards on it move along. A foundation offers
  // only its top card. Stock, waste and found cards take no input.
  switch (s.Where.Kind) {
    case Area::Pot: return true;
    case Area::Current: return true;
    case Area::AcePot: return AcePotLast(s.Where.Index) == id;
    default: return false;
  }
}

// The card and everything lying on it: in a pile 9, 8, 7 the 8 gives 8, 7. Outside the tableau a
// card moves alone, so the list has one entry.
std::vector<CardId> Board::GetLowerCards(CardId id) const {
  KL_ASSERT(IsValid(id), "card id outside the deal");
  if (!IsValid(id)) return {};
  Place p = PlaceOf(id);
  if (p.Kind != Area::Pot) return {id};
  const auto& pile = pots_[static_cast<std::size_t>(p.Index)];
  int i = IndexInPot(p.Index, id);
  return {pile.begin() + i, pile.end()};
}

CardId Board::PotLast(int pot) const {
  KL_ASSERT(IsPotIndex(pot), "tableau pile outside 0..6");
  const auto& p = pots_[static_cast<std::size_t>(pot)];
  return p.empty() ? NoCard : p.back();
}

CardId Board::AcePotLast(int acePot) const {
  KL_ASSERT(IsAcePotIndex(acePot), "foundation outside 0..3");
  const auto& f = acePots_[static_cast<std::size_t>(acePot)].Cards;
  return f.empty() ? NoCard : f.back();
}

CardId Board::GetFirstOnRightInPots() const {
  for (int p = PotCount - 1; p >= 0; --p) {
    if (!pots_[static_cast<std::size_t>(p)].empty()) return PotLast(p);
  }
  return NoCard;
}

// The current card is held outside waste_, so it has to be added separately or it would be missing
// from the list.
std::vector<CardId> Board::GetAllCards() const {
  std::vector<CardId> all(stock_);
  all.insert(all.end(), waste_.begin(), waste_.end());
  if (current_ != NoCard) all.push_back(current_);
  return all;
}

// The order in which the cards would come up again after a recycle: oldest waste card first, then
// the current card, then what the stock still holds. FindHintsInExtra walks the same order.
std::vector<CardId> Board::GetAllCardsInThreeOrder() const {
  std::vector<CardId> all(waste_);
  if (current_ != NoCard) all.push_back(current_);
  all.insert(all.end(), stock_.begin(), stock_.end());
  return all;
}

bool Board::AreAllPotsFull() const {
  for (const auto& f : acePots_) {
    if (f.Cards.size() != static_cast<std::size_t>(GameConstants::DefaultCardsCountInColor)) return false;
  }
  return true;
}

// Searches from the top of the pile down and returns -1 when the card is not there.
int Board::IndexInPot(int pot, CardId id) const {
  KL_ASSERT(IsPotIndex(pot), "tableau pile outside 0..6");
  const auto& p = pots_[static_cast<std::size_t>(pot)];
  for (int i = static_cast<int>(p.size()) - 1; i >= 0; --i) {
    if (p[static_cast<std::size_t>(i)] == id) return i;
  }
  return -1;
}

// ---------------------------------------------------------------- rules

bool Board::CanAdoptCard(int acePot, CardId id) const {
  KL_ASSERT(IsAcePotIndex(acePot), "foundation outside 0..3");
  KL_ASSERT(IsValid(id), "card id outside the deal");
  if (acePot < 0 || acePot >= AcePotCount || !IsValid(id)) return false;
  const CardData& c = Data(id);
  if (c.IsSpecial()) return false;
  const Foundation& f = acePots_[static_cast<std::size_t>(acePot)];
  // An empty foundation takes an Ace of any suit; AddToAcePot then fixes the suit by that card.
  if (f.Cards.empty()) return c.Index() == GameConstants::MinCardIndex;
  if (!f.Prepared) return true;
  // Same suit and exactly one rank higher: on the 4 of Hearts only the 5 of Hearts fits.
  return c.Color() == f.Color && c.Index() == Data(f.Cards.back()).Index() + 1;
}

// A foundation already started in this suit comes before a free one. With Spades, free, Hearts,
// free, a Heart gets 2 and a Club gets 1. The result is -1 when every foundation belongs to
// another suit.
int Board::GetAcePot(CardColor color) const {
  for (int i = 0; i < AcePotCount; ++i) {
    const auto& f = acePots_[static_cast<std::size_t>(i)];
    if (f.Prepared && f.Color == color) return i;
  }
  for (int i = 0; i < AcePotCount; ++i) {
    if (!acePots_[static_cast<std::size_t>(i)].Prepared) return i;
  }
  return -1;
}

// Judges suit and rank only, not whether the card is free to leave its place. FindMove and Search
// therefore test separately that a pile card is the last one. On false, acePot is -1.
bool Board::CanCardGoToAcePots(CardId id, int& acePot) const {
  acePot = -1;
  KL_ASSERT(IsValid(id), "card id outside the deal");
  if (!IsValid(id) || Data(id).IsSpecial()) return false;
  int a = GetAcePot(Data(id).Color());
  if (a < 0 || !CanAdoptCard(a, id)) return false;
  acePot = a;
  return true;
}

// Names a single target even if several fit: a King gets the leftmost empty pile, any other card
// the rightmost pile whose last card it connects with. The card's own pile is passed over. On
// false, pot is -1.
bool Board::CanCardGoToOtherPot(CardId id, int& pot) const {
  pot = -1;
  KL_ASSERT(IsValid(id), "card id outside the deal");
  if (!IsValid(id)) return false;
  const CardData& c = Data(id);
  if (c.IsSpecial()) return false;
  Place where = PlaceOf(id);
  int own = where.Kind == Area::Pot ? where.Index : -1;
  if (c.Index() == GameConstants::MaxCardIndex) {
    for (int p = 0; p < PotCount; ++p) {
      if (p != own && pots_[static_cast<std::size_t>(p)].empty()) {
        pot = p;
        return true;
      }
    }
    return false;
  }
  for (int p = PotCount - 1; p >= 0; --p) {
    if (p == own || pots_[static_cast<std::size_t>(p)].empty()) continue;
    if (GameLogic::CanCardsConnect(c, Data(PotLast(p)))) {
      pot = p;
      return true;
    }
  }
  return false;
}

// An id that names no card is logged with the operation. A real card that just cannot be played
// now, or a deal still being laid out, is refused silently.
bool Board::Playable(CardId id, const char* op) const {
  if (!IsValid(id)) {
    engine::Log::Warn(std::string(op) + ": no card " + std::to_string(id));
    return false;
  }
  return dealt_ && IsInteractive(id);
}

// Changes nothing on the board. RefusedNoShake answers a drop that was no real attempt, such as a
// bad pile or a card that cannot be picked up; RefusedWithShake answers a playable card that
// breaks the rank rule. An empty pile takes only a King.
DropResult Board::CheckDropOnPot(CardId id, int pot) const {
  if (pot < 0 || pot >= PotCount) {
    engine::Log::Warn("drop on pile " + std::to_string(pot) + " refused: no such pile");
    return DropResult::RefusedNoShake;
  }
  if (!Playable(id, "drop on pile")) return DropResult::RefusedNoShake;
  const CardData& c = Data(id);
  const auto& target = pots_[static_cast<std::size_t>(pot)];
  if (target.empty()) {
    return c.Index() == GameConstants::MaxCardIndex ? DropResult::Accepted : DropResult::RefusedWithShake;
  }
  return GameLogic::CanCardsConnect(c, Data(target.back())) ? DropResult::Accepted : DropResult::RefusedWithShake;
}

DropResult Board::CheckDropOnAcePot(CardId id, int acePot) const {
  if (acePot < 0 || acePot >= AcePotCount) {
    engine::Log::Warn("drop on foundation " + std::to_string(acePot) + " refused: no such foundation");
    return DropResult::RefusedNoShake;
  }
  if (!Playable(id, "drop on foundation")) return DropResult::RefusedNoShake;
  const Place where = PlaceOf(id);
  if (where.Kind == Area::Pot && PotLast(where.Index) != id) return DropResult::RefusedNoShake;  // a run
  return CanAdoptCard(acePot, id) ? DropResult::Accepted : DropResult::RefusedWithShake;
}

// Asks only about the tableau: stock and waste may still hold cards, because auto-solve can take
// those from any position. An empty pile counts as open.
bool Board::CanAutoSolve() const {
  if (!dealt_) return false;
  // Face-down cards form the bottom of a pile, so the first card tells.
  for (const auto& p : pots_) {
    if (!p.empty() && IsHidden(p.front())) return false;
  }
  return true;
}

// ---------------------------------------------------------------- primitives

void Board::SetPlace(CardId id, Place to) {
  KL_ASSERT(IsValid(id), "card id outside the deal");
  CardState& s = state_[static_cast<std::size_t>(id)];
  Place from = s.Where;
  // Only the card's own state is changed here; the caller updates the pile, stock or waste list.
  // The new place is stored before the signal, so a listener that asks for it gets the new one.
  s.Where = to;
  OnCardMoved.Invoke(id, from, to);
}

void Board::SetHidden(CardId id, bool hidden) {
  KL_ASSERT(IsValid(id), "card id outside the deal");
  CardState& s = state_[static_cast<std::size_t>(id)];
  // Without a change there is no signal, so callers such as AddToAcePot and AddAsCurrent can ask
  // for face up without looking first.
  if (s.Hidden == hidden) return;
  s.Hidden = hidden;
  OnCardTurned.Invoke(id, hidden);
}

// A special card turned face up leaves play for good; the caller has already taken
// it off its list.
void Board::Found(CardId id) {
  if (const auto& data = Data(id).SpecialCardData()) data->Found = true;
  found_.push_back(id);
  SetPlace(id, {Area::Found, -1});
  OnSpecialCardFound.Invoke(id);
}

// Turns the last face-down card up when no face-up card is left. A special card met
// this way is found and the next one turned. The move uncovered the first card turned;
// the ordinary card that ended face up is what an undo must hide again.
Board::Exposed Board::ExposeLastHidedCard(int pot) {
  KL_ASSERT(IsPotIndex(pot), "tableau pile outside 0..6");
  auto& p = pots_[static_cast<std::size_t>(pot)];
  Exposed out;
  // Take a pile whose last two cards are a face-down 5 and, on it, a face-down special. The
  // special is turned and found, then the 5 is turned: first is the special, turned is the 5. If
  // only specials were left, the pile ends empty and turned stays NoCard. A face-up last card ends
  // the loop at once with both unset.
  while (!p.empty() && IsHidden(p.back())) {
    CardId last = p.back();
    SetHidden(last, false);
    if (out.first == NoCard) out.first = last;
    if (!Data(last).IsSpecial()) {
      out.turned = last;
      return out;
    }
    p.pop_back();
    Found(last);
  }
  return out;
}

void Board::RemoveFromAcePot(int acePot) {
  KL_ASSERT(IsAcePotIndex(acePot), "foundation outside 0..3");
  auto& f = acePots_[static_cast<std::size_t>(acePot)];
  if (f.Cards.empty()) return;
  f.Cards.pop_back();
  // An emptied foundation gives up its suit, so the next Ace of any suit can start it. Undoing an
  // Ace move passes here too and leaves the foundation free again.
  if (f.Cards.empty()) f.Prepared = false;
}

void Board::AddToAcePot(int acePot, CardId id) {
  KL_ASSERT(IsAcePotIndex(acePot), "foundation outside 0..3");
  auto& f = acePots_[static_cast<std::size_t>(acePot)];
  // The first card claims the foundation for its suit, and GetAcePot finds it by that suit from
  // then on. No rule is tested here; the callers have done that, or are putting a card back.
  if (!f.Prepared) {
    f.Prepared = true;
    f.Color = Data(id).Color();
  }
  f.Cards.push_back(id);
  SetPlace(id, {Area::AcePot, acePot});
  SetHidden(id, false);
}

// Empties the current slot and fills it with the newest waste card, if there is one. The Place of
// the card that leaves is not touched, so the caller has to give it a new one.
void Board::RemoveCurrentCard() {
  if (waste_.empty()) {
    current_ = NoCard;
    return;
  }
  current_ = waste_.back();
  waste_.pop_back();
  SetPlace(current_, {Area::Current, -1});
}

// Reverses RemoveCurrentCard: the card promoted from the waste goes back there before id takes the
// slot, so the waste order is the same as before.
void Board::AddAsCurrent(CardId id) {
  if (current_ != NoCard) {
    waste_.push_back(current_);
    SetPlace(current_, {Area::Waste, -1});
  }
  current_ = id;
  SetPlace(id, {Area::Current, -1});
  SetHidden(id, false);
}

// Auto-solve only: the waste's last card is not promoted.
void Board::RemoveCardInstant(CardId id) {
  // Auto-solve searches stock, waste and current slot alike, so an empty slot above a filled waste
  // hides no card from it.
  if (current_ == id) {
    current_ = NoCard;
    return;
  }
  if (!EraseValue(stock_, id)) EraseValue(waste_, id);
}

// ---------------------------------------------------------------- board moves

void Board::Record(const MoveData& m) {
  // The move enters the history before any signal below is raised, so a listener already finds it
  // there. OnMoveRecorded comes last and carries the whole record, also for the kinds that have no
  // signal of their own.
  history_.Register(m);
  switch (m.Kind) {
    case MoveKind::PotToPot:
      if (m.ExposedCard != NoCard) OnExposeCard.Invoke();
      break;
    case MoveKind::PotToAcePot:
      OnCardMovePotToAcePot.Invoke();
      if (m.ExposedCard != NoCard) OnExposeCard.Invoke();
      break;
    case MoveKind::AcePotToPot: OnCardMoveAcePotToPot.Invoke(); break;
    case MoveKind::ExtraToPot: OnCardMoveExtraToPot.Invoke(); break;
    case MoveKind::ExtraToAcePot: OnCardMoveExtraToAcePot.Invoke(); break;
    default: break;
  }
  OnMoveRecorded.Invoke(m);
}

// Undo passes false, so taking a move back raises no OnMoveCards and starts no search for
// remaining moves. OnCanAutosolve repeats after each move while auto-solve is possible, whereas
// OnCanAutoSolveChanged is raised only when the answer changes.
void Board::AfterBoardMove(bool saved) {
  CheckWin();
  UpdateAutoSolveState();
  if (canAutoSolve_) OnCanAutosolve.Invoke();
  if (saved) {
    OnMoveCards.Invoke();
    CheckNoMovesCondition();
  }
}

// The flag keeps the win signal from repeating: Undo does not reset it, so taking back the last
// card and playing it again raises nothing. Clear resets it for the next deal.
void Board::CheckWin() {
  if (!winRaised_ && dealt_ && AreAllPotsFull()) {
    winRaised_ = true;
    OnWin.Invoke();
  }
}

void Board::UpdateAutoSolveState() {
  bool now = CanAutoSolve();
  if (now != canAutoSolve_) {
    canAutoSolve_ = now;
    OnCanAutoSolveChanged.Invoke(now);
  }
}

// Moves without testing the rules, which the callers have checked. The source is cut first, then
// the card beneath is uncovered, then the target is filled. The record is written along the way,
// because the source and the uncovered cards could not be told from the board afterwards.
void Board::MoveRunToPot(CardId first, int pot, bool saveMove) {
  KL_ASSERT(IsPotIndex(pot), "tableau pile outside 0..6");
  MoveData m;
  m.To = pot;
  m.Card = first;
  const Place src = PlaceOf(first);
  std::array<CardId, MoveData::kMaxCards> run{};
  std::size_t count = 0;
  if (src.Kind == Area::Pot) {
    auto& from = pots_[static_cast<std::size_t>(src.Index)];
    std::size_t i = static_cast<std::size_t>(IndexInPot(src.Index, first));
    // The run is copied before the pile is cut, and the same copy goes into the record for undo.
    // In a pile of six with the first card at position 4, positions 4 and 5 are copied and the
    // pile is cut to four.
    for (std::size_t k = i; k < from.size() && count < run.size(); ++k) run[count++] = from[k];
    from.resize(i);
    m.Kind = MoveKind::PotToPot;
    m.From = src.Index;
    const Exposed exposed = ExposeLastHidedCard(src.Index);
    m.ExposedCard = exposed.first;
    m.TurnedCard = exposed.turned;
  } else if (src.Kind == Area::Current) {
    run[count++] = first;
    RemoveCurrentCard();
    m.Kind = MoveKind::ExtraToPot;
  } else if (src.Kind == Area::AcePot) {
    run[count++] = first;
    RemoveFromAcePot(src.Index);
    m.Kind = MoveKind::AcePotToPot;
    m.From = src.Index;
    // The foundation card now on top was face up already, so TurnedCard stays unset and an undo
    // hides nothing.
    m.ExposedCard = AcePotLast(src.Index);
  } else {
    engine::Log::Error("move to pile refused: card " + std::to_string(first) + " cannot be moved from there");
    return;
  }
  auto& target = pots_[static_cast<std::size_t>(pot)];
  for (std::size_t k = 0; k < count; ++k) {
    target.push_back(run[k]);
    SetPlace(run[k], {Area::Pot, pot});
  }
  m.Count = static_cast<std::uint8_t>(count);
  m.Cards = run;
  // Comes after the target is filled, so listeners to the record see the finished move.
  if (saveMove) Record(m);
  AfterBoardMove(saveMove);
}

// The caller must make sure that a pile card is the last of its pile, because the pile branch pops
// the back without comparing it with id. The source is emptied before AddToAcePot, so an Ace moved
// between foundations frees the old one before it claims the new one.
void Board::MoveCardToAcePot(CardId id, int acePot, bool saveMove) {
  KL_ASSERT(IsAcePotIndex(acePot), "foundation outside 0..3");
  MoveData m;
  m.To = acePot;
  m.Card = id;
  const Place src = PlaceOf(id);
  if (src.Kind == Area::Pot) {
    auto& from = pots_[static_cast<std::size_t>(src.Index)];
    from.pop_back();
    m.Kind = MoveKind::PotToAcePot;
    m.From = src.Index;
    const Exposed exposed = ExposeLastHidedCard(src.Index);
    m.ExposedCard = exposed.first;
    m.TurnedCard = exposed.turned;
  } else if (src.Kind == Area::Current) {
    RemoveCurrentCard();
    m.Kind = MoveKind::ExtraToAcePot;
  } else if (src.Kind == Area::AcePot) {
    RemoveFromAcePot(src.Index);
    m.Kind = MoveKind::AcePotToAcePot;
    m.From = src.Index;
  } else {
    engine::Log::Error("move to foundation refused: card " + std::to_string(id) + " cannot be moved from there");
    return;
  }
  AddToAcePot(acePot, id);
  if (saveMove) Record(m);
  AfterBoardMove(saveMove);
}

// The mover for auto-solve. Unlike MoveCardToAcePot it can take a card from the middle of the
// stock or waste, and it writes nothing to the history: the record goes out through OnFastMove
// only, so Undo does not see these moves.
void Board::MoveCardToAcePotFast(CardId id, int acePot) {
  KL_ASSERT(IsAcePotIndex(acePot), "foundation outside 0..3");
  MoveData m;
  m.To = acePot;
  m.Card = id;
  const Place src = PlaceOf(id);
  if (src.Kind == Area::Pot) {
    pots_[static_cast<std::size_t>(src.Index)].pop_back();
    m.Kind = MoveKind::PotToAcePot;
    m.From = src.Index;
    const Exposed exposed = ExposeLastHidedCard(src.Index);
    m.ExposedCard = exposed.first;
    m.TurnedCard = exposed.turned;
    OnCardMovePotToAcePot.Invoke();
    if (m.ExposedCard != NoCard) OnExposeCard.Invoke();
  } else {
    m.Kind = MoveKind::ExtraToAcePot;
    OnCardMoveExtraToAcePot.Invoke();
    RemoveCardInstant(id);
  }
  AddToAcePot(acePot, id);
  OnFastMove.Invoke(m);
  OnMoveCards.Invoke();
  CheckWin();
  UpdateAutoSolveState();
}

// Undo only: the card goes back to the waste as its current card, nothing uncovered.
void Board::MoveCardToExtra(CardId id) {
  const Place src = PlaceOf(id);
  if (src.Kind == Area::Pot) {
    auto& p = pots_[static_cast<std::size_t>(src.Index)];
    // Moves are undone newest first, so the card is the last of the pile and the cut takes it
    // alone.
    p.resize(static_cast<std::size_t>(IndexInPot(src.Index, id)));
  } else if (src.Kind == Area::AcePot) {
    RemoveFromAcePot(src.Index);
  } else if (src.Kind == Area::Current) {
    RemoveCurrentCard();
  }
  AddAsCurrent(id);
}

DropResult Board::TryConnectOnPot(CardId id, int pot) {
  DropResult r = CheckDropOnPot(id, pot);
  if (r == DropResult::Accepted) MoveRunToPot(id, pot, true);
  return r;
}

DropResult Board::TryConnectOnAcePot(CardId id, int acePot) {
  DropResult r = CheckDropOnAcePot(id, acePot);
  if (r == DropResult::Accepted) MoveCardToAcePot(id, acePot, true);
  return r;
}

// A tap looks for a foundation first and a pile second. A tap on a foundation card moves nothing,
// and like a tap that finds no target it leads to the no-moves test.
TapResult Board::FindMove(CardId id) {
  if (!Playable(id, "tap")) return TapResult::Ignored;
  const Place where = PlaceOf(id);
  if (where.Kind == Area::AcePot) {
    CheckNoMovesCondition();
    return TapResult::OnAcePot;
  }
  int target = -1;
  // A card with others on it may fit a foundation by rank but cannot leave alone; the tap then
  // goes on to look for a pile that takes the whole run.
  if (CanCardGoToAcePots(id, target) && (where.Kind != Area::Pot || PotLast(where.Index) == id)) {
    MoveCardToAcePot(id, target, true);
    return TapResult::MovedToAcePot;
  }
  if (CanCardGoToOtherPot(id, target)) {
    MoveRunToPot(id, target, true);
    return TapResult::MovedToPot;
  }
  CheckNoMovesCondition();
  return TapResult::NoMove;
}

// ---------------------------------------------------------------- stock

StockResult Board::TryShowCard(int lastSelected) {
  if (!dealt_) return StockResult::Nothing;
  StockResult result = StockResult::Nothing;
  if (mode_ == DrawMode::Triple) {
    TripleShowCards(lastSelected, result);
  } else {
    SingleShowCard(lastSelected, result);
  }
  return result;
}

// Turns one stock card, or recycles when the stock is empty. With stock and waste both empty the
// result stays Nothing, even if a current card is showing.
void Board::SingleShowCard(int lastSelected, StockResult& result) {
  if (!stock_.empty()) {
    const CardId card = stock_.front();
    const CardId previous = current_;
    if (current_ != NoCard) {
      waste_.push_back(current_);
      SetPlace(current_, {Area::Waste, -1});
    }
    stock_.erase(stock_.begin());
    current_ = card;
    SetPlace(card, {Area::Current, -1});
    SetHidden(card, false);
    const bool special = Data(card).IsSpecial();
    // The former current card was just put on the waste, and RemoveCurrentCard brings it back, so
    // a special leaves the visible card as it was. No move is recorded for it, so the next undo
    // takes back the move made before this turn.
    if (special) {
      engine::Log::Debug("remove card");
      current_ = NoCard;
      Found(card);
      RemoveCurrentCard();
    }
    OnChangeCard.Invoke();
    result = StockResult::Turned;
    if (!special) {
      MoveData m;
      m.Kind = MoveKind::ExtraShow;
      m.Card = card;
      m.LastTemp = previous;
      m.LastSelected = lastSelected;
      Record(m);
    }
  } else if (!waste_.empty()) {
    MoveData m;
    m.Kind = MoveKind::ExtraShuffle;
    // Has to be read before ShufflePot, which empties the current slot.
    m.LastTemp = current_;
    ShufflePot();
    result = StockResult::Recycled;
    Record(m);
  }
}

void Board::TripleShowCards(int lastSelected, StockResult& result) {
  if (!stock_.empty()) {
    // Fixed before any special is taken out, so specials do not use up places: three ordinary
    // cards are still shown if the stock has them.
    const std::size_t n = std::min<std::size_t>(3, stock_.size());
    bool anySpecial = false;
    for (std::size_t k = 0; k < n; ++k) anySpecial |= Data(stock_[k]).IsSpecial();
    MoveData m;
    m.Kind = MoveKind::ExtraShowTriple;
    m.LastSelected = lastSelected;
    if (anySpecial) {
      engine::Log::Debug("cards to show before " + std::to_string(n));
      std::array<CardId, 3> specials{};
      std::size_t s = 0;
      // Collected first and erased afterwards, because erasing during this walk would shift the
      // positions still to be read.
      for (std::size_t k = 0; k < n; ++k) {
        if (Data(stock_[k]).IsSpecial()) specials[s++] = stock_[k];
      }
      for (std::size_t k = 0; k < s; ++k) {
        EraseValue(stock_, specials[k]);
        SetHidden(specials[k], false);
        Found(specials[k]);
      }
    }
    // The first non-special cards; this can jump over a special deeper down.
    std::size_t taken = 0;
    std::size_t jumped = 0;
    // Example with stock A, S, B, T, C, where S and T are special: S lies in the first three and
    // is already found, which leaves A, B, T, C. The walk takes A, B and C with slots 0, 1 and 3,
    // and notes T as jumped. T stays in the stock, and the slots count it.
    for (std::size_t k = 0; k < stock_.size() && taken < n; ++k) {
      if (Data(stock_[k]).IsSpecial()) {
        if (jumped < m.Jumped.size()) m.Jumped[jumped++] = stock_[k];
        continue;
      }
      m.Cards[taken] = stock_[k];
      m.StockSlots[taken] = static_cast<std::uint8_t>(k);
      ++taken;
    }
    if (anySpecial) engine::Log::Debug("cards to show after " + std::to_string(taken));
    if (taken == 0) return;
    m.Count = static_cast<std::uint8_t>(taken);
    m.LastTemp = current_;
    if (current_ != NoCard) {
      waste_.push_back(current_);
      SetPlace(current_, {Area::Waste, -1});
    }
    // Erased from the back, so the smaller slots stay valid. With slots 0, 1 and 3, erasing slot 0
    // first would move the other two cards down by one.
    for (std::size_t k = taken; k-- > 0;) stock_.erase(stock_.begin() + m.StockSlots[k]);
    // All but the last card taken go straight to the waste, in draw order. From A, B, C the waste
    // gains A and B, and C becomes the current card.
    for (std::size_t k = 0; k + 1 < taken; ++k) {
      waste_.push_back(m.Cards[k]);
      SetPlace(m.Cards[k], {Area::Waste, -1});
      SetHidden(m.Cards[k], false);
    }
    current_ = m.Cards[taken - 1];
    SetPlace(current_, {Area::Current, -1});
    SetHidden(current_, false);
    OnChangeCard.Invoke();
    result = StockResult::Turned;
    Record(m);
  } else if (!waste_.empty()) {
    MoveData m;
    m.Kind = MoveKind::ExtraShuffleTriple;
    m.LastTemp = current_;
    ShufflePot();
    result = StockResult::Recycled;
    Record(m);
  }
}

// Turns the waste back into the stock without reversing it: the oldest waste card is drawn first
// again, so each pass keeps the same order. The stock must be empty on entry, since its contents
// end up in waste_ and are cleared.
void Board::ShufflePot() {
  if (current_ != NoCard) waste_.push_back(current_);
  current_ = NoCard;
  stock_.swap(waste_);
  waste_.clear();
  for (CardId id : stock_) {
    SetPlace(id, {Area::Stock, -1});
    SetHidden(id, true);
  }
}

// The recycle put the current card at the end of the stock, so after the swap it is the last waste
// card and is lifted out again. If there was no current card then, LastTemp is NoCard and the
// waste keeps all its cards.
void Board::UndoShufflePot(const MoveData& m) {
  waste_.swap(stock_);
  stock_.clear();
  for (CardId id : waste_) {
    SetPlace(id, {Area::Waste, -1});
    SetHidden(id, false);
  }
  if (m.LastTemp != NoCard && !waste_.empty()) {
    current_ = waste_.back();
    waste_.pop_back();
    SetPlace(current_, {Area::Current, -1});
  }
}

void Board::UndoGetCardFromTop(const MoveData& m) {
  // The turned card must still be in the current slot. If it is not, the lists are left alone,
  // because putting it on the stock would place it twice.
  if (current_ != m.Card) {
    engine::Log::Error("undo of a stock turn: the turned card is not current; history out of step");
    return;
  }
  current_ = NoCard;
  stock_.insert(stock_.begin(), m.Card);
  SetPlace(m.Card, {Area::Stock, -1});
  SetHidden(m.Card, true);
  // The turn laid the former current card on the waste, so it has to be the last one there before
  // it is taken back.
  if (m.LastTemp != NoCard && !waste_.empty() && waste_.back() == m.LastTemp) {
    waste_.pop_back();
    current_ = m.LastTemp;
    SetPlace(current_, {Area::Current, -1});
  }
}

void Board::UndoGetCardsFromTopTriple(const MoveData& m) {
  // The whole batch is first taken out of the current slot and the waste, and only then put back
  // into the stock, so that both places are free of it before slots are counted.
  for (std::size_t k = m.Count; k-- > 0;) {
    CardId id = m.Cards[k];
    if (id == current_) {
      current_ = NoCard;
    } else {
      EraseValue(waste_, id);
    }
  }
  // Goes front to back, so when card k is inserted the k cards before it are already in place.
  for (std::size_t k = 0; k < m.Count; ++k) {
    // Card k lay after k batch cards and after the jumped specials before it that
    // are still in the stock (they now lie on its top).
    std::size_t slot = k;
    // With slots 0, 1 and 3 and one jumped special, the first two cards have none before them and
    // return to 0 and 1. The third has 3 - 2 = 1 before it: it goes to slot 3 if the special is
    // still in the stock, and to slot 2 if it has been found since.
    for (std::size_t j = 0; j < m.StockSlots[k] - k && j < m.Jumped.size(); ++j) {
      if (m.Jumped[j] != NoCard && PlaceOf(m.Jumped[j]).Kind == Area::Stock) ++slot;
    }
    slot = std::min(slot, stock_.size());
    stock_.insert(stock_.begin() + static_cast<std::ptrdiff_t>(slot), m.Cards[k]);
    SetPlace(m.Cards[k], {Area::Stock, -1});
    SetHidden(m.Cards[k], true);
  }
  if (m.LastTemp != NoCard && !waste_.empty()) {
    current_ = waste_.back();
    waste_.pop_back();
    SetPlace(current_, {Area::Current, -1});
  }
}

// ---------------------------------------------------------------- undo

bool Board::Undo() {
  MoveData m;
  if (!history_.GetLast(m)) return false;
  // A record names the piles it came from and went to; one that does not fit this
  // board was made elsewhere or edited, and undoing it would write past the piles.
  KL_ASSERT(m.Count <= MoveData::kMaxCards, "history record with more cards than a run holds");
  // Stock turns and recycles clear this: they change neither piles nor foundations, so no win can
  // follow from undoing them.
  bool boardMove = true;
  switch (m.Kind) {
    case MoveKind::PotToPot: {
      KL_ASSERT(IsPotIndex(m.From) && IsPotIndex(m.To), "history record names a pile outside 0..6");
      KL_ASSERT(pots_[static_cast<std::size_t>(m.To)].size() >= m.Count, "history record moved more cards than the pile holds");
      auto& to = pots_[static_cast<std::size_t>(m.To)];
      auto& from = pots_[static_cast<std::size_t>(m.From)];
      to.resize(to.size() - m.Count);
      for (std::size_t k = 0; k < m.Count; ++k) {
        from.push_back(m.Cards[k]);
        SetPlace(m.Cards[k], {Area::Pot, m.From});
      }
      // Done after the run is back, as the card to hide lies beneath it. ExposedCard may be a
      // special card instead; that one stays found, and only the signal tells that the uncovering
      // was taken back.
      if (m.TurnedCard != NoCard) SetHidden(m.TurnedCard, true);
      if (m.ExposedCard != NoCard) OnUnExposeCard.Invoke();
      break;
    }
    case MoveKind::PotToAcePot:
      KL_ASSERT(IsPotIndex(m.From), "history record names a pile outside 0..6");
      RemoveFromAcePot(m.To);
      pots_[static_cast<std::size_t>(m.From)].push_back(m.Card);
      SetPlace(m.Card, {Area::Pot, m.From});
      OnCardUndoMovePotToAcePot.Invoke();
      if (m.TurnedCard != NoCard) SetHidden(m.TurnedCard, true);
      if (m.ExposedCard != NoCard) OnUnExposeCard.Invoke();
      break;
    case MoveKind::AcePotToPot:
      KL_ASSERT(IsPotIndex(m.To) && !pots_[static_cast<std::size_t>(m.To)].empty(),
                "history record names a pile outside 0..6 or an empty one");
      pots_[static_cast<std::size_t>(m.To)].pop_back();
      // If the move had emptied the foundation, this also claims it again for the card's suit.
      AddToAcePot(m.From, m.Card);
      OnCardUndoMoveAcePotToPot.Invoke();
      break;
    case MoveKind::AcePotToAcePot:
      RemoveFromAcePot(m.To);
      AddToAcePot(m.From, m.Card);
      break;
    case MoveKind::ExtraToPot:
      MoveCardToExtra(m.Card);
      OnCardUndoMoveExtraToPot.Invoke();
      break;
    case MoveKind::ExtraToAcePot:
      MoveCardToExtra(m.Card);
      OnCardUndoMoveExtraToAcePot.Invoke();
      break;
    case MoveKind::ExtraShow:
      UndoGetCardFromTop(m);
      boardMove = false;
      break;
    case MoveKind::ExtraShowTriple:
      UndoGetCardsFromTopTriple(m);
      boardMove = false;
      break;
    case MoveKind::ExtraShuffle:
    case MoveKind::ExtraShuffleTriple:
      UndoShufflePot(m);
      boardMove = false;
      break;
  }
  // Raised once the cards are back in place, but before the auto-solve state is brought up to
  // date. The history's own OnUndo comes last; it is the one that PlayerMovesStack forwards.
  OnMoveUndone.Invoke(m);
  if (boardMove) {
    AfterBoardMove(false);
  } else {
    UpdateAutoSolveState();
  }
  history_.OnUndo.Invoke();
  return true;
}

// ---------------------------------------------------------------- auto-solve

bool Board::AutoSolveNext(CardId& card, int& acePot) const {
  card = NoCard;
  acePot = -1;
  if (!dealt_) return false;
  // Pile tops go before stock and waste, and the leftmost pile wins. Moving a pile card can open
  // the next one for the following step.
  for (int p = 0; p < PotCount; ++p) {
    CardId top = PotLast(p);
    if (top != NoCard && !IsHidden(top) && CanCardGoToAcePots(top, acePot)) {
      card = top;
      return true;
    }
  }
  // Once a card is found the test must not run again, because CanCardGoToAcePots sets acePot to -1
  // at its start and would wipe out the target already found.
  auto visit = [&](CardId id) {
    if (card == NoCard && CanCardGoToAcePots(id, acePot)) card = id;
  };
  for (CardId id : stock_) visit(id);
  for (CardId id : waste_) visit(id);
  if (current_ != NoCard) visit(current_);
  return card != NoCard;
}

// Does not ask CanAutoSolve, so it also works while some cards are face down; it then uses the
// face-up pile tops and the extra cards.
bool Board::AutoSolveStep() {
  CardId card;
  int acePot;
  if (!AutoSolveNext(card, acePot)) return false;
  MoveCardToAcePotFast(card, acePot);
  return true;
}

// Each step lays one more card on a foundation, so the loop runs at most 52 times. If it stops
// early, the cards already moved stay where they are.
bool Board::AutoSolve() {
  if (!CanAutoSolve()) {
    engine::Log::Info("auto-solve refused: a pile still holds a face-down card");
    return false;
  }
  while (!AreAllPotsFull()) {
    if (!AutoSolveStep()) {
      engine::Log::Warn("auto-solve found no card to move; stopped");
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------- hints

bool Board::PlayableInExtra(CardId id) const {
  int target;
  if (Data(id).IsSpecial()) return false;
  return CanCardGoToAcePots(id, target) || CanCardGoToOtherPot(id, target);
}

bool Board::FindHintsInExtra(bool& showExtra, bool& showShuffle, CardId& cardToMove) const {
  showExtra = false;
  showShuffle = false;
  cardToMove = NoCard;
  auto take = [&](CardId id) {
    if (!PlayableInExtra(id)) return false;
    showExtra = true;
    cardToMove = id;
    return true;
  };
  // In draw-one mode each card of the stock and waste reaches the top at some point, so all of
  // them count. The first playable one in this order is reported.
  if (mode_ == DrawMode::Single) {
    for (CardId id : stock_) if (take(id)) return true;
    for (CardId id : waste_) if (take(id)) return true;
    return current_ != NoCard && take(current_);
  }
  // Draw-three: only the cards that will lie on top after each further turn.
  const std::size_t s = stock_.size();
  if (s >= 3) {
    for (std::size_t i = 2; i < s; i += 3) if (take(stock_[i])) return true;
  } else if (s == 2) {
    if (take(stock_[1])) return true;
  } else if (s == 1) {
    if (take(stock_[0])) return true;
  }
  const std::size_t w = waste_.size() + (current_ != NoCard ? 1 : 0);
  // Reads waste, current card and stock as one row without building it. With four waste cards, a
  // current card and three in the stock, w is 5: position 4 is the current card and position 5 is
  // stock_[0].
  auto at = [&](std::size_t i) -> CardId {
    if (i < waste_.size()) return waste_[i];
    if (current_ != NoCard && i == waste_.size()) return current_;
    return stock_[i - w];
  };
  const std::size_t total = w + s;
  // After a recycle each draw of three leaves its third card on top. With eight cards in the row,
  // positions 2 and 5 are tested.
  for (std::size_t i = 2; i < total; i += 3) if (take(at(i))) return true;
  return false;
}

// Works in two ways. With out null it only tells whether a move exists and stops at the first one
// found. With out set it chooses the hint: a foundation move first, then a useful pile move from
// the lowest rank up, then a card from stock or waste.
bool Board::Search(Hint* out) const {
  // Init admits at most 54 cards, so 64 entries hold every candidate without a bounds test.
  std::array<CardId, 64> toAce{}, toPot{};
  std::size_t nAce = 0, nPot = 0;
  // Candidates: the face-up pile cards and the current card, in deal order.
  std::array<CardId, 64> candidates{};
  std::size_t nCand = 0;
  for (const auto& pile : pots_) {
    // Runs from the top of the pile down to the first face-down card, since the face-down cards
    // lie at the bottom.
    for (std::size_t i = pile.size(); i-- > 0 && !IsHidden(pile[i]);) candidates[nCand++] = pile[i];
  }
  if (current_ != NoCard) candidates[nCand++] = current_;
  // An id is a deck position, so sorting by id gives the same order no matter how the cards have
  // been moved about.
  std::sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(nCand));
  // Whether a card with a pile target is worth hinting.
  auto worthMoving = [this](CardId id, int target) {
    const Place where = PlaceOf(id);
    if (where.Kind == Area::Current) return true;
    const auto& pile = pots_[static_cast<std::size_t>(where.Index)];
    int i = IndexInPot(where.Index, id);
    // Moving the bottom card empties its pile, which helps, except for a King: it would only trade
    // one empty pile for another.
    if (i == 0) return Data(id).Index() != GameConstants::MaxCardIndex;
    CardId under = pile[static_cast<std::size_t>(i - 1)];
    // The move uncovers a card that could not be used before, so it is worth showing whatever the
    // target is.
    if (IsHidden(under) || !IsInteractive(under)) return true;
    if (pots_[static_cast<std::size_t>(target)].empty()) return false;
    // Moving onto a card of the same rank as the one underneath gains nothing.
    return Data(PotLast(target)).Index() != Data(under).Index();
  };
  for (std::size_t c = 0; c < nCand; ++c) {
    const CardId id = candidates[c];
    if (Data(id).IsSpecial()) continue;
    const Place where = PlaceOf(id);
    int target;
    if (CanCardGoToAcePots(id, target)) {
      if (where.Kind == Area::Current || PotLast(where.Index) == id) {
        if (!out) return true;  // existence only: order does not matter
        toAce[nAce++] = id;
      }
    } else if (CanCardGoToOtherPot(id, target)) {
      if (!out && worthMoving(id, target)) return true;
      toPot[nPot++] = id;
    }
  }
  if (out && nAce > 0) {
    std::size_t pick = hintRandom_ ? static_cast<std::size_t>(hintRandom_->Range(0, static_cast<int>(nAce))) : 0;
    out->Card = toAce[pick];
    out->CardsToMove = {out->Card};
    // The lists keep ids only, so the target is worked out again for the card picked.
    CanCardGoToAcePots(out->Card, out->TargetAcePot);
    return true;
  }
  // Low ranks are offered first; cards of equal rank keep their deal order because the sort is
  // stable.
  std::stable_sort(toPot.begin(), toPot.begin() + static_cast<std::ptrdiff_t>(nPot),
                   [this](CardId a, CardId b) { return Data(a).Index() < Data(b).Index(); });
  for (std::size_t k = 0; out && k < nPot; ++k) {
    const CardId id = toPot[k];
    int target;
    CanCardGoToOtherPot(id, target);
    const bool hint = worthMoving(id, target);
    if (hint) {
      out->Card = id;
      out->CardsToMove = GetLowerCards(id);
      out->TargetPot = target;
      return true;
    }
  }
  bool showExtra = false, showShuffle = false;
  CardId extra = NoCard;
  FindHintsInExtra(showExtra, showShuffle, extra);
  if (out) {
    out->ShowExtra = showExtra;
    out->ShowShuffle = showShuffle;
    out->ExtraCard = extra;
  }
  return showExtra || showShuffle || extra != NoCard;
}

bool Board::HasAnyMove(Hint* out) const {
  // Reset before the search, so a false answer does not leave an earlier hint in the caller's
  // object.
  if (out) *out = Hint{};
  if (!dealt_) return false;
  return Search(out);
}

// Raises its signal once until Clear resets the flag; an undo followed by another dead end stays
// silent. While auto-solve is possible the search is skipped, as the deal is not stuck. The flag
// is set before the signal, so a listener that leads back here does not raise it again.
void Board::CheckNoMovesCondition() {
  if (displayedNoMoves_ || !dealt_ || CanAutoSolve()) return;
  if (Search(nullptr)) return;
  displayedNoMoves_ = true;
  OnNoMoves.Invoke();
}

}  // namespace rules::model
