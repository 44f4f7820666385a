#include "scanner.h"

#include <algorithm>
#include <array>
#include <span>
#include <optional>

#include "input_checks.h"
#include "messages.h"
#include "operator_index.h"
#include "text_rules.h"

namespace tarnquill {

namespace {

// A block is written only when the club has entries in it.
void flush_pending(scanner& scan, club_report& report) {
  if (scan.pending.empty()) return;
  print_scores(scan.block, scan.pending, scan.callsigns, scan.stations, report);
  scan.pending.clear();
}

// A line that matters read in pieces: said once a line.
void check_whole(scanner& scan, club_report& report, std::string_view line) {
  if (!scan.in_pieces || scan.warned_long_line == scan.line) return;
  scan.warned_long_line = scan.line;
  report.diag.at_line(repeated::long_line, scan.line,
                      std::string(messages::long_line) + diagnostics::quote(line));
}

void start_block(scanner& scan, club_report& report, std::string_view line) {
  check_whole(scan, report, line);
  scan.block.marker.assign(line);
  scan.block.nbsp_columns = scan.nbsp_columns;
  scan.saw_block = true;
  scan.state = scan_state::HEADING;
}

// The block's heading or category line, and where it is, for the block
// report.
void keep_block_line(scanner& scan, club_report& report, std::string_view line, std::string& text,
                     std::size_t& number) {
  check_whole(scan, report, line);
  text.assign(line);
  number = scan.line;
}

void note_club_field(scanner& scan, club_report& report, std::string_view line,
                     std::size_t match) {
  // Non-breaking spaces hide the fields' bounds: the file's own warning
  // says why, instead of one about the club name on every entry.
  if (scan.nbsp_columns) return;
  // The usual entry (the club name a field of its own) has none.
  std::optional<std::string_view> field = report.match().field_around(line, match);
  if (!field) return;
  for (club_field_note& note : scan.club_fields) {
    if (note.field == *field) {
      ++note.entries;
      return;
    }
  }
  if (scan.club_fields.size() < scanner::max_club_fields)
    scan.club_fields.push_back({std::string(*field), report.diag.file(), scan.line, 1});
}

// A line longer than one read is handed over in pieces, each scanned as a
// line: a club name that the cut between two pieces runs through is in
// neither, and the entry would go uncounted in silence.
[[gnu::cold, gnu::noinline]] void check_name_across_pieces(scanner& scan, club_report& report,
                                                           std::string_view piece) {
  const std::size_t reach = report.match().name().size() - 1;
  if (scan.piece_tail_line == scan.line && scan.warned_long_line != scan.line) {
    std::string joined = scan.piece_tail;
    joined.append(piece.substr(0, reach));
    if (report.match().find(joined) != std::string_view::npos) {
      scan.warned_long_line = scan.line;
      report.diag.at_line(repeated::long_line, scan.line,
                          std::string(messages::club_name_cut) + diagnostics::quote(scan.line_start + "..."));
    }
  } else {
    constexpr std::size_t shown = 40;
    scan.line_start.assign(piece.substr(0, shown));
  }
  // A whole read's text: the line goes on in the next piece.
  scan.piece_tail_line = 0;
  if (piece.size() == max_line_bytes) {
    scan.piece_tail.assign(piece.substr(max_line_bytes - reach));
    scan.piece_tail_line = scan.line;
  }
}

void scan_entry(scanner& scan, club_report& report, std::string_view line) {
  // (A name longer than one read is never found in any line.)
  if (scan.in_pieces && report.match().name().size() > 1 && report.match().name().size() <= max_line_bytes)
    check_name_across_pieces(scan, report, line);
  if (is_marker_line(line)) {
    flush_pending(scan, report);
    start_block(scan, report, line);
  } else if (contains(line, "Operators:")) {
    flush_pending(scan, report);
    // The section's heading is worth writing only when the club has
    // multi-operator stations whose operator lines will follow it.
    if (!scan.callsigns.empty()) {
      report.out.line(line);
      report.out.write(messages::crlf);
    }
    scan.state = scan_state::OPERATORS;
  } else if (std::size_t match = report.match().find(line); match != std::string_view::npos) {
    check_whole(scan, report, line);
    add_call(scan.pending, line, scan.line);
    if (report.match().other_at(line, match)) ++scan.other_form_entries;
    note_club_field(scan, report, line, match);
  }
}

// `key_hash`: the hash of the line's key, when the caller has it.
void scan_operator(scanner& scan, club_report& report, std::string_view line,
                   std::optional<std::uint64_t> key_hash = std::nullopt) {
  // A club operator line: its key is one of the club's callsigns, now seen.
  std::string_view key = operators_key(line);
  if (!key.empty() && !scan.callsigns.empty() &&
      scan.callsigns.mark_seen(key, key_hash ? *key_hash : callsign_set::hash(key))) {
    check_whole(scan, report, line);
    report.out.line(line);
  } else if (is_marker_line(line) && !scan.warned_joined) {
    // The section runs to the end of the input, so these blocks are never
    // read; once said is enough.
    scan.warned_joined = true;
    report.diag.at_line(scan.line, std::string(messages::joined_summaries));
  }
}

// Handles a batch of whole lines of the operators section (raw bytes; the
// first is line `first`), as scan_line() would one by one. Only a line whose
// key may be a club callsign, or a marker line, can matter: the batch is
// sifted by the callsigns' filter, then the table slots of the lines left
// are asked for together before any is used, so their cache misses overlap.
std::size_t take_operator_lines(scanner& scan, club_report& report,
                                std::span<const std::string_view> lines, std::size_t first) {
  std::array<std::uint64_t, batch_lines> hashes;
  std::array<bool, batch_lines> may_matter;
  sift_operator_lines(scan.callsigns.filter(), lines, hashes, may_matter);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (may_matter[i]) scan.callsigns.prefetch(hashes[i]);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!may_matter[i]) continue;
    scan.line = first + i;
    scan.in_pieces = false;
    scan_operator(scan, report, line_text(lines[i]), hashes[i]);
  }
  return lines.size();
}

