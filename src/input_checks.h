// Signs that reading a summary is likely to lose or inflate the club's
// score: each a pure function over the text, so each can be tested on its
// own. The scanner and the run decide when to ask and what to say.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tarnquill {

// What the first bytes of an input say about how it was saved.
enum class encoding_doubt { none, utf16, utf32, nul_bytes, cr_only };
struct encoding_finding {
  encoding_doubt doubt = encoding_doubt::none;
  std::size_t line = 0;  // for nul_bytes: the line of the first NUL
};
encoding_finding check_encoding(std::string_view head);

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

// The field of an entry line that holds the club name (bounded by two
// spaces, a tab or the line's ends) when no field is the club name itself:
// "Alpha Club North" for "Alpha Club", "W1SMC" for "SMC". Nothing when one
// field is exactly the club name.
std::optional<std::string_view> club_field(std::string_view entry, std::string_view club);
// A field of an entry line begins at the line's start, after a tab or after
// two spaces (a space and a tab count as two), and ends likewise.
inline bool field_starts_at(std::string_view line, std::size_t at) {
  if (at == 0 || line[at - 1] == '\t') return true;
  return line[at - 1] == ' ' && (at == 1 || line[at - 2] == ' ' || line[at - 2] == '\t');
}

inline bool field_ends_at(std::string_view line, std::size_t at) {
  if (at == line.size() || line[at] == '\t') return true;
  return line[at] == ' ' && (at + 1 == line.size() || line[at + 1] == ' ' || line[at + 1] == '\t');
}

// True when the `size` bytes at `at` are a field of `line` of their own.
inline bool is_field(std::string_view line, std::size_t at, std::size_t size) {
  return field_starts_at(line, at) && field_ends_at(line, at + size);
}

// A letter in lower case (ASCII only: summaries are bytes, never decoded).
inline char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The same, where the club name's first place in the entry is known.
std::optional<std::string_view> club_field(std::string_view entry, std::string_view club,
                                           std::size_t first_match);

// A category that reads as multi-operator ("Multi-Single", "MULTI-OP")
// without naming one of the marks that make it one.
bool looks_multi_operator(std::string_view category);

// "Total <club> club score is 1,234": the last line of a report.
bool is_total_line(std::string_view line);

// The club name in `line` in another case or spacing ("ALPHA CLUB",
// "Alpha  Club", "AlphaClub" for "Alpha Club"): the text found.
std::optional<std::string_view> loose_match(std::string_view line, std::string_view club);

}  // namespace tarnquill
