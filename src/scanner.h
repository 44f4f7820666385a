// The summary scanner: a line-by-line state machine over the layout of a
// score summary. Before the title line (the first line starting with a year)
// everything is skipped; the title and the preamble after it are echoed for
// the first input only; each category block is a "~" marker line, a
// column-heading line, a category line and entry lines; an "Operators:" line
// among the entries starts the operators section, which runs to the end of
// the input.
#pragma once

#include <string_view>

#include "club_report.h"
#include "line_reader.h"

namespace tarnquill {

enum class scan_state { SEEK_TITLE, PREAMBLE, HEADING, CATEGORY, ENTRIES, OPERATORS };

// Lives for the whole run; carries over from one input to the next.
struct scanner {
  scan_state state = scan_state::SEEK_TITLE;
  bool later_input = false;  // the first input has ended: no more preamble
  call_list pending;         // the club's entries of the current block
  callsign_set callsigns;    // the club's multi-operator callsigns, this input
};

// Handles one line's text (no CR or LF, at most 255 bytes).
void scan_line(scanner& scan, club_report& report, std::string_view line);

// Handles every line of one input, as scan_line() would, but skips the runs
// of lines that the current state can only ignore without handing them out
// one by one. It does not end the input; the reader tells a read error.
void scan_input(scanner& scan, club_report& report, line_reader& reader);

// Ends an input: writes a block still pending and an empty line, and forgets
// the input's callsigns (their table keeps its memory for the next input).
void end_input(scanner& scan, club_report& report);

}  // namespace tarnquill
