/*
 * Linear probing over a power-of-two array: a key's low bits choose its first slot and the mask
 * wraps the probe round, which works because the size starts at 2^14 and only doubles.
 */
#include "solver/TransTable.h"

#include <algorithm>

namespace solver {

namespace {
constexpr std::size_t kFirstSlots = std::size_t{1} << 14;
}

TransTable::TransTable(std::size_t maxBytes) : maxBytes_(maxBytes) { slots_.assign(kFirstSlots, 0); }

bool TransTable::Grow() {
  const std::size_t next = slots_.size() * 2;
  if (maxBytes_ != 0 && next * sizeof(std::uint64_t) > maxBytes_) return false;
  std::vector<std::uint64_t> old(next, 0);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  // The wider mask changes where probes start, so each key is placed anew.
  for (std::uint64_t k : old) {
    if (k == 0) continue;
    std::size_t i = static_cast<std::size_t>(k) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = k;
  }
  return true;
}

void TransTable::Clear() {
  std::fill(slots_.begin(), slots_.end(), 0);
  count_ = 0;
}

TransTable::Insert TransTable::Add(std::uint64_t key) {
  if (key == 0) key = 1;  // zero marks a free slot
  // With 16384 slots the 12289th key asks for growth. Some slot always stays free, which is what
  // ends the probe loop below.
  if ((count_ + 1) * 4 > slots_.size() * 3 && !Grow()) {
    // Past the byte limit the table may still fill to 15/16 before it gives up.
    if ((count_ + 1) * 16 > slots_.size() * 15) return Insert::Full;
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = static_cast<std::size_t>(key) & mask;
  while (slots_[i] != 0) {
    if (slots_[i] == key) return Insert::Present;
    i = (i + 1) & mask;
  }
  slots_[i] = key;
  ++count_;
  return Insert::Added;
}

}  // namespace solver
