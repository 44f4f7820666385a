// Compiled with AVX-512BW enabled; called only where the processor has it.
#include <immintrin.h>

#include "event_search_kernel.h"

namespace tarnquill {

namespace {

// Comparisons give mask registers directly: 64 positions at once.
struct avx512_ops {
  using vec = __m512i;
  static vec load(const char* p) { return _mm512_loadu_si512(p); }
  static vec splat(char c) { return _mm512_set1_epi8(c); }
  static __mmask64 eq(vec a, vec b) { return _mm512_cmpeq_epi8_mask(a, b); }
  static __mmask64 both(__mmask64 a, __mmask64 b) { return a & b; }
  static __mmask64 either(__mmask64 a, __mmask64 b) { return a | b; }
  static kernel::bits mask(__mmask64 a) { return a; }
};

}  // namespace

const char* find_event_line_avx512(const char* from, const char* limit, const event_texts& search,
                                 std::size_t& line_ends) {
  return kernel::find_event_line<avx512_ops>(from, limit, search, line_ends);
}

}  // namespace tarnquill
