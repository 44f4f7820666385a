// The small text rules of the summary format, each a pure function so each
// can be tested on its own. Only the space character separates words in
// these rules; a tab is part of a word. Comparisons are byte-wise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text_search.h"

namespace tarnquill {

// A letter in lower case (ASCII only: summaries are bytes, never decoded).
inline char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when `line` holds `text` anywhere (an empty text is everywhere).
inline bool contains(std::string_view line, std::string_view text) {
  return find_text(line.data(), line.data() + line.size(), text) != nullptr;
}

// A title line starts, after optional white space and an optional sign, with
// an integer of at least 1991: a contest year. Any longer run of digits
// counts as at least 1991; it never overflows.
bool is_title_line(std::string_view line);

// A marker line opens a category block: its first character is "~".
inline bool is_marker_line(std::string_view line) {
  return !line.empty() && line.front() == '~';
}

// The key of an operators-section line: from its very first character up to
// the first space that follows a non-space character (leading spaces stay in
// the key, so such a line matches no callsign), at any length. It also ends
// at a CR, LF or NUL, where a line's text ends, so the raw bytes of a line
// give the same key as its text.
// Inline: the operators section asks it of every line.
// `use_vectors`: as for find_byte().
inline std::string_view operators_key(std::string_view line, bool use_vectors = vectors::line_vectors()) {
  using ops = vectors::line_ops;
  if (vectors::has_line_ops && use_vectors && line.size() >= vectors::line_width && line[0] != ' ') {
    // Operator lines are looked up by the hundred thousand: a key that
    // starts at the first byte and ends within sixteen is found with one
    // comparison of sixteen bytes at once.
    const ops::vec bytes = ops::load(line.data());
    const vectors::bits ends =
        ops::mask(ops::either(ops::either(ops::eq(bytes, ops::splat(' ')), ops::eq(bytes, ops::splat('\r'))),
                              ops::either(ops::eq(bytes, ops::splat('\n')), ops::eq(bytes, ops::splat('\0')))));
    if (ends != 0) return line.substr(0, vectors::lowest_bit(ends));
  }
  // Every byte that ends the key is at most a space, so most bytes are
  // settled by one comparison.
  auto key_end = [](char c) {
    return static_cast<unsigned char>(c) <= ' ' &&
           (c == ' ' || c == '\r' || c == '\n' || c == '\0');
  };
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  while (i < line.size() && !key_end(line[i])) ++i;
  return line.substr(0, i);
}


// The callsign of an entry line: its first word, where spaces and "(" both
// separate words and leading separators are skipped. Empty when there is none.
std::string_view entry_callsign(std::string_view entry);

// The column of the score in a block's entries: the column of the last letter
// of the first "Score" in the column-heading line. Nothing without "Score".
std::optional<std::size_t> score_column(std::string_view heading);

// A multi-operator category names "M/S", "M/2", "M/M" or "Multi-Op".
bool is_multi_category(std::string_view category);

// The score word of an entry: search left from the score column (or from the
// entry's end when the entry is not longer than that; the end counts as a
// non-space) to a space, skip the spaces after it and take the word that
// follows. Nothing when there is no space at or left of the start, or no word
// after it.
std::optional<std::string_view> score_word(std::string_view entry,
                                           std::size_t score_col);

// The number made of the decimal digits of `word` in order, every other byte
// skipped (1,234,567 is 1234567); 0 when there is none. Nothing when the
// number does not fit in 64 bits. `plain` tells whether the word is a plain
// number: nothing but digits, commas and points.
std::optional<std::uint64_t> gather_digits(std::string_view word, bool& plain);

// A total with commas between the millions, thousands and units groups; the
// millions are never grouped further (1234567890 is "1234,567,890").
std::string grouped_total(std::uint64_t total);

}  // namespace tarnquill
