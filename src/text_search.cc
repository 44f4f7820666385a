#include "text_search.h"

#include <algorithm>
#include <cstring>
#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarnquill {

namespace {

const char* find_text_plain(const char* begin, const char* end, std::string_view needle) {
  const char* found = std::search(
      begin, end, std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
  return found == end ? nullptr : found;
}

}  // namespace

const char* find_text(const char* begin, const char* end, std::string_view needle) {
  std::size_t size = static_cast<std::size_t>(end - begin);
  std::size_t k = needle.size();
  if (k == 0) return begin;
  if (k > size) return nullptr;
  if (k == 1) return static_cast<const char*>(std::memchr(begin, needle[0], size));
#if defined(__SSE2__)
  // Compare the needle's first and last bytes at sixteen positions at once
  // and check the rest only where both agree: few candidates survive in text.
  const __m128i first = _mm_set1_epi8(needle.front());
  const __m128i last = _mm_set1_epi8(needle.back());
  const char* p = begin;
  for (; p + (k - 1) + 16 <= end; p += 16) {
    __m128i at_first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i at_last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k - 1));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(at_first, first), _mm_cmpeq_epi8(at_last, last))));
    while (mask != 0) {
      unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
      if (std::memcmp(p + bit + 1, needle.data() + 1, k - 2) == 0) return p + bit;
      mask &= mask - 1;
    }
  }
  return find_text_plain(p, end, needle);
#else
  return find_text_plain(begin, end, needle);
#endif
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
