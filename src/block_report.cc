#include "club_report.h"
#include "input_checks.h"
#include "messages.h"
#include "text_rules.h"

namespace tarnquill {

namespace {

std::string score_message(std::string_view head, std::string_view word, std::uint64_t score,
                          std::string_view entry) {
  std::string message(head);
  message += diagnostics::quote(word);
  message += messages::counted_as;
  message += std::to_string(score);
  message += ": ";
  message += diagnostics::quote(entry);
  return message;
}

// Adds one entry's score; a score or total that does not fit in 64 bits is
// left out with a warning rather than wrapping around. A score the column
// rule probably misread is added as read, and named.
void add_score(std::string_view entry, std::size_t line, club_report& report) {
  if (!report.score_col) return;  // warned once for the block's heading
  std::optional<std::string_view> word = score_word(entry, *report.score_col);
  if (!word) {
    report.diag.at_line(repeated::no_score_word, line,
                        std::string(messages::no_score_word) + diagnostics::quote(entry));
    return;
  }
  std::optional<std::uint64_t> score = gather_digits(*word);
  if (!score) {
    report.diag.at_line(repeated::score_too_large, line,
                        std::string(messages::score_too_large) + diagnostics::quote(entry));
    return;
  }
  switch (check_score(entry, *report.score_col, *word)) {
    case score_doubt::none:
      break;
    case score_doubt::right_of_column:
      report.diag.at_line(repeated::score_right_of_column, line,
                          score_message(messages::score_right_of_column, *word, *score, entry));
      break;
    case score_doubt::not_a_number:
      report.diag.at_line(repeated::score_not_a_number, line,
                          score_message(messages::score_not_a_number, *word, *score, entry));
      break;
    case score_doubt::digit_groups:
      report.diag.at_line(repeated::score_digit_groups, line,
                          score_message(messages::score_digit_groups, *word, *score, entry));
      break;
  }
  if (*score > UINT64_MAX - report.total) {
    report.diag.at_line(repeated::total_overflow, line,
                        std::string(messages::total_overflow) + diagnostics::quote(entry));
    return;
  }
  report.total += *score;
}

}  // namespace

void add_multi_call(callsign_set& callsigns, std::string_view call,
                    diagnostics& diag) {
  if (!callsigns.insert(call)) diag.duplicate_call(call);
}

bool find_multi_call(const callsign_set& callsigns, std::string_view call) {
  return callsigns.contains(call);
}

void print_scores(const call_list& list, callsign_set& callsigns,
                  club_report& report) {
  report.out.line(report.marker);
  report.out.line(report.heading);
  report.score_col = score_column(report.heading);
  // Without "Score" there is no column to search from: the entries are still
  // written and counted, and add nothing.
  if (!report.score_col)
    report.diag.at_line(report.heading_line,
                        std::string(messages::no_score_heading) + diagnostics::quote(report.heading));
  report.out.line(report.category);
  report.multi = is_multi_category(report.category);
  // Its stations' operator lines will not be looked for: say so.
  if (looks_multi_operator(report.category))
    report.diag.at_line(report.category_line,
                        std::string(messages::looks_multi_head) + diagnostics::quote(report.category) +
                            std::string(messages::looks_multi_tail));
  print_calls(list, callsigns, report);
  report.out.write(messages::crlf);
}

void print_calls(const call_list& list, callsign_set& callsigns,
                 club_report& report) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string_view entry = list[i];
    report.out.line(entry);
    add_score(entry, list.line(i), report);
    ++report.count;
    if (report.multi) {
      // An entry of only spaces and "(" has no callsign to remember.
      std::string_view call = entry_callsign(entry);
      if (!call.empty()) add_multi_call(callsigns, call, report.diag);
    }
  }
}

}  // namespace tarnquill
