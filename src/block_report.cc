#include "club_report.h"
#include "messages.h"
#include "text_rules.h"

namespace tarnquill {

namespace {

void warn(text_stream& err, std::string_view head, std::string_view text) {
  err.write(head);
  err.write(text);
  err.write("\n");
}

// Adds one entry's score; a score or total that does not fit in 64 bits is
// left out with a warning rather than wrapping around.
void add_score(std::string_view entry, club_report& report) {
  if (!report.score_col) return;  // warned once for the block's heading
  std::optional<std::string_view> word = score_word(entry, *report.score_col);
  if (!word) {
    warn(report.err, messages::no_score_word, entry);
    return;
  }
  std::optional<std::uint64_t> score = gather_digits(*word);
  if (!score) {
    warn(report.err, messages::score_too_large, entry);
    return;
  }
  if (*score > UINT64_MAX - report.total) {
    warn(report.err, messages::total_overflow, entry);
    return;
  }
  report.total += *score;
}

}  // namespace

void add_multi_call(callsign_set& callsigns, std::string_view call,
                    text_stream& err) {
  if (!callsigns.insert(call)) warn(err, messages::duplicate_call, call);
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
  if (!report.score_col) warn(report.err, messages::no_score_heading, report.heading);
  report.out.line(report.category);
  report.multi = is_multi_category(report.category);
  print_calls(list, callsigns, report);
  report.out.write(messages::crlf);
}

void print_calls(const call_list& list, callsign_set& callsigns,
                 club_report& report) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string_view entry = list[i];
    report.out.line(entry);
    add_score(entry, report);
    ++report.count;
    if (report.multi) {
      // An entry of only spaces and "(" has no callsign to remember.
      std::string_view call = entry_callsign(entry);
      if (!call.empty()) add_multi_call(callsigns, call, report.err);
    }
  }
}

}  // namespace tarnquill
