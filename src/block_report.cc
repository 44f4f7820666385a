#include "block_report.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "input_checks.h"
#include "messages.h"
#include "text_rules.h"

namespace tarnquill {

namespace {

// The warnings are out of the way of the usual entry, which needs none.
[[gnu::cold, gnu::noinline]] void warn_entry(club_report& report, repeated kind, std::size_t line,
                                             std::string_view head, std::string_view entry) {
  report.diag.at_line(kind, line, std::string(head) + diagnostics::quote(entry));
}

[[gnu::cold, gnu::noinline]] void warn_score(club_report& report, score_doubt doubt,
                                             std::size_t line, std::string_view word,
                                             std::uint64_t score, std::string_view entry) {
  bool right = doubt == score_doubt::right_of_column;
  bool groups = doubt == score_doubt::digit_groups;
  repeated kind = right    ? repeated::score_right_of_column
                  : groups ? repeated::score_digit_groups
                           : repeated::score_not_a_number;
  std::string message(right    ? messages::score_right_of_column
                      : groups ? messages::score_digit_groups
                               : messages::score_not_a_number);
  message += diagnostics::quote(word);
  message += messages::counted_as;
  message += std::to_string(score);
  message += ": ";
  message += diagnostics::quote(entry);
  report.diag.at_line(kind, line, message);
}

// Where the block's scores stand and how they are written, gathered as
// they are added: enough to tell at the block's end, with no memory per
// entry, whether an entry may be out of line with the others.
struct score_shape {
  static constexpr std::size_t none = SIZE_MAX;
  std::size_t start = none, end = none;
  bool starts_differ = false, ends_differ = false;
  bool grouped = false;          // a score with digit groups
  bool ungrouped_large = false;  // a score of 1,000 or more without them

  void add(std::string_view entry, std::string_view word, std::uint64_t score) {
    auto word_start = static_cast<std::size_t>(word.data() - entry.data());
    auto word_end = word_start + word.size();
    if (start == none) {
      start = word_start;
      end = word_end;
    }
    starts_differ |= word_start != start;
    ends_differ |= word_end != end;
    if (has_digit_groups(word)) grouped = true;
    else if (score >= 1000) ungrouped_large = true;
  }
  // Right-aligned scores end at one column, left-aligned ones start at one.
  // (A score under 1,000 is looked at as it is added.)
  bool worth_a_look() const { return (grouped && ungrouped_large) || (starts_differ && ends_differ); }
};

// The column more than half of `columns` share (two at least); none when
// there is no such column. Only a column held by more than half can be the
// one left standing when each differing pair cancels out (a majority vote).
std::size_t most_common(const std::vector<std::size_t>& columns) {
  std::size_t candidate = score_shape::none, lead = 0;
  for (std::size_t column : columns) {
    if (lead == 0) candidate = column;
    if (column == candidate) ++lead;
    else --lead;
  }
  const auto held = static_cast<std::size_t>(std::count(columns.begin(), columns.end(), candidate));
  return held >= 2 && held * 2 > columns.size() ? candidate : score_shape::none;
}

// The block's entries out of line with the others, named with the score
// taken and the number left of it the line probably meant: a score without
// the digit groups most of the block's scores have, with a grouped number
// left of it; or a score that neither starts nor ends where most of the
// block's scores do, with a number left of it.
[[gnu::cold, gnu::noinline]] void check_out_of_line(const call_list& list, std::size_t score_col,
                                                    club_report& report) {
  struct taken {
    std::string_view word;
    std::uint64_t score = 0;
  };
  std::vector<taken> words(list.size());
  std::vector<std::size_t> starts, ends;
  std::size_t grouped = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::optional<std::string_view> word = score_word(list[i], score_col);
    bool plain = true;
    std::optional<std::uint64_t> score = word ? gather_digits(*word, plain) : std::nullopt;
    // Those already warned about are left to their warning.
    if (!score || check_score(list[i], score_col, *word, plain) != score_doubt::none) continue;
    words[i] = {*word, *score};
    auto start = static_cast<std::size_t>(word->data() - list[i].data());
    starts.push_back(start);
    ends.push_back(start + word->size());
    if (has_digit_groups(*word)) ++grouped;
  }
  const bool block_grouped = grouped * 2 > starts.size();
  const std::size_t common_start = most_common(starts), common_end = most_common(ends);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto [word, score] = words[i];
    if (word.empty() || has_digit_groups(word) || score == 0) continue;
    const std::string_view entry = list[i];
    // A score under 1,000 with a grouped number left of it was named as it
    // was added.
    const bool small = score < 1000;
    if (small && number_left_of(entry, word, true)) continue;
    std::string_view head = messages::score_out_of_line;
    std::optional<std::string_view> meant;
    if (!small && block_grouped) meant = number_left_of(entry, word, true);
    // Right-aligned scores of several widths share only their end,
    // left-aligned ones only their start: out of line is away from each
    // edge most of the block's scores share.
    if (!meant && (common_start != score_shape::none || common_end != score_shape::none)) {
      auto start = static_cast<std::size_t>(word.data() - entry.data());
      if (start != common_start && start + word.size() != common_end) {
        meant = number_left_of(entry, word, false);
        head = messages::score_out_of_column;
      }
    }
    if (!meant) continue;
    report.diag.at_line(repeated::score_out_of_line, list.line(i),
                        std::string(head) + diagnostics::quote(word) + std::string(messages::counted_as) +
                            std::to_string(score) + std::string(messages::score_out_of_line_meant) +
                            diagnostics::quote(*meant) + "?: " + diagnostics::quote(entry));
  }
}

