// The operators section of a large summary holds millions of short lines,
// and only the club's stations' lines matter there (and a marker line, which
// is warned about). The scanner hands the reader this filter, made from the
// input's callsigns once they are final: the thread reading ahead rules the
// other lines out as it reads each block, and the scanner reads only the few
// the filter lets through.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "callsign_filter.h"
#include "kept_index.h"

namespace tarnquill {

// Sifts a batch of the operators section's lines (raw bytes before their
// LF, at most batch_lines): hashes[i] gets the hash of line i's key, and
// may_matter[i] whether the line may matter, its key perhaps one of the
// callsigns `calls` holds, or it is a marker line. The filter words of all
// the batch's keys are asked for before any is read, so their cache misses
// overlap. The reading thread's filter and the scanner both sift with it.
void sift_operator_lines(const callsign_filter& calls, std::span<const std::string_view> lines,
                         std::span<std::uint64_t> hashes, std::span<bool> may_matter);

class operator_lines final : public line_filter {
 public:
  // Keeps its own copy: the callsign set stays the scanner's.
  explicit operator_lines(const callsign_filter& calls) : calls_(calls) {}
  // A line is kept when its key may be one of the callsigns, or when it is
  // a marker line.
  void keep(std::span<const std::string_view> lines, std::span<bool> kept) const override;

 private:
  callsign_filter calls_;
};

}  // namespace tarnquill
