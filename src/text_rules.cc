#include "text_rules.h"

#include <array>
#include <charconv>


namespace tarnquill {

namespace {

bool is_c_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool is_title_line(std::string_view line) {
  constexpr std::uint32_t first_year = 1991;
  std::size_t i = 0;
  while (i < line.size() && is_c_space(line[i])) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
    negative = line[i] == '-';
    ++i;
  }
  // Stop adding digits once the year is reached: the value can only grow.
  std::uint32_t value = 0;
  for (; i < line.size() && is_digit(line[i]); ++i) {
    if (value < first_year)
      value = value * 10 + static_cast<std::uint32_t>(line[i] - '0');
  }
  return !negative && value >= first_year;
}

std::string_view entry_callsign(std::string_view entry) {
  auto separator = [](char c) { return c == ' ' || c == '('; };
  std::size_t begin = 0;
  while (begin < entry.size() && separator(entry[begin])) ++begin;
  std::size_t end = begin;
  while (end < entry.size() && !separator(entry[end])) ++end;
  return entry.substr(begin, end - begin);
}

std::optional<std::size_t> score_column(std::string_view heading) {
  // By its first letter: "e", the last, is the commonest in a heading.
  constexpr std::string_view word = "Score";
  const char* end = heading.data() + heading.size();
  for (const char* at = heading.data(); (at = find_byte(at, end, 'S')) != nullptr; ++at)
    if (static_cast<std::size_t>(end - at) >= word.size() && std::string_view(at, word.size()) == word)
      return static_cast<std::size_t>(at - heading.data()) + word.size() - 1;
  return std::nullopt;
}

bool is_multi_category(std::string_view category) {
  return contains(category, "M/S") || contains(category, "M/2") ||
         contains(category, "M/M") || contains(category, "Multi-Op");
}

namespace {

// Every club entry is scored, so its score word is found sixteen bytes at a
// time where the build has vectors: the space before the word is usually
// within the first sixteen bytes looked at, and so is the space after it
// (find_byte).

// The position of the last space in entry[0, limit), or npos.
std::size_t last_space_before(std::string_view entry, std::size_t limit) {
  using ops = vectors::line_ops;
  if (vectors::line_vectors()) {
    const ops::vec space = ops::splat(' ');
    for (; limit >= vectors::line_width; limit -= vectors::line_width) {
      std::size_t at = limit - vectors::line_width;
      if (vectors::bits spaces = ops::mask(ops::eq(ops::load(entry.data() + at), space)); spaces != 0)
        return at + vectors::highest_bit(spaces);
    }
  }
  while (limit > 0)
    if (entry[--limit] == ' ') return limit;
  return std::string_view::npos;
}

}  // namespace

std::optional<std::string_view> score_word(std::string_view entry,
                                           std::size_t score_col) {
  // An entry shorter than the score column: search from its end, as for an
  // entry that ends exactly there; nothing outside the line is ever read.
  std::size_t limit = score_col < entry.size() ? score_col + 1 : entry.size();
  std::size_t at = last_space_before(entry, limit);
  if (at == std::string_view::npos) return std::nullopt;
  while (at < entry.size() && entry[at] == ' ') ++at;
  if (at == entry.size()) return std::nullopt;
  const char* word = entry.data() + at;
  const char* space = find_byte(word, entry.data() + entry.size(), ' ');
  return space != nullptr ? entry.substr(at, static_cast<std::size_t>(space - word)) : entry.substr(at);
}

std::optional<std::uint64_t> gather_digits(std::string_view word, bool& plain) {
  constexpr std::uint64_t max = UINT64_MAX;
  std::uint64_t value = 0;
  plain = true;
  if (word.size() <= 19) {  // 19 digits always fit: no checks needed
    for (char c : word) {
      if (is_digit(c))
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
      else if (c != ',' && c != '.')
        plain = false;
    }
    return value;
  }
  for (char c : word) {
    if (!is_digit(c)) {
      if (c != ',' && c != '.') plain = false;
      continue;
    }
    auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::string grouped_total(std::uint64_t total) {
  // Groups after the leading one are always three digits, zeros included.
  auto append = [](std::string& out, std::uint64_t value, bool padded) {
    std::array<char, 24> digits{};
    char* end =
        std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    auto n = static_cast<std::size_t>(end - digits.data());
    if (padded) out.append(3 - n, '0');
    out.append(digits.data(), n);
  };
  std::string text;
  if (total >= 1000000) {
    append(text, total / 1000000, false);
    text += ',';
    append(text, total / 1000 % 1000, true);
    text += ',';
    append(text, total % 1000, true);
  } else if (total >= 1000) {
    append(text, total / 1000, false);
    text += ',';
    append(text, total % 1000, true);
  } else {
    append(text, total, false);
  }
  return text;
}

}  // namespace tarnquill