// A small score with a grouped number left of it: the entry's columns are
// shifted, and the number left of the column was the score.
[[gnu::cold, gnu::noinline]] void warn_if_out_of_line(club_report& report, std::size_t line,
                                                      std::string_view word, std::uint64_t score,
                                                      std::string_view entry) {
  if (word.find_first_of(",.") != std::string_view::npos) return;
  std::optional<std::string_view> meant = number_left_of(entry, word, true);
  if (!meant) return;
  report.diag.at_line(repeated::score_out_of_line, line,
                      std::string(messages::score_out_of_line) + diagnostics::quote(word) +
                          std::string(messages::counted_as) + std::to_string(score) +
                          std::string(messages::score_out_of_line_meant) + diagnostics::quote(*meant) +
                          "?: " + diagnostics::quote(entry));
}

// Adds one entry's score, and returns it; a score or total that does not
// fit in 64 bits is left out with a warning rather than wrapping around.
std::uint64_t add_score(std::string_view entry, std::size_t line, std::optional<std::size_t> score_col,
               club_report& report, score_shape& shape) {
  if (!score_col) return 0;  // warned once for the block's heading
  std::optional<std::string_view> word = score_word(entry, *score_col);
  if (!word) {
    warn_entry(report, repeated::no_score_word, line, messages::no_score_word, entry);
    return 0;
  }
  bool plain = true;
  std::optional<std::uint64_t> score = gather_digits(*word, plain);
  if (!score) {
    warn_entry(report, repeated::score_too_large, line, messages::score_too_large, entry);
    return 0;
  }
  score_doubt doubt = check_score(entry, *score_col, *word, plain);
  if (doubt != score_doubt::none) {
    warn_score(report, doubt, line, *word, *score, entry);
  } else {
    shape.add(entry, *word, *score);
    if (*score != 0 && *score < 1000) warn_if_out_of_line(report, line, *word, *score, entry);
  }
  if (*score > UINT64_MAX - report.total) {
    warn_entry(report, repeated::total_overflow, line, messages::total_overflow, entry);
    return 0;
  }
  report.total += *score;
  return *score;
}

