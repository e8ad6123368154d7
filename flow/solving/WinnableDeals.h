#pragma once
// Deals named by a seed, and a few seeds per draw mode proved winnable ahead of time.
// A deal seed fixes the special cards and the shuffle: the same seed deals the same
// board on every run, so a seed proved here is the deal the player gets.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "engine/core/Random.h"
#include "flow/solving/SolverService.h"
#include "rules/CardData.h"
#include "rules/PackDeck.h"
#include "rules/model/Board.h"

namespace flow {

// Seeds the random source of a deal: the specials are drawn from it first, then the deck
// is shuffled with it (the deal's own order).
rules::PackDeck::SpecialList StartSeededDeal(std::uint64_t seed, engine::SeededRandom& random);
// Lays out on `board` what that seed deals, every card dealt, as the table would deal it.
bool DealSeededBoard(std::uint64_t seed, rules::DrawMode mode, rules::model::Board& board);

class WinnableDealSource {
 public:
  // Proved seeds kept ready per draw mode.
  static constexpr std::size_t kReadyPerMode = 3;
  // A candidate not decided within this is passed over; most deals take far less.
  static constexpr double kCandidateSeconds = 1.0;

  // Candidates are drawn from a stream of their own seeded by `candidates`.
  WinnableDealSource(SolverService& service, std::uint64_t candidates);
  ~WinnableDealSource();
  WinnableDealSource(const WinnableDealSource&) = delete;
  WinnableDealSource& operator=(const WinnableDealSource&) = delete;

  // Main thread, once a frame: with the option on, keeps one candidate search out per
  // mode until its queue is full; off, withdraws the searches out.
  void Update(bool enabled);
  // A proved seed of that mode, taken off its queue; nullopt when none is ready.
  std::optional<std::uint64_t> Take(rules::DrawMode mode);
  std::size_t Ready(rules::DrawMode mode) const { return Lane(mode).ready.size(); }
  // Candidates searched and found not winnable (or not decided in time).
  std::uint64_t Rejected() const { return rejected_; }

 private:
  struct ModeLane {
    std::deque<std::uint64_t> ready;
    std::optional<SolverService::Ticket> searching;
  };
  ModeLane& Lane(rules::DrawMode mode) { return lanes_[mode == rules::DrawMode::Triple ? 1 : 0]; }
  const ModeLane& Lane(rules::DrawMode mode) const { return lanes_[mode == rules::DrawMode::Triple ? 1 : 0]; }
  void SearchNext(rules::DrawMode mode);

  SolverService& service_;
  engine::SeededRandom candidates_;
  std::array<ModeLane, 2> lanes_;
  std::uint64_t rejected_ = 0;
};

}  // namespace flow
