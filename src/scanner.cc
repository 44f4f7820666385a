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

void scan_operator(scanner& scan, club_report& report, std::string_view line) {
  if (line.empty() || scan.callsigns.empty()) return;
  if (find_multi_call(scan.callsigns, operators_key(line))) report.out.line(line);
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

void end_input(scanner& scan, club_report& report) {
  flush_pending(scan, report);
  report.out.write(messages::crlf);
  scan.state = scan_state::PREAMBLE;
  scan.later_input = true;
  scan.callsigns.clear();
}

}  // namespace tarnquill
