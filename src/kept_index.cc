#include "kept_index.h"

#include <algorithm>
#include <array>

#include "line_reader.h"
#include "text_search.h"

namespace tarnquill {

void index_kept_lines(const char* start, std::size_t size, const line_filter& filter,
                      std::size_t most, block_index& index) {
  auto whole = index.begin(block_index::lines::kept, start, size);
  if (!whole) return;
  auto [line, limit, line_ends] = *whole;

  constexpr std::size_t batch = batch_lines;
  std::array<std::string_view, batch> lines;
  std::array<const char*, batch> lfs;  // nullptr for a line longer than one read
  std::array<bool, batch> kept;
  const bool use_vectors = vectors::line_vectors();
  while (line < limit && index.marks.size() + batch <= most) {
    std::size_t count = 0;
    for (; count < batch && line < limit; ++count) {
      std::size_t window = std::min(static_cast<std::size_t>(limit - line), max_line_bytes);
      const char* lf = find_lf(line, line + window, use_vectors);
      // Longer than one read: next() hands it out in pieces. Every line
      // before `limit` ends in an LF.
      lfs[count] = lf;
      if (lf == nullptr) lf = find_lf(line, limit, use_vectors);
      lines[count] = std::string_view(line, static_cast<std::size_t>(lf - line));
      line = lf + 1;
    }
    filter.keep(std::span<const std::string_view>(lines.data(), count), std::span<bool>(kept.data(), count));
    for (std::size_t i = 0; i < count; ++i) {
      if (!kept[i] && lfs[i] != nullptr) continue;
      // Cut as the reader cuts it (see block_index::mark).
      const char* text_end = lfs[i] != nullptr ? find_text_end(lines[i].data(), lfs[i]) : nullptr;
      index.add_mark(start, lines[i].data(), line_ends + i, text_end, lfs[i]);
    }
    line_ends += count;
  }
  index.complete_to(start, line, line_ends);
}

}  // namespace tarnquill
