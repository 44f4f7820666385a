// Runs the summary scanner over summaries held in memory, as one run does
// (without the banner and the total), for the scanner's tests.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "club_matcher.h"
#include "line_reader.h"
#include "memory_env.h"
#include "scanner.h"

namespace tarnquill::testing {

struct scanned {
  std::string report;
  std::string err;
  std::uint64_t total = 0;
  std::uint64_t count = 0;
  bool operator==(const scanned&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const scanned& s) {
  return os << "total " << s.total << ", count " << s.count << ", " << s.report.size()
            << " report bytes";
}

// How the lines are handed to the scanner: every one through scan_line, or
// through scan_input, which skips the lines that cannot matter, finding
// them itself or (read_ahead) in the index a second thread made of each
// block as it read it ahead, as a run does with files and memory.
enum class scan_mode { line_by_line, skipping, read_ahead };

inline scanned scan(const std::vector<std::string>& inputs, const std::string& club,
                    scan_mode mode = scan_mode::skipping, std::size_t block = 1 << 20,
                    club_match how = club_match::anywhere) {
  string_sink out_sink, err_sink;
  text_stream out(out_sink), err(err_sink);
  diagnostics diag(err);
  diag.start_file("input");
  const club_matcher matcher(club, how);
  club_report report(out, diag, matcher);
  scanner state;
  // The index is asked for with a matcher of its own, as a caller holding
  // a copy of the club name would: the same bytes make the same search.
  // Made before the reader, so it outlives the reader's thread.
  const club_matcher indexed(club, how);
  line_reader reader(block);
  if (mode == scan_mode::read_ahead) reader.index_lines(indexed.entry_lines());
  for (const std::string& input : inputs) {
    if (mode == scan_mode::read_ahead)
      reader.start(std::make_unique<string_source>(input));
    else
      reader.start(std::make_unique<unhurried_source>(input));
    if (mode != scan_mode::line_by_line) {
      scan_input(state, report, reader);
    } else {
      std::string_view line;
      while (reader.next(line)) scan_piece(state, report, reader, line);
    }
    end_input(state, report);
    diag.end_file();
  }
  out.finish();
  err.finish();
  return {out_sink.data(), err_sink.data(), report.total, report.count};
}

}  // namespace tarnquill::testing
