// The block search behind find_event_line, written once over a set of vector
// operations so it can be compiled for 16-byte (SSE2) and 32-byte (AVX2)
// registers. Deliberately free of standard library templates: the AVX2
// translation unit must not emit copies of inline code that other code
// could end up calling on a machine without AVX2.
#pragma once

#include <cstddef>
#include <cstring>

#include "event_search.h"

namespace tarnquill::kernel {

constexpr std::size_t max_piece = 255;

inline unsigned highest_bit(unsigned mask) { return 31u - static_cast<unsigned>(__builtin_clz(mask)); }
inline unsigned lowest_bit(unsigned mask) { return static_cast<unsigned>(__builtin_ctz(mask)); }

template <class Ops>
const char* find_event_line(const char* from, const char* limit, const event_texts& search) {
  using vec = typename Ops::vec;
  constexpr std::size_t width = sizeof(vec);

  const char* texts[2] = {nullptr, nullptr};
  std::size_t sizes[2] = {0, 0};
  std::size_t count = 0;
  std::size_t reach = 1;  // bytes a candidate needs from its first byte on
  for (std::size_t i = 0; i < search.count; ++i) {
    std::size_t size = search.sizes[i];
    if (size == 0) return from;  // an empty text is in every line
    if (size > max_piece) continue;
    texts[count] = search.texts[i];
    sizes[count] = size;
    if (size > reach) reach = size;
    ++count;
  }
  vec firsts[2], lasts[2];
  for (std::size_t i = 0; i < count; ++i) {
    firsts[i] = Ops::splat(texts[i][0]);
    lasts[i] = Ops::splat(texts[i][sizes[i] - 1]);
  }
  const vec lf = Ops::splat('\n');
  const vec tilde = Ops::splat('~');

  const char* line = from;  // start of the line that p is in
  const char* p = from;
  for (; p + (reach - 1) + width <= limit; p += width) {
    vec bytes = Ops::load(p);
    unsigned ends = Ops::mask(Ops::eq(bytes, lf));
    unsigned candidates = 0;
    for (std::size_t i = 0; i < count; ++i)
      candidates |= Ops::mask(Ops::both(Ops::eq(bytes, firsts[i]),
                                        Ops::eq(Ops::load(p + sizes[i] - 1), lasts[i])));
    if (search.markers)
      candidates |= Ops::mask(Ops::both(Ops::eq(bytes, tilde), Ops::eq(Ops::load(p - 1), lf)));

    // The current line is one read only if its LF lies within 255 bytes.
    const char* first_end = ends != 0 ? p + lowest_bit(ends) : p + width;
    if (static_cast<std::size_t>(first_end - line) >= max_piece) return line;

    while (candidates != 0) {
      unsigned bit = lowest_bit(candidates);
      const char* at = p + bit;
      bool found = *at == '~' && at[-1] == '\n' && search.markers;
      for (std::size_t i = 0; i < count && !found; ++i)
        found = std::memcmp(at, texts[i], sizes[i]) == 0;
      if (found) {
        unsigned ends_before = ends & ((1u << bit) - 1u);
        return ends_before != 0 ? p + highest_bit(ends_before) + 1 : line;
      }
      candidates &= candidates - 1;
    }
    if (ends != 0) line = p + highest_bit(ends) + 1;
  }
  // Too close to the end for a whole register: the caller goes on line by
  // line from here.
  return line;
}

}  // namespace tarnquill::kernel
