// The vector operations the searches are written over: one struct for each
// register width, each with the same operations (load, splat, compare,
// and, or, a mask of one bit a byte), so a search is written once as a
// template and each version is that template over one struct.
//
// Here are the 16-byte ones the plain files may use: SSE2 (every x86-64
// processor has it) behind the switch TARNQUILL_X86_SIMD, WebAssembly's
// simd128 where the build has it, and `scalar_ops`, one byte at a time,
// the plain fallback. The AVX2 and AVX-512 structs live in the files
// compiled for those instructions, which must not include this header:
// an inline function of it emitted there could be the copy plain code runs.
//
// The searches within one line (text_search.h, text_rules.h) use
// `line_ops` only while `line_vectors()` is true: the search version
// "scalar" turns it off, so that version runs no vector code at all.
#pragma once

#include <cstddef>

#if defined(TARNQUILL_X86_SIMD)
#include <emmintrin.h>
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace tarnquill::vectors {

// Masks hold one bit a byte position, at most 64.
using bits = unsigned long long;

inline unsigned lowest_bit(bits mask) { return static_cast<unsigned>(__builtin_ctzll(mask)); }
inline unsigned highest_bit(bits mask) { return 63u - static_cast<unsigned>(__builtin_clzll(mask)); }

// One byte at a time: the reference the vector versions are checked
// against, and the version for processors the build has no vector code for.
struct scalar_ops {
  struct vec {
    unsigned char byte;
  };
  static vec load(const char* p) { return {static_cast<unsigned char>(*p)}; }
  static vec splat(char c) { return {static_cast<unsigned char>(c)}; }
  static vec eq(vec a, vec b) { return {static_cast<unsigned char>(a.byte == b.byte)}; }
  static vec both(vec a, vec b) { return {static_cast<unsigned char>(a.byte & b.byte)}; }
  static vec either(vec a, vec b) { return {static_cast<unsigned char>(a.byte | b.byte)}; }
  static bits mask(vec a) { return a.byte; }
};

#if defined(TARNQUILL_X86_SIMD)
struct sse2_ops {
  using vec = __m128i;
  static vec load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static vec splat(char c) { return _mm_set1_epi8(c); }
  static vec eq(vec a, vec b) { return _mm_cmpeq_epi8(a, b); }
  static vec both(vec a, vec b) { return _mm_and_si128(a, b); }
  static vec either(vec a, vec b) { return _mm_or_si128(a, b); }
  static bits mask(vec a) { return static_cast<unsigned>(_mm_movemask_epi8(a)); }
};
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
  static bits mask(vec a) { return wasm_i8x16_bitmask(a); }
};
#endif

// The 16-byte operations for searches within one line, when the build has
// any; else the plain ones, never used (line_vectors() is then false at
// compile time), so the searches are written the same way.
#if defined(TARNQUILL_X86_SIMD)
using line_ops = sse2_ops;
inline constexpr const char* line_ops_name = "sse2";
inline constexpr bool has_line_ops = true;
#elif defined(__wasm_simd128__)
using line_ops = simd128_ops;
inline constexpr const char* line_ops_name = "simd128";
inline constexpr bool has_line_ops = true;
#else
using line_ops = scalar_ops;
inline constexpr const char* line_ops_name = "scalar";
inline constexpr bool has_line_ops = false;
#endif
inline constexpr std::size_t line_width = sizeof(line_ops::vec);

// Set with the version of the block search (event_search.h): false for
// "scalar". Read on every line search, a branch that always goes one way;
// set only while no reading thread runs (use_event_search()).
inline bool line_vectors_wanted = true;
inline bool line_vectors() { return has_line_ops && line_vectors_wanted; }

}  // namespace tarnquill::vectors
