// Among entries, only the club's lines, "Operators:" lines and marker lines
// matter. The thread reading ahead finds them in each block right after
// reading it, while its bytes are in that processor's cache, and cuts each
// such line as the reader would: the scanner then jumps from one to the
// next without looking at the lines between, or again at the line's bytes
// to find where it ends.
#pragma once

#include <cstddef>

#include "block_index.h"
#include "event_search.h"

namespace tarnquill {

// Indexes a block among entries: from each line start wholly in the block,
// where find_event_line() with `search` would stop (as the scanner would),
// with the line's count and its cut (block_index::mark). At most `most`
// marks, past which the rest of the block is left to the scanner.
void index_entry_lines(const char* start, std::size_t size, const event_texts& search,
                       std::size_t most, block_index& index);

}  // namespace tarnquill
