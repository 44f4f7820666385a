// Summaries are read the way they have always been read: a line is the
// bytes up to and including the next LF, but never more than one read of
// 255 bytes, so a longer line arrives as several pieces. Every part of the
// tool that finds or cuts lines (the line reader, the block search, the
// indexes made ahead) cuts them at this length.
#pragma once

#include <cstddef>

namespace tarnquill {

// The most bytes one read of a line takes.
inline constexpr std::size_t max_line_bytes = 255;

// Where lines are handed over many at a time (the operators section's),
// this many at most: a caller that looks each line up in a large table can
// fetch the table's memory for the whole batch before it reads any.
inline constexpr std::size_t batch_lines = 16;

}  // namespace tarnquill
