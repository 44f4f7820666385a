// The block search behind find_event_line, written once over a set of vector
// operations so it can be compiled for 16-byte (SSE2), 32-byte (AVX2) and
// 64-byte (AVX-512) registers.
//
// Everything here has internal linkage (the unnamed namespace), and it uses
// no standard library templates: a function that the AVX2 or AVX-512 file
// and a plain file both emitted with external linkage would be one symbol to
// the linker, which keeps either copy, so plain code could end up running
// AVX-512 instructions on a processor without them (at -O0, where nothing
// is inlined). The vector_fence test checks the vector objects for it.
#pragma once

#include <cstddef>
#include <cstring>

#include "event_search.h"
#include "line_read.h"

namespace tarnquill::kernel {
namespace {

// Masks hold one bit a byte position, at most 64. (The same as
// byte_vectors.h's, written again here: the AVX files must not include
// that header, whose inline functions they could emit for plain code.)
using bits = unsigned long long;
unsigned highest_bit(bits mask) { return 63u - static_cast<unsigned>(__builtin_clzll(mask)); }
unsigned lowest_bit(bits mask) { return static_cast<unsigned>(__builtin_ctzll(mask)); }
// Where the processor's own instruction is not enabled, the builtin would be a
// library call on every register: count the bits in a few steps instead.
unsigned bit_count(bits mask) {
#if defined(__POPCNT__)
  return static_cast<unsigned>(__builtin_popcountll(mask));
#else
  mask -= (mask >> 1) & 0x5555555555555555ULL;
  mask = (mask & 0x3333333333333333ULL) + ((mask >> 2) & 0x3333333333333333ULL);
  mask = (mask + (mask >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
  return static_cast<unsigned>((mask * 0x0101010101010101ULL) >> 56);
#endif
}

// The search proper, for a fixed number of texts, so the compiler keeps
// everything in registers.
template <class Ops, std::size_t Count>
const char* find_lines(const char* from, const char* limit, const char* const* texts,
                       const std::size_t* sizes, std::size_t reach, bool markers,
                       std::size_t& line_ends) {
  using vec = typename Ops::vec;
  constexpr std::size_t width = sizeof(vec);
  vec firsts[Count > 0 ? Count : 1], lasts[Count > 0 ? Count : 1];
  for (std::size_t i = 0; i < Count; ++i) {
    firsts[i] = Ops::splat(texts[i][0]);
    lasts[i] = Ops::splat(texts[i][sizes[i] - 1]);
  }
  const vec lf = Ops::splat('\n');
  const vec tilde = Ops::splat(markers ? '~' : '\n');  // an LF after an LF is no marker

  const char* line = from;  // start of the line that p is in
  for (const char* p = from; p + (reach - 1) + width <= limit; p += width) {
    vec bytes = Ops::load(p);
    bits ends = Ops::mask(Ops::eq(bytes, lf));
    auto hits = Ops::both(Ops::eq(bytes, tilde), Ops::eq(Ops::load(p - 1), lf));
    for (std::size_t i = 0; i < Count; ++i)
      hits = Ops::either(hits, Ops::both(Ops::eq(bytes, firsts[i]),
                                         Ops::eq(Ops::load(p + sizes[i] - 1), lasts[i])));
    bits candidates = Ops::mask(hits);

    while (candidates != 0) {
      unsigned bit = lowest_bit(candidates);
      const char* at = p + bit;
      bool found = markers && *at == '~' && at[-1] == '\n';
      for (std::size_t i = 0; i < Count && !found; ++i)
        found = std::memcmp(at, texts[i], sizes[i]) == 0;
      if (found) {
        bits ends_before = ends & ((bits{1} << bit) - 1u);
        line_ends += bit_count(ends_before);
        return ends_before != 0 ? p + highest_bit(ends_before) + 1 : line;
      }
      candidates &= candidates - 1;
    }
    if (ends != 0) {
      line_ends += bit_count(ends);
      line = p + highest_bit(ends) + 1;
    } else if (static_cast<std::size_t>(p + width - line) >= max_line_bytes + 1 - width) {
      // A line with no LF in this register may be longer than one read: a
      // line of 255 bytes or more always gets here in the register before
      // its LF (and one a little shorter may too), and goes line by line.
      return line;
    }
  }
  // Too close to the end for a whole register: the caller goes on line by
  // line from here.
  return line;
}

template <class Ops>
const char* find_event_line(const char* from, const char* limit, const event_texts& search,
                            std::size_t& line_ends) {
  const char* texts[2] = {nullptr, nullptr};
  std::size_t sizes[2] = {0, 0};
  std::size_t count = 0;
  std::size_t reach = 1;  // bytes a candidate needs from its first byte on
  for (std::size_t i = 0; i < search.count && i < 2; ++i) {
    std::size_t size = search.sizes[i];
    if (size == 0) return from;  // an empty text is in every line
    if (size > max_line_bytes) continue;
    texts[count] = search.texts[i];
    sizes[count] = size;
    if (size > reach) reach = size;
    ++count;
  }
  switch (count) {
    case 0:
      return find_lines<Ops, 0>(from, limit, texts, sizes, reach, search.markers, line_ends);
    case 1:
      return find_lines<Ops, 1>(from, limit, texts, sizes, reach, search.markers, line_ends);
    default:
      return find_lines<Ops, 2>(from, limit, texts, sizes, reach, search.markers, line_ends);
  }
}

}  // namespace
}  // namespace tarnquill::kernel
