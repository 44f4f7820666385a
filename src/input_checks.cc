#include "input_checks.h"

#include <algorithm>

#include "text_rules.h"

namespace tarnquill {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Most of the pairs (or quads) of bytes have NULs exactly where ASCII text
// saved as UTF-16 (UTF-32) has them.
bool looks_wide(std::string_view head, std::size_t width) {
  std::size_t units = head.size() / width, wide = 0;
  for (std::size_t i = 0; i < units; ++i) {
    std::string_view unit = head.substr(i * width, width);
    auto zeros = static_cast<std::size_t>(std::count(unit.begin(), unit.end(), '\0'));
    if (zeros == width - 1) ++wide;
  }
  return units >= 2 && wide * 10 >= units * 9;
}

}  // namespace

encoding_finding check_encoding(std::string_view head) {
  if (head.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
      head.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
    return {encoding_doubt::utf32, 0};
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) return {encoding_doubt::utf16, 0};
  std::size_t nul = head.find('\0');
  if (nul != std::string_view::npos) {
    if (looks_wide(head, 4)) return {encoding_doubt::utf32, 0};
    if (looks_wide(head, 2)) return {encoding_doubt::utf16, 0};
    std::string_view before = head.substr(0, nul);
    return {encoding_doubt::nul_bytes,
            static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1};
  }
  if (head.find('\r') != std::string_view::npos && head.find('\n') == std::string_view::npos)
    return {encoding_doubt::cr_only, 0};
  return {};
}

bool has_nbsp_columns(std::string_view text) {
  constexpr std::string_view nbsp = "\xC2\xA0";
  for (std::size_t at = text.find(nbsp); at != std::string_view::npos; at = text.find(nbsp, at + 2)) {
    std::string_view after = text.substr(at + 2);
    if ((at > 0 && text[at - 1] == ' ') || after.starts_with(' ') || after.starts_with(nbsp)) return true;
  }
  return false;
}

