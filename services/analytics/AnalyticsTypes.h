#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace services {

// An event parameter is text or a 32-bit integer and keeps that type all the way to the
// back ends; parameters keep their insertion order.
using AnalyticsValue = std::variant<std::string, std::int32_t>;
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

// "k" for a text, the digits for an integer.
std::string AnalyticsValueText(const AnalyticsValue& value);

}  // namespace services
