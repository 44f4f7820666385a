#include "operator_index.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "callsign_set.h"
#include "text_rules.h"

namespace tarnquill {

void sift_operator_lines(const callsign_filter& calls, std::span<const std::string_view> lines,
                         std::span<std::uint64_t> hashes, std::span<bool> may_matter) {
  // Worked out in local arrays, which nothing else can write: stores
  // through the spans (bytes, for may_matter) would make the compiler read
  // everything again after each.
  const std::size_t count = lines.size();
  const bool use_vectors = vectors::line_vectors();
  std::array<std::uint64_t, batch_lines> h;
  std::array<bool, batch_lines> keyed;
  for (std::size_t i = 0; i < count; ++i) {
    std::string_view key = operators_key(lines[i], use_vectors);
    keyed[i] = !key.empty();
    h[i] = callsign_set::hash(key);
    calls.prefetch(h[i]);
  }
  std::array<bool, batch_lines> matters;
  for (std::size_t i = 0; i < count; ++i)
    matters[i] = (keyed[i] && calls.may_contain(h[i])) || is_marker_line(lines[i]);
  std::copy_n(h.begin(), count, hashes.begin());
  std::copy_n(matters.begin(), count, may_matter.begin());
}

void operator_lines::keep(std::span<const std::string_view> lines, std::span<bool> kept) const {
  std::array<std::uint64_t, batch_lines> hashes;
  sift_operator_lines(calls_, lines, hashes, kept);
}

}  // namespace tarnquill
