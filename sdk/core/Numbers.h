#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmor {

// Locale-independent number reading for the configuration's text numbers. The whole
// text must be the number: an optional sign, digits, and for decimals one '.'.
// On failure the result is empty and `error` says why.
std::optional<std::int32_t> ParseInt32(std::string_view text, std::string* error = nullptr);
std::optional<std::int64_t> ParseInt64(std::string_view text, std::string* error = nullptr);
// Finite values only: "nan" and "inf" are refused.
std::optional<double> ParseDouble(std::string_view text, std::string* error = nullptr);

}  // namespace velmor
