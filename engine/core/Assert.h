#pragma once
// Contract checks for narrow contracts: what a caller inside the game must never pass (a
// card id outside the deck, a pile index outside the table). Outside input (files,
// servers, players) is never checked this way; it is refused with a log line.
//
// KL_ASSERT is fatal in the developer and sanitizer builds (KLONDIKE_CONTRACTS=1) and
// compiles to nothing in release, where the code behind it must still be safe.
#include <string_view>

namespace engine {
[[noreturn]] void ContractFailed(std::string_view condition, std::string_view what, const char* file, int line);
}  // namespace engine

#if defined(KLONDIKE_CONTRACTS) && KLONDIKE_CONTRACTS
#define KL_ASSERT(cond, what) \
  ((cond) ? static_cast<void>(0) : ::engine::ContractFailed(#cond, (what), __FILE__, __LINE__))
#else
#define KL_ASSERT(cond, what) static_cast<void>(sizeof(!(cond)))
#endif
