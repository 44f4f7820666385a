// Where only a few lines of a block can matter and the scanner can say
// which by looking at each line alone (in the operators section, the lines
// whose key may be one of the club's callsigns), it hands the reader a
// line_filter: the thread reading ahead applies it to each block right after
// reading it, while its bytes are in that processor's cache, and the
// scanner then reads only the lines it kept. The reader knows nothing of
// what the filter looks for.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "block_index.h"
#include "line_read.h"

namespace tarnquill {

// Which lines the scanner must see. Made for one input: the reader applies
// it to that input's blocks alone (read_ahead.h).
class line_filter {
 public:
  virtual ~line_filter() = default;
  // Sets kept[i] for each of `lines` (whole lines' raw bytes before their
  // LF, at most batch_lines of them): true when the scanner must see it.
  // Given a batch at a time, so a filter that looks lines up in a large
  // table can fetch the memory of all of them before reading any.
  virtual void keep(std::span<const std::string_view> lines, std::span<bool> kept) const = 0;
};

// Indexes a block with `filter`: from each line start wholly in the block,
// the lines it keeps and the lines longer than one read (next() hands those
// out in pieces), each cut as the line reader cuts it; at most `most`
// marks, past which the rest of the block is left to the scanner.
void index_kept_lines(const char* start, std::size_t size, const line_filter& filter,
                      std::size_t most, block_index& index);

}  // namespace tarnquill
