// The operators section of a large summary holds millions of short lines,
// and only the club's stations' lines matter there (and a marker line, which
// is warned about). The thread reading ahead rules the others out, with a
// copy of the club's callsign filter, right after reading a block, while its
// bytes are in that processor's cache: the scanner then reads only the few
// lines the filter lets through.
#pragma once

#include <cstddef>

#include "block_index.h"
#include "callsign_filter.h"

namespace tarnquill {

// Indexes a block of the operators section: from each line start wholly in
// the block, the lines that take_lines() cannot skip. A line is marked when
// its key may be in `filter`, when it is a marker line, or when it is longer
// than one read; at most `most` marks, past which the rest of the block is
// left to the scanner.
void index_operator_lines(const char* start, std::size_t size, const callsign_filter& filter,
                          std::size_t most, block_index& index);

}  // namespace tarnquill
