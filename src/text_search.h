// Byte searches over a block of input, the hot loops of the tool.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "byte_vectors.h"

namespace tarnquill {

// The first occurrence of `needle` in [begin, end), or nullptr. An empty
// needle is found at `begin`.
const char* find_text(const char* begin, const char* end, std::string_view needle);

// The first CR, LF or NUL in [begin, end) (where a line's text ends), or
// `end`.
const char* find_text_end(const char* begin, const char* end);

// The first byte `c` in [begin, end), or nullptr. Used on the short spans
// of one line (at most 255 bytes), so it is inline: sixteen bytes at a time
// where the build has vectors, one at a time in the search version
// "scalar". A caller that searches line after line passes `use_vectors`,
// read once before its loop: the switch is then a value the compiler keeps
// in a register (and may take out of the loop), not a global read again
// after every store.
inline const char* find_byte(const char* begin, const char* end, char c,
                             bool use_vectors = vectors::line_vectors()) {
  using ops = vectors::line_ops;
  const char* p = begin;
  if (vectors::has_line_ops && use_vectors) {
    const ops::vec wanted = ops::splat(c);
    for (; p + vectors::line_width <= end; p += vectors::line_width)
      if (vectors::bits mask = ops::mask(ops::eq(ops::load(p), wanted)); mask != 0)
        return p + vectors::lowest_bit(mask);
  }
  for (; p != end; ++p)
    if (*p == c) return p;
  return nullptr;
}

// The first LF in [begin, end), or nullptr.
inline const char* find_lf(const char* begin, const char* end, bool use_vectors = vectors::line_vectors()) {
  return find_byte(begin, end, '\n', use_vectors);
}

// Where a piece's text ends (its first CR, LF or NUL, or `end`) and its
// first LF (or nullptr), in [begin, end): the LF is searched for from the
// text's end on, so a line is looked at once, not twice (most lines end in
// CR LF, just after their text).
struct line_ends {
  const char* text_end;
  const char* lf;
};
inline line_ends find_line_ends(const char* begin, const char* end) {
  const char* text_end = find_text_end(begin, end);
  return {text_end, find_lf(text_end, end)};
}

// The last LF in [begin, end), or nullptr.
const char* find_last_lf(const char* begin, const char* end);

}  // namespace tarnquill
