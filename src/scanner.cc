#include "scanner.h"

#include "messages.h"
#include "text_rules.h"

namespace tarnquill {

namespace {

// A block is written only when the club has entries in it.
void flush_pending(scanner& scan, club_report& report) {
  if (scan.pending.empty()) return;
  print_scores(scan.pending, scan.callsigns, report);
  scan.pending.clear();
}

void start_block(scanner& scan, club_report& report, std::string_view line) {
  report.marker.assign(line);
  scan.state = scan_state::HEADING;
}

void scan_entry(scanner& scan, club_report& report, std::string_view line) {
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
  } else if (contains(line, report.club)) {
    add_call(scan.pending, line);
  }
}

// An operator line of the club's multi-operator stations: its key is one of
// their callsigns. An empty line (whose key is empty) never is. Works on a
// line's text and on its raw bytes alike.
bool is_club_operator_line(const scanner& scan, std::string_view line) {
  std::string_view key = operators_key(line);
  return !key.empty() && find_multi_call(scan.callsigns, key);
}

void scan_operator(scanner& scan, club_report& report, std::string_view line) {
  if (is_club_operator_line(scan, line)) report.out.line(line);
}

}  // namespace

void scan_line(scanner& scan, club_report& report, std::string_view line) {
  switch (scan.state) {
    case scan_state::SEEK_TITLE:
      if (is_title_line(line)) {
        report.out.line(line);
        scan.state = scan_state::PREAMBLE;
      }
      return;
    case scan_state::PREAMBLE:
      if (is_marker_line(line))
        start_block(scan, report, line);
      else if (!scan.later_input)
        report.out.line(line);
      return;
    case scan_state::HEADING:
      report.heading.assign(line);
      scan.state = scan_state::CATEGORY;
      return;
    case scan_state::CATEGORY:
      report.category.assign(line);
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
  static constexpr std::string_view operators_mark = "Operators:";
  event_texts entry_lines;
  entry_lines.texts[0] = report.club.data();
  entry_lines.sizes[0] = report.club.size();
  entry_lines.texts[1] = operators_mark.data();
  entry_lines.sizes[1] = operators_mark.size();
  entry_lines.count = 2;
  entry_lines.markers = true;
  event_texts preamble_lines;
  preamble_lines.markers = true;
  std::string_view line;
  for (;;) {
    if (reader.at_line_start()) {
      // Among entries only marker lines, "Operators:" lines and the club's
      // lines matter; the operators section matters only when the club has
      // multi-operator stations; a later input's preamble is silent up to its
      // first marker line.
      if (scan.state == scan_state::ENTRIES)
        reader.skip_lines(entry_lines);
      else if (scan.state == scan_state::OPERATORS && scan.callsigns.empty())
        reader.skip_rest();
      else if (scan.state == scan_state::OPERATORS)
        reader.skip_while(
            [&](std::string_view text) { return !is_club_operator_line(scan, text); });
      else if (scan.state == scan_state::PREAMBLE && scan.later_input)
        reader.skip_lines(preamble_lines);
    }
    if (!reader.next(line)) return;
    scan_line(scan, report, line);
  }
}

void end_input(scanner& scan, club_report& report) {
  flush_pending(scan, report);
  report.out.write(messages::crlf);
  scan.state = scan_state::PREAMBLE;
  scan.later_input = true;
  scan.callsigns.clear();
}

}  // namespace tarnquill
