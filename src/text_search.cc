#include "text_search.h"

#include <cstring>

namespace tarnquill {

const char* find_text(const char* begin, const char* end, std::string_view needle) {
  const std::size_t k = needle.size();
  if (k == 0) return begin;
  if (k > static_cast<std::size_t>(end - begin)) return nullptr;
  // Only lines are searched here (whole blocks go through the block search):
  // find the needle's last byte, in this format usually the rarer end (the
  // ":" of "Operators:", the lower-case end of a club name among upper-case
  // callsigns and digits), and compare the rest where it is. With vectors,
  // the library's memchr (a little fewer instructions than sixteen bytes at
  // a time inline: BENCHMARKS.md); one byte at a time without.
  const char last = needle.back();
  const char* p = begin + (k - 1);
  if (vectors::line_vectors()) {
    for (; p < end; ++p) {
      p = static_cast<const char*>(std::memchr(p, last, static_cast<std::size_t>(end - p)));
      if (p == nullptr) return nullptr;
      if (std::memcmp(p - (k - 1), needle.data(), k - 1) == 0) return p - (k - 1);
    }
    return nullptr;
  }
  for (; p < end; ++p)
    if (*p == last && std::memcmp(p - (k - 1), needle.data(), k - 1) == 0) return p - (k - 1);
  return nullptr;
}

const char* find_text_end(const char* begin, const char* end) {
  using ops = vectors::line_ops;
  const char* p = begin;
  if (vectors::line_vectors()) {
    // Lines are short, and most end in CR LF: sixteen bytes at a time.
    const ops::vec cr = ops::splat('\r'), lf = ops::splat('\n'), nul = ops::splat('\0');
    for (; p + vectors::line_width <= end; p += vectors::line_width) {
      ops::vec bytes = ops::load(p);
      vectors::bits ends =
          ops::mask(ops::either(ops::either(ops::eq(bytes, cr), ops::eq(bytes, lf)), ops::eq(bytes, nul)));
      if (ends != 0) return p + vectors::lowest_bit(ends);
    }
  }
  for (; p != end; ++p)
    if (*p == '\r' || *p == '\n' || *p == '\0') return p;
  return end;
}

const char* find_last_lf(const char* begin, const char* end) {
  using ops = vectors::line_ops;
  const char* p = end;
  if (vectors::line_vectors()) {
    // A block's last LF is seldom more than a line from its end.
    const ops::vec lf = ops::splat('\n');
    for (; p - begin >= static_cast<std::ptrdiff_t>(vectors::line_width); p -= vectors::line_width) {
      const char* at = p - vectors::line_width;
      if (vectors::bits ends = ops::mask(ops::eq(ops::load(at), lf)); ends != 0)
        return at + vectors::highest_bit(ends);
    }
  }
  while (p != begin)
    if (*--p == '\n') return p;
  return nullptr;
}

}  // namespace tarnquill
