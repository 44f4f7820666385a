// Signs that reading a summary is likely to lose or inflate the club's
// score: each a pure function over the text, so each can be tested on its
// own. The scanner and the run decide when to ask and what to say.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarnquill {

// What the first bytes of an input say about how it was saved.
enum class encoding_doubt { none, utf16, utf32, nul_bytes, cr_only };
struct encoding_finding {
  encoding_doubt doubt = encoding_doubt::none;
  std::size_t line = 0;  // for nul_bytes: the line of the first NUL
};
encoding_finding check_encoding(std::string_view head);

// Non-breaking spaces (bytes C2 A0, as copied from an e-mail or a web page)
// between columns: one beside a space or another. The column rule sees
// them as two bytes of a word, and takes scores from the wrong places.
bool has_nbsp_columns(std::string_view text);
// The text as a reader sees it: each non-breaking space a space.
std::string without_nbsp(std::string_view text);

// True when the first bytes of an input read as comma-separated values (a
// spreadsheet's export), not a summary's columns: two in three of its
// lines (at least five) hold two commas or more, at least as many as spaces, and
// never two spaces in a row.
bool looks_comma_separated(std::string_view head);
// One such line: two commas or more, at least as many as spaces, never two
// spaces in a row.
bool is_comma_separated_row(std::string_view line);
// The same for tab-separated values: two in three of the lines hold two
// tabs or more, with no space beside a tab and never two spaces in a row.
bool looks_tab_separated(std::string_view head);
bool is_tab_separated_row(std::string_view line);

// Why the score taken from an entry is probably not the one meant.
enum class score_doubt {
  none,
  right_of_column,  // the word lies wholly right of the heading's "Score",
                    // and a number stands just left of it
  not_a_number,     // letters, tabs, non-ASCII bytes... beside the digits
  digit_groups,     // "000" of "2 100 000": groups split by spaces
};
// `plain`: the word holds nothing but digits, commas and points.
score_doubt check_score(std::string_view entry, std::size_t score_col, std::string_view word,
                        bool plain);

// A score written with digit groups ("1,234,567", "250.000"), told by the
// separator before its last three digits.
bool has_digit_groups(std::string_view word);

// The score an entry out of line probably meant: the nearest number
// (`grouped`: with digit groups, such as "250,000") between the entry's
// first word and the word taken from under the "Score" column (at `word`).
// A line added by hand with its columns shifted left puts the QSO count
// under "Score", and the real score goes uncounted.
std::optional<std::string_view> number_left_of(std::string_view entry, std::string_view word, bool grouped);

// A category that reads as multi-operator ("Multi-Single", "MULTI-OP")
// without naming one of the marks that make it one.
bool looks_multi_operator(std::string_view category);

// "Total <club> club score is 1,234": the last line of a report.
bool is_total_line(std::string_view line);

}  // namespace tarnquill
