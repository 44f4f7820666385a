#include "text_search.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TARNQUILL_X86_SIMD 1
#include <immintrin.h>
#endif

namespace tarnquill {

namespace {

// Scalar search, for lines and the last few bytes of a span: memchr finds
// the needle's last byte (in this format usually the rarer end: the ":" of
// "Operators:", the lower-case end of a club name among upper-case
// callsigns and digits) and the rest is compared where it is found.
const char* find_text_plain(const char* begin, const char* end, std::string_view needle) {
  const std::size_t k = needle.size();
  const char* p = begin + (k - 1);
  while (p < end) {
    p = static_cast<const char*>(std::memchr(p, needle.back(), static_cast<std::size_t>(end - p)));
    if (p == nullptr) return nullptr;
    if (std::memcmp(p - (k - 1), needle.data(), k - 1) == 0) return p - (k - 1);
    ++p;
  }
  return nullptr;
}

#if defined(TARNQUILL_X86_SIMD)
// The needle's first and last bytes are compared at 16 or 32 positions at
// once; the rest is checked only where both agree, and few candidates
// survive in text.
const char* confirm(const char* p, unsigned mask, std::string_view needle) {
  while (mask != 0) {
    auto bit = static_cast<unsigned>(__builtin_ctz(mask));
    if (std::memcmp(p + bit + 1, needle.data() + 1, needle.size() - 2) == 0) return p + bit;
    mask &= mask - 1;
  }
  return nullptr;
}

const char* find_sse2(const char* begin, const char* end, std::string_view needle) {
  const std::size_t k = needle.size();
  const __m128i first = _mm_set1_epi8(needle.front());
  const __m128i last = _mm_set1_epi8(needle.back());
  const char* p = begin;
  for (; p + (k - 1) + 16 <= end; p += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k - 1));
    auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
    if (mask != 0)
      if (const char* found = confirm(p, mask, needle)) return found;
  }
  return find_text_plain(p, end, needle);
}

__attribute__((target("avx2"))) const char* find_avx2(const char* begin, const char* end,
                                                      std::string_view needle) {
  const std::size_t k = needle.size();
  const __m256i first = _mm256_set1_epi8(needle.front());
  const __m256i last = _mm256_set1_epi8(needle.back());
  const char* p = begin;
  for (; p + (k - 1) + 32 <= end; p += 32) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k - 1));
    auto mask = static_cast<unsigned>(_mm256_movemask_epi8(
        _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
    if (mask != 0)
      if (const char* found = confirm(p, mask, needle)) return found;
  }
  return find_sse2(p, end, needle);
}

const bool has_avx2 = __builtin_cpu_supports("avx2");
#endif

}  // namespace

const char* find_text(const char* begin, const char* end, std::string_view needle) {
  std::size_t size = static_cast<std::size_t>(end - begin);
  std::size_t k = needle.size();
  if (k == 0) return begin;
  if (k > size) return nullptr;
  if (k == 1) return static_cast<const char*>(std::memchr(begin, needle[0], size));
  // A line is too short for the vector loops to pay for themselves.
  if (size < 128) return find_text_plain(begin, end, needle);
#if defined(TARNQUILL_X86_SIMD)
  return has_avx2 ? find_avx2(begin, end, needle) : find_sse2(begin, end, needle);
#else
  return find_text_plain(begin, end, needle);
#endif
}

const char* find_text_end(const char* begin, const char* end) {
  const char* p = begin;
#if defined(TARNQUILL_X86_SIMD)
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
