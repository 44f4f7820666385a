#include "entry_index.h"

#include <algorithm>

#include "line_reader.h"
#include "text_search.h"

namespace tarnquill {

void index_entry_lines(const char* start, std::size_t size, const event_texts& search,
                       std::size_t most, block_index& index) {
  auto whole = index.begin(block_index::lines::entries, start, size);
  if (!whole) return;
  auto [from, limit, line_ends] = *whole;
  while (from < limit && index.marks.size() < most) {
    const char* stop = find_event_line(from, limit, search, line_ends);
    if (stop == limit) {
      from = limit;
      break;
    }
    // Cut as the reader cuts it, within one read; a longer line it cuts in
    // pieces itself. Every line before `limit` ends in an LF.
    auto cut = find_line_ends(stop, stop + std::min(static_cast<std::size_t>(limit - stop), max_line_bytes));
    index.add_mark(start, stop, line_ends, cut.text_end, cut.lf);
    const char* lf = cut.lf != nullptr ? cut.lf : find_lf(stop, limit);
    from = lf + 1;
    ++line_ends;
  }
  index.complete_to(start, from, line_ends);
}

}  // namespace tarnquill
