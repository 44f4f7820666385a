/*
 * Decodes UTF-8 strictly into code points and uses the same rules to check text that may stop
 * mid-sequence. legacy_club_name re-encodes a non-ASCII name into the first of four Windows code
 * pages whose upper-half table holds every non-ASCII code point of it. ASCII code points are kept
 * as single bytes.
 */
#include "legacy_encoding.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tarnquill {

namespace {

// The length of the UTF-8 sequence that `lead` begins (0 for a byte that
// begins none), and the smallest code point it may carry.
struct sequence {
  std::size_t length;
  char32_t least;
};

sequence sequence_of(unsigned char lead) {
  if (lead < 0x80) return {1, 0};
  // 0xC0 and 0xC1 could only begin overlong two-byte forms, and leads from 0xF5 up would pass
  // 0x10FFFF, so both give length 0.
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80};
  if (lead >= 0xE0 && lead <= 0xEF) return {3, 0x800};
  if (lead >= 0xF0 && lead <= 0xF4) return {4, 0x10000};
  return {0, 0};
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code points of `utf8`; nothing when it is not UTF-8.
std::optional<std::vector<char32_t>> decode(std::string_view utf8) {
  std::vector<char32_t> points;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const sequence s = sequence_of(lead);
    if (s.length == 0 || at + s.length > utf8.size()) return std::nullopt;
    // The mask keeps the lead's payload bits (for length 2, 0x7F >> 2 = 0x1F), so C3 A9 gives 3 <<
    // 6 | 0x29 = 0xE9.
    char32_t point = s.length == 1 ? lead : lead & (0x7F >> s.length);
    for (std::size_t i = 1; i < s.length; ++i) {
      const auto next = static_cast<unsigned char>(utf8[at + i]);
      if (!is_continuation(next)) return std::nullopt;
      point = point << 6 | (next & 0x3F);
    }
    // This rejects overlong forms, points past U+10FFFF and UTF-16 surrogates.
    if (point < s.least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return std::nullopt;
    points.push_back(point);
    at += s.length;
  }
  return points;
}

struct code_page {
  std::string_view name;
  const std::array<char32_t, 128>& upper;
};

}  // namespace

bool is_valid_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      ++at;
      continue;
    }
    const sequence s = sequence_of(lead);
    if (s.length == 0) return false;
    // A sequence cut off by the end of the text has only the continuation bytes present checked.
    const std::size_t available = std::min(s.length, text.size() - at);
    for (std::size_t i = 1; i < available; ++i)
      if (!is_continuation(static_cast<unsigned char>(text[at + i]))) return false;
    // Only a complete sequence is decoded, for the overlong, range and surrogate rules.
    if (available == s.length && !decode(text.substr(at, s.length))) return false;
    at += s.length;
  }
  return true;
}

std::optional<legacy_form> legacy_club_name(std::string_view utf8) {
  const std::optional<std::vector<char32_t>> points = decode(utf8);
  // A name that is all ASCII has the same bytes in every page, so it gets no legacy form.
  if (!points || std::all_of(points->begin(), points->end(), [](char32_t c) { return c < 0x80; }))
    return std::nullopt;
  static const code_page pages[] = {
      {"Windows-1252", legacy_tables::windows_1252},
      {"Windows-1250", legacy_tables::windows_1250},
      {"Windows-1251", legacy_tables::windows_1251},
      {"Windows-1253", legacy_tables::windows_1253},
  };
  for (const code_page& page : pages) {
    legacy_form form{page.name, {}};
    bool whole = true;
    for (char32_t c : *points) {
      if (c < 0x80) {
        form.bytes += static_cast<char>(c);
        continue;
      }
      const auto found = std::find(page.upper.begin(), page.upper.end(), c);
      if (found == page.upper.end()) {
        whole = false;
        break;
      }
      // The table index is the byte's offset from 0x80, so index 5 gives byte 0x85.
      form.bytes += static_cast<char>(0x80 + (found - page.upper.begin()));
    }
    // Pages are tried in array order, so an earlier page wins when several hold the name.
    if (whole) return form;
  }
  return std::nullopt;
}

}  // namespace tarnquill
