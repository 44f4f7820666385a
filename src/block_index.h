// Where the lines that matter are in one block, found by the thread that
// read it while its bytes were still in that processor's cache, so the
// scanner skips the lines between without reading their bytes. Among
// entries, the marks are where find_event_line() would stop from each line
// start between `from` and `end`; in the operators section, the lines whose
// key the club's callsign filter lets through, and marker lines.
#pragma once

#include <cstdint>
#include <vector>

namespace tarnquill {

struct block_index {
  // What the marks were found for.
  enum class lines { entries, operators };
  lines kind = lines::entries;
  struct mark {
    std::uint32_t offset;      // a line start in the block
    std::uint32_t line_ends;   // the LFs in the block before it
  };
  // The line starts, in order: every line that matters, and some that only
  // might (near `end`, or too long for one read, or let through by the
  // filter), from which the reader goes on line by line.
  std::vector<mark> marks;
  std::uint32_t from = 0;  // the first line start wholly in the block
  std::uint32_t end = 0;   // the index is complete up to this line start
  std::uint32_t end_line_ends = 0;  // the LFs in the block before `end`
};

}  // namespace tarnquill
