#include "operator_index.h"

#include <array>
#include <cstdint>

#include "callsign_set.h"
#include "text_rules.h"

namespace tarnquill {

void operator_lines::keep(std::span<const std::string_view> lines, std::span<bool> kept) const {
  // The filter words of all the batch's keys are asked for before any is
  // read, so their cache misses overlap.
  std::array<std::uint64_t, batch_lines> hashes;
  std::array<bool, batch_lines> keyed;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view key = operators_key(lines[i]);
    keyed[i] = !key.empty();
    hashes[i] = callsign_set::hash(key);
    calls_.prefetch(hashes[i]);
  }
  for (std::size_t i = 0; i < lines.size(); ++i)
    kept[i] = (keyed[i] && calls_.may_contain(hashes[i])) || is_marker_line(lines[i]);
}

}  // namespace tarnquill
