#include "event_search.h"

#include <cstdlib>
#include <cstring>

#include "event_search_kernel.h"

#if defined(TARNQUILL_X86_SIMD)
#include <emmintrin.h>
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace tarnquill {

namespace {

using search_function = const char* (*)(const char*, const char*, const event_texts&,
                                         std::size_t&);

// One byte at a time: the reference the vector versions are checked
// against, and the version for processors this build has no vector code for.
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

const char* find_scalar(const char* from, const char* limit, const event_texts& search,
                 std::size_t& line_ends) {
  return kernel::find_event_line<scalar_ops>(from, limit, search, line_ends);
}

#if defined(TARNQUILL_X86_SIMD)
struct sse2_ops {
  using vec = __m128i;
  static vec load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static vec splat(char c) { return _mm_set1_epi8(c); }
  static vec eq(vec a, vec b) { return _mm_cmpeq_epi8(a, b); }
  static vec both(vec a, vec b) { return _mm_and_si128(a, b); }
  static vec either(vec a, vec b) { return _mm_or_si128(a, b); }
  static kernel::bits mask(vec a) { return static_cast<unsigned>(_mm_movemask_epi8(a)); }
};

const char* find_sse2(const char* from, const char* limit, const event_texts& search,
                 std::size_t& line_ends) {
  return kernel::find_event_line<sse2_ops>(from, limit, search, line_ends);
}
#endif

#if defined(__wasm_simd128__)
// WebAssembly's 16-byte vectors, in browsers that have them.
struct simd128_ops {
  using vec = v128_t;
  static vec load(const char* p) { return wasm_v128_load(p); }
  static vec splat(char c) { return wasm_i8x16_splat(c); }
  static vec eq(vec a, vec b) { return wasm_i8x16_eq(a, b); }
  static vec both(vec a, vec b) { return wasm_v128_and(a, b); }
  static vec either(vec a, vec b) { return wasm_v128_or(a, b); }
  static kernel::bits mask(vec a) { return wasm_i8x16_bitmask(a); }
};

const char* find_simd128(const char* from, const char* limit, const event_texts& search,
                         std::size_t& line_ends) {
  return kernel::find_event_line<simd128_ops>(from, limit, search, line_ends);
}
#endif

struct version {
  const char* name;
  search_function find;
  bool usable;
};

// Widest first: the first usable one is the default.
const version versions[] = {
#if defined(TARNQUILL_X86_SIMD)
    {"avx512", find_event_line_avx512, static_cast<bool>(__builtin_cpu_supports("avx512bw"))},
    {"avx2", find_event_line_avx2, static_cast<bool>(__builtin_cpu_supports("avx2"))},
    {"sse2", find_sse2, true},
#endif
#if defined(__wasm_simd128__)
    {"simd128", find_simd128, true},
#endif
    {"scalar", find_scalar, true},
};

search_function chosen = [] {
  for (const version& v : versions)
    if (v.usable) return v.find;
  return find_scalar;
}();

}  // namespace

const char* find_event_line(const char* from, const char* limit, const event_texts& search,
                            std::size_t& line_ends) {
  return chosen(from, limit, search, line_ends);
}

std::size_t event_search_versions(const char** names, std::size_t room) {
  std::size_t count = 0;
  for (const version& v : versions)
    if (v.usable && count < room) names[count++] = v.name;
  return count;
}

const char* event_search_in_use() {
  for (const version& v : versions)
    if (v.find == chosen) return v.name;
  return "unknown";
}

const char* use_event_search_from_environment() {
  const char* name = std::getenv("TARNQUILL_SEARCH");
  if (name == nullptr || *name == '\0' || use_event_search(name)) return nullptr;
  return name;
}

bool use_event_search(const char* name) {
  for (const version& v : versions) {
    if (v.usable && std::strcmp(v.name, name) == 0) {
      chosen = v.find;
      return true;
    }
  }
  return false;
}

}  // namespace tarnquill
