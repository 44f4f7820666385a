// The operators section of a large summary holds millions of short lines,
// and only the club's stations' lines matter there (and a marker line, which
// is warned about). The scanner hands the reader this filter, made from the
// input's callsigns once they are final: the thread reading ahead rules the
// other lines out as it reads each block, and the scanner reads only the few
// the filter lets through.
#pragma once

#include <span>
#include <string_view>

#include "callsign_filter.h"
#include "kept_index.h"

namespace tarnquill {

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
