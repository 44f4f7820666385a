// The run's record and the two containers the summary scanner fills for the
// block report: the club's pending entry lines of the block being read, and
// the callsigns of the club's multi-operator entries of the current input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "callsign_set.h"
#include "diagnostics.h"
#include "streams.h"

namespace tarnquill {

// One record for the whole run. Made only by its constructor, so a new field
// gets its start value here and never shifts another one.
struct club_report {
  club_report(text_stream& report, diagnostics& warnings, std::string_view club_name)
      : out(report), diag(warnings), club(club_name) {}

  text_stream& out;   // the report: standard output or the "-o" file
  diagnostics& diag;  // warnings, on standard error
  std::string category;  // the current block's category line
  std::string club;      // the club name, matched byte for byte
  std::string heading;   // the current block's column-heading line
  std::string marker;    // the "~" line that opened the current block
  std::uint64_t count = 0;  // club entries reported so far
  std::optional<std::size_t> score_col;  // nothing when the heading has no "Score"
  bool multi = false;       // the current block is a multi-operator category
  std::uint64_t total = 0;  // the club's score over all inputs
  // Where the current block's heading and category lines are in the input.
  std::size_t heading_line = 0;
  std::size_t category_line = 0;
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

// True when `callsigns` holds `call`.
bool find_multi_call(const callsign_set& callsigns, std::string_view call);

// Writes one finished block: its marker, heading and category lines, the
// club's entries, and an empty line.
void print_scores(const call_list& list, callsign_set& callsigns,
                  club_report& report);

// Writes the entries, adds their scores to the total and, in a
// multi-operator block, collects their callsigns.
void print_calls(const call_list& list, callsign_set& callsigns,
                 club_report& report);

}  // namespace tarnquill
