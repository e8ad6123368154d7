#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace solver {

// The positions already searched, as 64-bit keys in open addressing. It doubles while
// the byte limit allows and reports Full past that, so a search never outgrows its budget.
class TransTable {
 public:
  enum class Insert : std::uint8_t { Added, Present, Full };

  explicit TransTable(std::size_t maxBytes);
  Insert Add(std::uint64_t key);
  // Forgets every key; the slots already held are kept for the next search.
  void Clear();
  std::size_t Bytes() const { return slots_.size() * sizeof(std::uint64_t); }
  std::size_t Count() const { return count_; }

 private:
  bool Grow();
  std::vector<std::uint64_t> slots_;
  std::size_t count_ = 0;
  std::size_t maxBytes_;
};

}  // namespace solver
