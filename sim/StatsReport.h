#pragma once

#include <string>

#include "sim/BalanceStats.h"

namespace battle::sim {

// The summary as a person reads it, several lines ending in a newline.
std::string FormatSummaryText(const BalanceSummary& summary);
// The same figures as one JSON object on one line, ending in a newline.
std::string FormatSummaryJson(const BalanceSummary& summary);
// Game time as a person watching sits through it: "12 h 05 min".
std::string HoursAndMinutes(std::int64_t seconds);

}  // namespace battle::sim
