#include "club_matcher.h"

#include "text_rules.h"

namespace tarnquill {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

constexpr std::string_view operators_mark = "Operators:";

}  // namespace

club_matcher::club_matcher(std::string_view name) : name_(name) {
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

std::optional<std::string_view> club_matcher::longer_field(std::string_view entry,
                                                           std::size_t first) const {
  if (name_.empty()) return std::nullopt;
  std::optional<std::string_view> around;
  for (std::size_t at = first; at != std::string_view::npos; at = find(entry, at + 1)) {
    std::size_t begin = at, end = at + name_.size();
    if (is_field(entry, begin, name_.size())) return std::nullopt;
    while (!field_starts_at(entry, begin)) --begin;
    while (!field_ends_at(entry, end)) ++end;
    if (!around) around = entry.substr(begin, end - begin);
  }
  return around;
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
    if (matched == letters_.size()) return line.substr(start, i - start);
  }
  return std::nullopt;
}

}  // namespace tarnquill