// In a summary whose columns are padded with non-breaking spaces, the
// entries whose score, read as a reader sees the columns (each such space a
// space), differs from the one counted.
[[gnu::cold, gnu::noinline]] void check_nbsp_scores(const category_block& block, const call_list& list,
                                                    std::optional<std::size_t> score_col, club_report& report) {
  const std::string heading = without_nbsp(block.heading);
  const std::optional<std::size_t> seen_col = score_column(heading);
  for (std::size_t i = 0; i < list.size() && seen_col; ++i) {
    const std::string_view entry = list[i];
    if (entry.find("\xC2\xA0") == std::string_view::npos) continue;
    bool plain = true;
    std::optional<std::string_view> word = score_col ? score_word(entry, *score_col) : std::nullopt;
    std::uint64_t counted = word ? gather_digits(*word, plain).value_or(0) : 0;
    const std::string seen_entry = without_nbsp(entry);
    std::optional<std::string_view> seen_word = score_word(seen_entry, *seen_col);
    if (!seen_word) continue;
    std::uint64_t seen = gather_digits(*seen_word, plain).value_or(0);
    if (seen == counted) continue;
    report.diag.at_line(repeated::nbsp_score, list.line(i),
                        std::string(messages::nbsp_score_head) + std::to_string(counted) +
                            std::string(messages::nbsp_score_middle) + diagnostics::quote(*seen_word) +
                            ": " + diagnostics::quote(seen_entry));
  }
}

}  // namespace

void add_multi_call(callsign_set& callsigns, std::string_view call,
                    diagnostics& diag) {
  if (!callsigns.insert(call)) diag.duplicate_call(call);
}

void print_scores(const category_block& block, const call_list& list, callsign_set& callsigns,
                  listed_stations& stations, club_report& report) {
  report.out.line(block.marker);
  report.out.line(block.heading);
  // Without "Score" there is no column to search from: the entries are still
  // written and counted, and add nothing.
  const std::optional<std::size_t> score_col = score_column(block.heading);
  if (!score_col)
    report.diag.at_line(block.heading_line,
                        std::string(messages::no_score_heading) + diagnostics::quote(block.heading));
  report.out.line(block.category);
  // Its stations' operator lines will not be looked for: say so.
  if (looks_multi_operator(block.category))
    report.diag.at_line(block.category_line,
                        std::string(messages::looks_multi_head) + diagnostics::quote(block.category) +
                            std::string(messages::looks_multi_tail));
  print_calls(list, score_col, is_multi_category(block.category), callsigns, stations, report);
  if (block.nbsp_columns) check_nbsp_scores(block, list, score_col, report);
  report.out.write(messages::crlf);
}

void print_calls(const call_list& list, std::optional<std::size_t> score_col, bool multi,
                 callsign_set& callsigns, listed_stations& stations, club_report& report) {
  // Each callsign lands in a table slot of its own, seldom in the cache: the
  // slots of the callsigns a few entries ahead are asked for early.
  constexpr std::size_t ahead = 8;
  score_shape shape;
  auto fetch_slot = [&](std::size_t i) {
    if (i < list.size()) callsigns.prefetch(callsign_set::hash(entry_callsign(list[i])));
  };
  if (multi) {
    callsigns.reserve(list.size());
    for (std::size_t i = 0; i < ahead; ++i) fetch_slot(i);
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string_view entry = list[i];
    if (multi) fetch_slot(i + ahead);
    report.out.line(entry);
    const std::uint64_t score = add_score(entry, list.line(i), score_col, report, shape);
    ++report.count;
    stations.note_entry(entry, list.line(i));
    if (!multi && !report.season) continue;
    const std::string_view call = entry_callsign(entry);
    if (report.season) report.season->add_entry(call, score);
    // An entry of only spaces and "(" has no callsign to remember.
    if (multi && !call.empty()) add_multi_call(callsigns, call, report.diag);
  }
  if (report.season) report.season->end_block();
  if (score_col && shape.worth_a_look()) check_out_of_line(list, *score_col, report);
}

void warn_listed_twice(listed_stations& stations, club_report& report) {
  for (const listed_stations::repeat& again : stations.repeats())
    report.diag.at_line(repeated::listed_twice, again.line, listed_again_message(again));
}

}  // namespace tarnquill
