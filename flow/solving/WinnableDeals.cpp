/*
 * Turns seeds into dealt boards and stocks seeds whose boards the solver has proved winnable.
 * Update starts a search for a lane that is short of seeds, the callback run by the service's Poll
 * files the verdict, and Take hands out the oldest proved seed. Each lane has at most one search
 * out.
 */
#include "flow/solving/WinnableDeals.h"

#include "engine/core/Log.h"
#include "rules/model/DeckSetup.h"

namespace flow {

rules::PackDeck::SpecialList StartSeededDeal(std::uint64_t seed, engine::SeededRandom& random) {
  // The caller must shuffle with this same generator afterwards, as drawing the specials has
  // already advanced it.
  random.Seed(seed);
  return rules::PackDeck::GetRandomSpecialCardsSequence(random);
}

bool DealSeededBoard(std::uint64_t seed, rules::DrawMode mode, rules::model::Board& board) {
  engine::SeededRandom random;
  const rules::PackDeck::SpecialList specials = StartSeededDeal(seed, random);
  if (!board.Init(rules::model::PrepareDeck(specials, random), mode)) return false;
  board.DealAll();
  return true;
}

WinnableDealSource::WinnableDealSource(SolverService& service, std::uint64_t candidates)
    : service_(service), candidates_(candidates) {}

WinnableDealSource::~WinnableDealSource() {
  // The pending callbacks hold this object and a lane pointer, so they must be withdrawn before
  // either goes away.
  for (ModeLane& lane : lanes_)
    if (lane.searching) service_.Cancel(*lane.searching);
}

void WinnableDealSource::Update(bool enabled) {
  for (rules::DrawMode mode : {rules::DrawMode::Single, rules::DrawMode::Triple}) {
    ModeLane& lane = Lane(mode);
    if (!enabled) {
      if (lane.searching) service_.Cancel(*lane.searching);
      // A cancelled search never calls back, so the ticket is cleared here. Seeds already proved
      // stay in the queue.
      lane.searching.reset();
      continue;
    }
    if (!lane.searching && lane.ready.size() < kReadyPerMode) SearchNext(mode);
  }
}

std::optional<std::uint64_t> WinnableDealSource::Take(rules::DrawMode mode) {
  ModeLane& lane = Lane(mode);
  if (lane.ready.empty()) return std::nullopt;
  const std::uint64_t seed = lane.ready.front();
  lane.ready.pop_front();
  return seed;
}

void WinnableDealSource::SearchNext(rules::DrawMode mode) {
  const std::uint64_t seed = (static_cast<std::uint64_t>(candidates_.NextU32()) << 32) | candidates_.NextU32();
  // The board is built here, on the main thread; only its compact copy crosses over.
  rules::model::Board board;
  // No ticket is stored on failure, so the next Update tries another candidate.
  if (!DealSeededBoard(seed, mode, board)) return;
  solver::Budget budget;
  budget.MaxSeconds = kCandidateSeconds;
  ModeLane* lane = &Lane(mode);
  lane->searching = service_.Submit(
      solver::Position::FromBoard(board), budget,
      [this, lane, seed](const solver::Result& r) {
        // Frees the lane whatever the verdict, so the next Update can search again.
        lane->searching.reset();
        if (r.Verdict == solver::Answer::Winnable)
          lane->ready.push_back(seed);
        else
          ++rejected_;
      },
      SolverService::Priority::Background);
}

}  // namespace flow
