#include "text_search.h"

#include <cstring>

namespace tarnquill {

const char* find_text(const char* begin, const char* end, std::string_view needle) {
  const std::size_t k = needle.size();
  if (k == 0) return begin;
  if (k > static_cast<std::size_t>(end - begin)) return nullptr;
  // Only lines are searched here (whole blocks go through the block search):
  // memchr finds the needle's last byte, in this format usually the rarer
  // end (the ":" of "Operators:", the lower-case end of a club name among
  // upper-case callsigns and digits), and the rest is compared where it is.
  const char* p = begin + (k - 1);
  while (p < end) {
    p = static_cast<const char*>(std::memchr(p, needle.back(), static_cast<std::size_t>(end - p)));
    if (p == nullptr) return nullptr;
    if (std::memcmp(p - (k - 1), needle.data(), k - 1) == 0) return p - (k - 1);
    ++p;
  }
  return nullptr;
}

const char* find_text_end(const char* begin, const char* end) {
  const char* p = begin;
#if defined(__SSE2__)
  // Lines are short, and most end in CR LF: sixteen bytes at a time.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i nul = _mm_setzero_si128();
  for (; p + 16 <= end; p += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                _mm_cmpeq_epi8(bytes, nul));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(ends));
    if (mask != 0) return p + __builtin_ctz(mask);
  }
#endif
  for (; p != end; ++p)
    if (*p == '\r' || *p == '\n' || *p == '\0') return p;
  return end;
}

const char* find_last_lf(const char* begin, const char* end) {
#if defined(__GLIBC__)
  return static_cast<const char*>(memrchr(begin, '\n', static_cast<std::size_t>(end - begin)));
#else
  for (const char* p = end; p != begin;) {
    if (*--p == '\n') return p;
  }
  return nullptr;
#endif
}

}  // namespace tarnquill
