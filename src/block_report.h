// One category block of a summary as the report writes it: the block's
// marker, heading and category lines, then the club's entries of the block,
// each counted and scored, and in a multi-operator block each station's
// callsign remembered for the operators section.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "callsign_set.h"
#include "club_report.h"
#include "diagnostics.h"
#include "listed_stations.h"

namespace tarnquill {

// The block being read: its three opening lines, and where the heading
// and category lines are in the input (for the warnings about them).
struct category_block {
  std::string marker;    // the "~" line that opened it
  std::string heading;   // the column-heading line
  std::string category;  // the category line
  std::size_t heading_line = 0;
  std::size_t category_line = 0;
  // The input's columns are padded with non-breaking spaces: its scores
  // are checked against what a reader of the columns sees.
  bool nbsp_columns = false;
};

// The club's entry lines of the block being read, in input order, with their
// line numbers. They share one buffer, so once it has grown a block costs no
// allocation per entry.
class call_list {
 public:
  void append(std::string_view text, std::size_t line = 0) {
    text_.append(text);
    ends_.push_back(text_.size());
    lines_.push_back(line);
  }
  std::size_t line(std::size_t i) const { return lines_[i]; }
  bool empty() const { return ends_.empty(); }
  std::size_t size() const { return ends_.size(); }
  std::string_view operator[](std::size_t i) const {
    std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(begin, ends_[i] - begin);
  }
  // Empties the list; its buffers keep their memory for the next block.
  void clear() {
    text_.clear();
    ends_.clear();
    lines_.clear();
  }

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
  std::vector<std::size_t> lines_;
};

// Appends an entry line (and its line number) to the pending list.
inline void add_call(call_list& list, std::string_view text, std::size_t line = 0) {
  list.append(text, line);
}

// Adds a callsign to the input's multi-operator callsigns; one already there
// is reported as a duplicate on standard error and not added again.
void add_multi_call(callsign_set& callsigns, std::string_view call,
                    diagnostics& diag);

// Writes one finished block: its marker, heading and category lines, the
// club's entries (print_calls()), and an empty line.
void print_scores(const category_block& block, const call_list& list, callsign_set& callsigns,
                  listed_stations& stations, club_report& report);

// Writes the entries, adds their scores (from under the heading's "Score"
// column, `score_col`: none when the heading has no "Score") to the total
// and, in a multi-operator category (`multi`), collects their callsigns.
// Each entry's station is noted in `stations` with its line.
void print_calls(const call_list& list, std::optional<std::size_t> score_col, bool multi,
                 callsign_set& callsigns, listed_stations& stations, club_report& report);

// Names each station of the summary listed more than once, with the line
// it was first listed on: its score was counted each time.
void warn_listed_twice(listed_stations& stations, club_report& report);

}  // namespace tarnquill
