/*
 * Plain choices as scoped enums, each with a fixed 32-bit type and explicit numbers, so reordering
 * the names changes no value.
 */
#pragma once
#include <cstdint>

namespace settings {

enum class GameType : std::int32_t { Single = 0, Vs = 1 };
enum class AdType : std::int32_t { Interstitial = 0, Rewarded = 1 };
enum class PackPart : std::int32_t { Front = 0, Back = 1, Background = 2 };
enum class PowerUp : std::int32_t { Hint = 0, Undo = 1 };
enum class MultiplayerGameType : std::int32_t { Score = 0, Time = 1, Random = 2 };

}  // namespace settings
