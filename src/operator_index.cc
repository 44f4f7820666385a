#include "operator_index.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "callsign_set.h"
#include "line_reader.h"
#include "text_rules.h"
#include "text_search.h"

namespace tarnquill {

void index_operator_lines(const char* start, std::size_t size, const callsign_filter& filter,
                          std::size_t most, block_index& index) {
  const char* line = nullptr;
  const char* limit = nullptr;
  if (!index.begin(block_index::lines::operators, start, size, line, limit)) return;
  std::size_t line_ends = 1;  // the block's first

  // A batch of lines at a time: the filter words of all its keys are asked
  // for before any is read, so their cache misses overlap.
  constexpr std::size_t batch = 16;
  std::array<const char*, batch> starts;
  std::array<const char*, batch> lfs;  // nullptr for a line longer than one read
  std::array<std::uint64_t, batch> hashes;
  std::array<bool, batch> keyed;
  std::array<bool, batch> marked;
  while (line < limit && index.marks.size() + batch <= most) {
    std::size_t count = 0;
    for (; count < batch && line < limit; ++count) {
      std::size_t window = std::min(static_cast<std::size_t>(limit - line), max_line_bytes);
      const char* lf = find_lf(line, line + window);
      // Longer than one read: next() hands it out in pieces. Every line
      // before `limit` ends in an LF.
      bool long_line = lf == nullptr;
      if (long_line)
        lf = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(limit - line)));
      std::string_view raw(line, static_cast<std::size_t>(lf - line));
      std::string_view key = operators_key(raw);
      starts[count] = line;
      lfs[count] = long_line ? nullptr : lf;
      keyed[count] = !key.empty();
      hashes[count] = callsign_set::hash(key);
      filter.prefetch(hashes[count]);
      marked[count] = long_line || is_marker_line(raw);
      line = lf + 1;
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (!marked[i] && !(keyed[i] && filter.may_contain(hashes[i]))) continue;
      // Cut as the reader cuts it (see block_index::mark).
      const char* text_end = lfs[i] != nullptr ? find_text_end(starts[i], lfs[i]) : nullptr;
      index.add_mark(start, starts[i], line_ends + i, text_end, lfs[i]);
    }
    line_ends += count;
  }
  index.complete_to(start, line, line_ends);
}

}  // namespace tarnquill
