// Byte searches over a block of input, the hot loops of the tool.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarnquill {

// The first occurrence of `needle` in [begin, end), or nullptr. An empty
// needle is found at `begin`.
const char* find_text(const char* begin, const char* end, std::string_view needle);

// The first CR, LF or NUL in [begin, end) (where a line's text ends), or
// `end`.
const char* find_text_end(const char* begin, const char* end);

// The first byte `c` in [begin, end), or nullptr. Used on the short spans
// of one line (at most 255 bytes), so it is inline: sixteen bytes at a time
// with SSE2, plain memchr where there is none.
inline const char* find_byte(const char* begin, const char* end, char c) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(c);
  const char* p = begin;
  for (; p + 16 <= end; p += 16) {
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), wanted)));
    if (mask != 0) return p + __builtin_ctz(mask);
  }
  for (; p != end; ++p)
    if (*p == c) return p;
  return nullptr;
#else
  return static_cast<const char*>(std::memchr(begin, c, static_cast<std::size_t>(end - begin)));
#endif
}

// The first LF in [begin, end), or nullptr.
inline const char* find_lf(const char* begin, const char* end) { return find_byte(begin, end, '\n'); }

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
