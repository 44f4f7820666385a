#include "club_matcher.h"

#include <algorithm>
#include <span>
#include <vector>

#include "text_rules.h"

namespace tarnquill {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

constexpr std::string_view operators_mark = "Operators:";

std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = ascii_lower(c);
  return lower;
}

// The edit distance of `a` and `b` (a byte put in, left out, changed, or
// two neighbours swapped: "Alpah" is one from "Alpha"), or more than `most`
// as soon as it must be.
std::size_t edit_distance(std::string_view a, std::string_view b, std::size_t most) {
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > most) return most + 1;
  std::vector<std::size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    std::size_t smallest = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        row[j] = std::min(row[j], before[j - 2] + 1);
      smallest = std::min(smallest, row[j]);
    }
    if (smallest > most) return most + 1;
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[b.size()];
}

std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !is_blank(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// The typed words `t` name the field's words `f` (both in lower case): word
// for word, a typed word standing for the initials of two or more field
// words, and at most `skips` words left out on either side.
bool names_words(std::span<const std::string_view> t, std::span<const std::string_view> f, int skips) {
  if (t.empty() || f.empty()) return t.size() + f.size() <= static_cast<std::size_t>(skips);
  if (t[0] == f[0] && names_words(t.subspan(1), f.subspan(1), skips)) return true;
  for (std::size_t k = 2; k <= f.size() && k <= t[0].size(); ++k) {
    if (t[0].size() != k) continue;
    bool initials = true;
    for (std::size_t i = 0; i < k && initials; ++i) initials = f[i][0] == t[0][i];
    if (initials && names_words(t.subspan(1), f.subspan(k), skips)) return true;
  }
  return skips > 0 && (names_words(t, f.subspan(1), skips - 1) || names_words(t.subspan(1), f, skips - 1));
}

}  // namespace

club_matcher::club_matcher(std::string_view name, club_match how) : name_(name), how_(how) {
  entry_lines_.texts[0] = name_.data();
  entry_lines_.sizes[0] = name_.size();
  entry_lines_.texts[1] = operators_mark.data();
  entry_lines_.sizes[1] = operators_mark.size();
  entry_lines_.count = 2;
  entry_lines_.markers = true;

  for (char c : name_)
    if (!is_blank(c)) letters_ += ascii_lower(c);
  if (letters_.empty()) return;
  // The letter of the name least common in English text: a line that holds
  // the name in any case holds it in one case or the other, and the block
  // search passes over the lines that hold neither.
  constexpr std::string_view rarest_first = "zqxjkvbpygfwmucldrhsnioate";
  char rare = letters_.front();
  for (char letter : rarest_first) {
    if (letters_.find(letter) != std::string::npos) {
      rare = letter;
      break;
    }
  }
  rare_[0] = rare;
  rare_[1] = rare >= 'a' && rare <= 'z' ? static_cast<char>(rare - 'a' + 'A') : rare;
  event_texts loose;
  loose.texts[0] = &rare_[0];
  loose.texts[1] = &rare_[1];
  loose.sizes[0] = loose.sizes[1] = 1;
  loose.count = rare_[0] == rare_[1] ? 1 : 2;
  loose.markers = true;
  loose_lines_ = loose;
}

namespace {

// The longest run of bytes `a` and `b` share: "Club Radio Qu" of the two
// forms of "Club Radio Québec".
std::string longest_shared(std::string_view a, std::string_view b) {
  std::size_t best = 0, best_end = 0;
  std::vector<std::size_t> before(b.size() + 1), row(b.size() + 1);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      row[j] = a[i - 1] == b[j - 1] ? before[j - 1] + 1 : 0;
      if (row[j] > best) {
        best = row[j];
        best_end = i;
      }
    }
    std::swap(before, row);
  }
  return std::string(a.substr(best_end - best, best));
}

}  // namespace

club_matcher::club_matcher(std::string_view name, std::string_view other, club_match how)
    : club_matcher(name, how) {
  other_.assign(other.data(), other.size());
  // With nothing shared, every line with a space (every entry) is looked at.
  std::string shared = longest_shared(name_, other_);
  anchor_ = shared.empty() ? std::string(1, ' ') : std::move(shared);
  entry_lines_.texts[0] = anchor_.data();
  entry_lines_.sizes[0] = anchor_.size();
}

std::optional<std::string_view> club_matcher::longer_field(std::string_view entry,
                                                           std::size_t first) const {
  if (name_.empty()) return std::nullopt;
  std::optional<std::string_view> around;
  for (std::size_t at = first; at != std::string_view::npos; at = find_form(entry, at + 1)) {
    const std::size_t size = size_at(entry, at);
    std::size_t begin = at, end = at + size;
    if (is_field(entry, begin, size)) return std::nullopt;
    while (!field_starts_at(entry, begin)) --begin;
    while (!field_ends_at(entry, end)) ++end;
    if (!around) around = entry.substr(begin, end - begin);
  }
  return around;
}

bool club_matcher::resembles(std::string_view field) const {
  if (field == name_ || letters_.empty()) return false;
  const std::string typed = lower_case(name_), found = lower_case(field);
  const std::size_t most = typed.size() / 6;  // one slip in six bytes
  if (most > 0 && edit_distance(typed, found, most) <= most) return true;
  const std::vector<std::string_view> t = words_of(typed), f = words_of(found);
  // A word left out only where both keep two: "Club" is not "Alpha Club".
  const int skips = t.size() >= 2 && f.size() >= 2 ? 1 : 0;
  return names_words(t, f, skips);
}

std::optional<std::string_view> club_matcher::find_loosely(std::string_view line) const {
  if (letters_.empty()) return std::nullopt;
  for (std::size_t start = 0; start < line.size(); ++start) {
    if (ascii_lower(line[start]) != letters_[0]) continue;
    std::size_t i = start, matched = 0;
    while (i < line.size() && matched < letters_.size()) {
      if (is_blank(line[i]) && matched > 0) {
        ++i;
      } else if (ascii_lower(line[i]) == letters_[matched]) {
        ++i;
        ++matched;
      } else {
        break;
      }
    }
    // The text found starts and ends a word: "a C" inside "Alpha Club" is
    // not "AC".
    auto word_byte = [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    if (matched == letters_.size() && (start == 0 || !word_byte(line[start - 1]) || !word_byte(line[start])) &&
        (i == line.size() || !word_byte(line[i]) || !word_byte(line[i - 1])))
      return line.substr(start, i - start);
  }
  return std::nullopt;
}

}  // namespace tarnquill
