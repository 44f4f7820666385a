#include "event_search.h"

#include "event_search_kernel.h"

#if defined(TARNQUILL_AVX2)
#include <emmintrin.h>
#endif

namespace tarnquill {

#if defined(TARNQUILL_AVX2)
const char* find_event_line_avx2(const char* from, const char* limit, const event_texts& search);
const char* find_event_line_avx512(const char* from, const char* limit, const event_texts& search);

namespace {

struct sse2_ops {
  using vec = __m128i;
  static vec load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static vec splat(char c) { return _mm_set1_epi8(c); }
  static vec eq(vec a, vec b) { return _mm_cmpeq_epi8(a, b); }
  static vec both(vec a, vec b) { return _mm_and_si128(a, b); }
  static vec either(vec a, vec b) { return _mm_or_si128(a, b); }
  static kernel::bits mask(vec a) { return static_cast<unsigned>(_mm_movemask_epi8(a)); }
};

const bool has_avx2 = __builtin_cpu_supports("avx2");
const bool has_avx512 = __builtin_cpu_supports("avx512bw");

}  // namespace

const char* find_event_line(const char* from, const char* limit, const event_texts& search) {
  if (has_avx512) return find_event_line_avx512(from, limit, search);
  if (has_avx2) return find_event_line_avx2(from, limit, search);
  return kernel::find_event_line<sse2_ops>(from, limit, search);
}

#else

namespace {

// One byte at a time, for processors this build has no vector code for.
struct scalar_ops {
  struct vec {
    unsigned char byte;
  };
  static vec load(const char* p) { return {static_cast<unsigned char>(*p)}; }
  static vec splat(char c) { return {static_cast<unsigned char>(c)}; }
  static vec eq(vec a, vec b) { return {static_cast<unsigned char>(a.byte == b.byte)}; }
  static vec both(vec a, vec b) { return {static_cast<unsigned char>(a.byte & b.byte)}; }
  static vec either(vec a, vec b) { return {static_cast<unsigned char>(a.byte | b.byte)}; }
  static kernel::bits mask(vec a) { return a.byte; }
};

}  // namespace

const char* find_event_line(const char* from, const char* limit, const event_texts& search) {
  return kernel::find_event_line<scalar_ops>(from, limit, search);
}

#endif

}  // namespace tarnquill
