#pragma once

#include <cstdint>
#include <string_view>

#include "streams.h"

namespace tarnquill {

// Writes the club total line: "Total <club> club score is 1,234,567" and CR LF.
void print_club_score(text_stream& stream, std::string_view club,
                      std::uint64_t total);

}  // namespace tarnquill
