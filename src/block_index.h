// Where the lines that matter are in one block, found by the thread that
// read it while its bytes were still in that processor's cache, so the
// scanner skips the lines between without reading their bytes. Among
// entries, the marks are where find_event_line() would stop from each line
// start between `from` and `end`; where the scanner has given a line filter
// (the operators section), the lines it keeps (kept_index.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "text_search.h"

namespace tarnquill {

struct block_index {
  // What the marks were found for.
  enum class lines { entries, kept };
  lines kind = lines::entries;
  struct mark {
    std::uint32_t offset;      // a line start in the block
    std::uint32_t line_ends;   // the LFs in the block before it
    // The line as the reader's next() would cut it: its length up to and
    // with its LF, and its text's (up to the first CR, LF or NUL), found by
    // the thread that indexed the block while the line was in its cache;
    // 0 when unknown (a line longer than one read).
    std::uint16_t piece_length = 0;
    std::uint16_t text_length = 0;
  };
  // The line starts, in order: every line that matters, and some that only
  // might (near `end`, or too long for one read, or let through by the
  // filter), from which the reader goes on line by line.
  std::vector<mark> marks;
  std::uint32_t from = 0;  // the first line start wholly in the block
  std::uint32_t end = 0;   // the index is complete up to this line start
  std::uint32_t end_line_ends = 0;  // the LFs in the block before `end`

  // A block's whole lines, [first, limit): after its first LF (the line
  // before began in the block before) up to its last; and the LFs in the
  // block before `first`.
  struct whole_lines {
    const char* first;
    const char* limit;
    std::size_t line_ends = 1;
  };
  // Empties the index, to be made for `what` over the `size` bytes at
  // `start`, and finds the block's whole lines. Sets `from`; nothing when
  // the block holds no whole line.
  std::optional<whole_lines> begin(lines what, const char* start, std::size_t size) {
    kind = what;
    marks.clear();
    from = end = end_line_ends = 0;
    const char* first_lf = find_lf(start, start + size);
    if (first_lf == nullptr) return std::nullopt;
    from = static_cast<std::uint32_t>(first_lf + 1 - start);
    return whole_lines{first_lf + 1, find_last_lf(first_lf, start + size) + 1};
  }
  // Marks the line start `at` of the block at `start`, with the LFs in the
  // block before it and, given its `lf` (within one read of `at`), the
  // line's cut: its text ends at `text_end`.
  void add_mark(const char* start, const char* at, std::size_t line_ends,
                const char* text_end = nullptr, const char* lf = nullptr) {
    mark cut{static_cast<std::uint32_t>(at - start), static_cast<std::uint32_t>(line_ends)};
    if (lf != nullptr) {
      cut.piece_length = static_cast<std::uint16_t>(lf - at + 1);
      cut.text_length = static_cast<std::uint16_t>(text_end - at);
    }
    marks.push_back(cut);
  }
  // The index is complete up to the line start `at`, with its LFs before.
  void complete_to(const char* start, const char* at, std::size_t line_ends) {
    end = static_cast<std::uint32_t>(at - start);
    end_line_ends = static_cast<std::uint32_t>(line_ends);
  }
};

}  // namespace tarnquill
