// Compiled with AVX2 enabled; called only where the processor has it.
#include <immintrin.h>

#include "event_search_kernel.h"

namespace tarnquill {

namespace {

// The vector operations the kernel is written against, over 32-byte registers: unaligned loads,
// byte compares giving 0xff where equal, and a mask with one bit per byte.
struct avx2_ops {
  using vec = __m256i;
  static vec load(const char* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static vec splat(char c) { return _mm256_set1_epi8(c); }
  static vec eq(vec a, vec b) { return _mm256_cmpeq_epi8(a, b); }
  static vec both(vec a, vec b) { return _mm256_and_si256(a, b); }
  static vec either(vec a, vec b) { return _mm256_or_si256(a, b); }
  // Cast to unsigned first so a set top byte does not sign-extend into higher bits of
  // kernel::bits.
  static kernel::bits mask(vec a) { return static_cast<unsigned>(_mm256_movemask_epi8(a)); }
};

}  // namespace

// Reached only through the versions table, which marks it usable only when __builtin_cpu_supports
// reports avx2.
const char* find_event_line_avx2(const char* from, const char* limit, const event_texts& search,
                                 std::size_t& line_ends) {
  return kernel::find_event_line<avx2_ops>(from, limit, search, line_ends);
}

}  // namespace tarnquill
