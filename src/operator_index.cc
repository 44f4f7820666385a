#include "operator_index.h"

#include <array>
#include <cstdint>

#include "callsign_set.h"
#include "text_rules.h"

namespace tarnquill {

void sift_operator_lines(const callsign_filter& calls, std::span<const std::string_view> lines,
                         std::span<std::uint64_t> hashes, std::span<bool> may_matter) {
  std::array<bool, batch_lines> keyed;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view key = operators_key(lines[i]);
    keyed[i] = !key.empty();
    hashes[i] = callsign_set::hash(key);
    calls.prefetch(hashes[i]);
  }
  for (std::size_t i = 0; i < lines.size(); ++i)
    may_matter[i] = (keyed[i] && calls.may_contain(hashes[i])) || is_marker_line(lines[i]);
}

void operator_lines::keep(std::span<const std::string_view> lines, std::span<bool> kept) const {
  std::array<std::uint64_t, batch_lines> hashes;
  sift_operator_lines(calls_, lines, hashes, kept);
}

}  // namespace tarnquill