std::string without_nbsp(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
      plain += ' ';
      ++i;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

bool is_comma_separated_row(std::string_view line) {
  // Commas between a spreadsheet row's fields; prose has more spaces than
  // commas, figures such as 1,234 included.
  const auto commas = std::count(line.begin(), line.end(), ',');
  const auto spaces = std::count(line.begin(), line.end(), ' ');
  return commas >= 2 && commas >= spaces && line.find("  ") == std::string_view::npos;
}

bool is_tab_separated_row(std::string_view line) {
  // A spreadsheet saves one tab between cells, and a tab for each empty
  // one; columns lined up with tabs (as `unexpand` leaves them) have spaces
  // beside their tabs, or runs of spaces.
  if (std::count(line.begin(), line.end(), '\t') < 2 || line.find("  ") != std::string_view::npos)
    return false;
  for (std::size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', tab + 1))
    if ((tab > 0 && line[tab - 1] == ' ') || (tab + 1 < line.size() && line[tab + 1] == ' ')) return false;
  return true;
}

namespace {

// Two in three of the head's whole lines (at least five) are rows of the
// kind: a spreadsheet's export, not a summary's columns.
template <class is_row>
bool most_lines_are(std::string_view head, is_row row) {
  std::size_t lines = 0, rows = 0;
  // Whole lines only: the last one may be cut off by the head's end.
  for (std::size_t lf = head.find('\n'); lf != std::string_view::npos; lf = head.find('\n')) {
    std::string_view line = head.substr(0, lf);
    head.remove_prefix(lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    ++lines;
    if (row(line)) ++rows;
  }
  return lines >= 5 && rows * 3 >= lines * 2;
}

}  // namespace

bool looks_comma_separated(std::string_view head) { return most_lines_are(head, is_comma_separated_row); }

bool looks_tab_separated(std::string_view head) { return most_lines_are(head, is_tab_separated_row); }

score_doubt check_score(std::string_view entry, std::size_t score_col, std::string_view word,
                        bool plain) {
  auto start = static_cast<std::size_t>(word.data() - entry.data());
  if (start > score_col) {
    // A number just left of the column, not the line's first word: the
    // entry's score stands there, and the word taken is the next column's.
    // (Only the callsign there means the entry is pushed right, and the
    // word taken is its score.)
    std::size_t end = score_col;
    while (end > 0 && entry[end - 1] == ' ') --end;
    std::size_t begin = end;
    while (begin > 0 && entry[begin - 1] != ' ') --begin;
    std::string_view before = entry.substr(begin, end - begin);
    if (begin > 0 && std::any_of(before.begin(), before.end(), is_digit) &&
        std::all_of(before.begin(), before.end(),
                    [](char c) { return is_digit(c) || c == ',' || c == '.'; }))
      return score_doubt::right_of_column;
    return score_doubt::none;
  }
  if (!plain) {
    // Tabs or non-breaking spaces at a word's ends, as in columns lined up
    // with them, leave the number as a reader sees it: counted right,
    // nothing to say.
    constexpr std::string_view nbsp = "\xC2\xA0";
    std::string_view inner = word;
    for (bool trimmed = true; trimmed;) {
      trimmed = false;
      if (inner.starts_with('\t') || inner.ends_with('\t')) {
        inner = inner.starts_with('\t') ? inner.substr(1) : inner.substr(0, inner.size() - 1);
        trimmed = true;
      } else if (inner.starts_with(nbsp)) {
        inner.remove_prefix(nbsp.size());
        trimmed = true;
      } else if (inner.ends_with(nbsp)) {
        inner.remove_suffix(nbsp.size());
        trimmed = true;
      }
    }
    if (inner.empty() || !std::all_of(inner.begin(), inner.end(),
                                      [](char c) { return is_digit(c) || c == ',' || c == '.'; }))
      return score_doubt::not_a_number;
  }
  if (word.size() == 3 && std::all_of(word.begin(), word.end(), is_digit) && start >= 2 &&
      entry[start - 1] == ' ' && is_digit(entry[start - 2]))
    return score_doubt::digit_groups;
  return score_doubt::none;
}

bool has_digit_groups(std::string_view word) {
  // Grouped, the units' group is the last three digits behind a separator.
  return word.size() >= 5 && (word[word.size() - 4] == ',' || word[word.size() - 4] == '.');
}

std::optional<std::string_view> number_left_of(std::string_view entry, std::string_view word, bool grouped) {
  auto number = [grouped](std::string_view text) {
    return !text.empty() && is_digit(text.front()) && is_digit(text.back()) &&
           std::all_of(text.begin(), text.end(), [](char c) { return is_digit(c) || c == ',' || c == '.'; }) &&
           (!grouped || text.find_first_of(",.") != std::string_view::npos);
  };
  const auto end = static_cast<std::size_t>(word.data() - entry.data());
  // The words before it, the first (the callsign) aside: the nearest
  // number.
  std::size_t at = 0;
  while (at < end && entry[at] == ' ') ++at;
  while (at < end && entry[at] != ' ') ++at;
  std::optional<std::string_view> nearest;
  while (at < end) {
    while (at < end && entry[at] == ' ') ++at;
    std::size_t start = at;
    while (at < end && entry[at] != ' ') ++at;
    std::string_view text = entry.substr(start, at - start);
    if (number(text)) nearest = text;
  }
  return nearest;
}

bool looks_multi_operator(std::string_view category) {
  // "multi", "m/s", "m/2" or "m/m" in any case: most categories have no "m"
  // at all, and are settled by two byte searches.
  if (category.find('m') == std::string_view::npos && category.find('M') == std::string_view::npos)
    return false;
  bool looks = false;
  for (std::size_t i = 0; i + 2 < category.size() && !looks; ++i) {
    if (ascii_lower(category[i]) != 'm') continue;
    std::string_view rest = category.substr(i + 1);
    looks = (rest[0] == '/' && (ascii_lower(rest[1]) == 's' || rest[1] == '2' || ascii_lower(rest[1]) == 'm')) ||
            (rest.size() >= 4 && ascii_lower(rest[0]) == 'u' && ascii_lower(rest[1]) == 'l' &&
             ascii_lower(rest[2]) == 't' && ascii_lower(rest[3]) == 'i');
  }
  return looks && !is_multi_category(category);
}

bool is_total_line(std::string_view line) {
  constexpr std::string_view head = "Total ", middle = " club score is ";
  if (!line.starts_with(head)) return false;
  std::size_t at = line.rfind(middle);
  if (at == std::string_view::npos || at < head.size() - 1) return false;
  std::string_view number = line.substr(at + middle.size());
  return !number.empty() && is_digit(number.front()) &&
         std::all_of(number.begin(), number.end(), [](char c) { return is_digit(c) || c == ','; });
}

}  // namespace tarnquill