// The club's multi-operator stations with no operator line in the input.
void check_operator_lines(const scanner& scan, club_report& report) {
  if (scan.callsigns.empty()) return;
  if (scan.state != scan_state::OPERATORS) {
    report.diag.in_file(messages::no_operators_section);
    return;
  }
  std::vector<std::string> named;
  std::size_t missing = scan.callsigns.unseen(diagnostics::shown_per_kind, named);
  for (const std::string& call : named)
    report.diag.in_file(std::string(messages::no_operator_line) + call);
  if (missing > named.size())
    report.diag.in_file(std::string(messages::more_stations) + std::to_string(missing - named.size()) +
                        std::string(messages::more_stations_tail));
}

}  // namespace

void scan_line(scanner& scan, club_report& report, std::string_view line) {
  switch (scan.state) {
    case scan_state::SEEK_TITLE:
      if (is_title_line(line)) {
        report.out.line(line);
        if (scan.keep_titles) scan.title.assign(line);
        scan.state = scan_state::PREAMBLE;
      }
      return;
    case scan_state::PREAMBLE:
      if (is_marker_line(line))
        start_block(scan, report, line);
      else if (!scan.later_input)
        report.out.line(line);
      else if (scan.keep_titles && scan.title.empty() && is_title_line(line))
        scan.title.assign(line);
      return;
    case scan_state::HEADING:
      keep_block_line(scan, report, line, scan.block.heading, scan.block.heading_line);
      scan.state = scan_state::CATEGORY;
      return;
    case scan_state::CATEGORY:
      keep_block_line(scan, report, line, scan.block.category, scan.block.category_line);
      scan.state = scan_state::ENTRIES;
      return;
    case scan_state::ENTRIES:
      scan_entry(scan, report, line);
      return;
    case scan_state::OPERATORS:
      scan_operator(scan, report, line);
      return;
  }
}

void scan_input(scanner& scan, club_report& report, line_reader& reader) {
  const event_texts& entry_lines = report.match().entry_lines();
  event_texts marker_lines;
  marker_lines.markers = true;
  std::string_view line;
  bool operators_indexed = false;
  for (;;) {
    if (reader.at_line_start()) {
      // Among entries only marker lines, "Operators:" lines and the club's
      // lines matter; in the operators section, the club's operator lines
      // and the first marker line (a warning); a later input's preamble is
      // silent up to its first marker line.
      if (scan.state == scan_state::ENTRIES)
        reader.skip_lines(entry_lines);
      else if (scan.state == scan_state::OPERATORS && scan.callsigns.empty())
        scan.warned_joined ? reader.skip_rest() : reader.skip_lines(marker_lines);
      else if (scan.state == scan_state::OPERATORS) {
        // The callsigns are final from here on: the thread reading ahead
        // can rule out most operator lines as it reads them, rather than
        // this thread looking at each (BENCHMARKS.md has what it is worth).
        if (!operators_indexed) reader.keep_lines(std::make_shared<operator_lines>(scan.callsigns.filter()));
        operators_indexed = true;
        reader.take_lines([&](std::span<const std::string_view> lines, std::size_t first) {
          return take_operator_lines(scan, report, lines, first);
        });
      }
      else if (scan.state == scan_state::PREAMBLE && scan.later_input &&
               !(scan.keep_titles && scan.title.empty()))
        reader.skip_lines(marker_lines);
    }
    if (!reader.next(line)) return;
    scan_piece(scan, report, reader, line);
  }
}

void end_input(scanner& scan, club_report& report) {
  flush_pending(scan, report);
  report.out.write(messages::crlf);
  warn_listed_twice(scan.stations, report);
  check_operator_lines(scan, report);
  if (scan.state == scan_state::SEEK_TITLE)
    report.diag.in_file(scan.input_empty ? messages::empty_file : messages::no_title);
  else if (!scan.saw_block)
    report.diag.in_file(messages::no_block);
  scan.state = scan_state::PREAMBLE;
  scan.later_input = true;
  scan.callsigns.clear();
  scan.stations.clear();
  scan.saw_block = false;
  scan.warned_joined = false;
  scan.warned_long_line = 0;
  scan.piece_tail_line = 0;
  scan.input_empty = false;
  scan.nbsp_columns = false;
}

void warn_club_fields(const scanner& scan, diagnostics& diag) {
  for (const club_field_note& note : scan.club_fields)
    diag.in_file(note.file, note.line,
                 std::string(messages::club_in_field_head) + diagnostics::quote(note.field) +
                     std::string(messages::club_in_field_middle) + std::to_string(note.entries) +
                     std::string(note.entries == 1 ? messages::club_in_field_tail_one
                                                   : messages::club_in_field_tail));
}

}  // namespace tarnquill
