// The summary scanner: a line-by-line state machine over the layout of a
// score summary. Before the title line (the first line starting with a year)
// everything is skipped; the title and the preamble after it are echoed for
// the first input only; each category block is a "~" marker line, a
// column-heading line, a category line and entry lines; an "Operators:" line
// among the entries starts the operators section, which runs to the end of
// the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "block_report.h"
#include "club_report.h"
#include "line_reader.h"

namespace tarnquill {

enum class scan_state { SEEK_TITLE, PREAMBLE, HEADING, CATEGORY, ENTRIES, OPERATORS };

// An entry field that holds the club name without being it ("Alpha Club
// North" for "Alpha Club"), where it was first seen and how often.
struct club_field_note {
  std::string field;
  std::string file;
  std::size_t line = 0;
  std::uint64_t entries = 0;
};

// Lives for the whole run; carries over from one input to the next.
struct scanner {
  scan_state state = scan_state::SEEK_TITLE;
  bool later_input = false;  // the first input has ended: no more preamble
  category_block block;      // the block being read
  call_list pending;         // the club's entries of the current block
  // Entries of this input that held the club name in its other bytes (an
  // older code page's).
  std::size_t other_form_entries = 0;
  callsign_set callsigns;    // the club's multi-operator callsigns, this input,
                             // marked seen when their operator line comes
  listed_stations stations;  // the club's stations, this input, with their lines

  // With keep_titles (a season table), the title line of the input being
  // read, once seen: a later input's is otherwise skipped unread.
  bool keep_titles = false;
  std::string title;

  // Set by whoever hands a line over: its number in the input, and whether
  // it is a piece of a line longer than one read.
  std::size_t line = 0;
  bool in_pieces = false;

  // What the current input has shown, for the warnings at its end.
  bool input_empty = false;          // not a byte in it (set by the run)
  bool nbsp_columns = false;         // columns padded with non-breaking
                                     // spaces (set by the run)
  bool saw_block = false;            // a marker line
  bool warned_joined = false;        // a block after the operators section
  std::size_t warned_long_line = 0;  // the long line last warned about
  // The end of the last piece of a line longer than one read, when the line
  // goes on: the club name may run across into the next piece.
  std::string piece_tail;
  std::size_t piece_tail_line = 0;  // its line, 0 when there is none
  std::string line_start;           // the start of that line, to name it
  // Over the run, at most max_club_fields of them.
  std::vector<club_field_note> club_fields;
  static constexpr std::size_t max_club_fields = 10;
};

// Handles one line's text (no CR or LF, at most 255 bytes).
void scan_line(scanner& scan, club_report& report, std::string_view line);

// Handles the piece `reader` has just handed out, as scan_line() does, with
// its line number and whether it is part of a longer line.
inline void scan_piece(scanner& scan, club_report& report, const line_reader& reader,
                       std::string_view piece) {
  scan.line = reader.line_number();
  scan.in_pieces = !reader.whole_line();
  scan_line(scan, report, piece);
}

// Handles every line of one input, as scan_line() would, but skips the runs
// of lines that the current state can only ignore without handing them out
// one by one. It does not end the input; the reader tells a read error.
void scan_input(scanner& scan, club_report& report, line_reader& reader);

// Ends an input: writes a block still pending and an empty line, warns about
// what the input lacked, and forgets the input's callsigns (their table keeps
// its memory for the next input).
void end_input(scanner& scan, club_report& report);

// Names, once each, the entry fields that held the club name inside a longer
// text, at the end of the run.
void warn_club_fields(const scanner& scan, diagnostics& diag);

}  // namespace tarnquill
