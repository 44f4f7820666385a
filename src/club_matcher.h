// How the club's name is found in a summary: one place for every path that
// looks for it. An entry is the club's when its line holds the name's bytes
// anywhere, byte for byte (bytes are never decoded). The scanner asks
// find(); the block search and the reading thread's index look for the same
// bytes through entry_lines(); the warnings ask where the name sits among
// the entry's fields (field_around()) and, when nothing matched, for the
// name in another case or spacing (find_loosely(), loose_lines()). A rule
// that changes how a club name matches belongs here and nowhere else.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "event_search.h"
#include "text_search.h"

namespace tarnquill {

// A field of an entry line begins at the line's start, after a tab or after
// two spaces (a space and a tab count as two), and ends likewise.
inline bool field_starts_at(std::string_view line, std::size_t at) {
  if (at == 0 || line[at - 1] == '\t') return true;
  return line[at - 1] == ' ' && (at == 1 || line[at - 2] == ' ' || line[at - 2] == '\t');
}

inline bool field_ends_at(std::string_view line, std::size_t at) {
  if (at == line.size() || line[at] == '\t') return true;
  return line[at] == ' ' && (at + 1 == line.size() || line[at + 1] == ' ' || line[at + 1] == '\t');
}

// True when the `size` bytes at `at` are a field of `line` of their own.
inline bool is_field(std::string_view line, std::size_t at, std::size_t size) {
  return field_starts_at(line, at) && field_ends_at(line, at + size);
}

// How the name must stand in an entry to make it the club's.
enum class club_match {
  anywhere,     // the name's bytes anywhere in the line (the default)
  whole_field,  // the name as a field of its own ("-w"): "Alpha Club" is not
                // in "Alpha Club North"
};

class club_matcher {
 public:
  explicit club_matcher(std::string_view name, club_match how = club_match::anywhere);
  // The name, and the same name in other bytes (in an older code page):
  // either is the club's. The block search then stops at the lines that
  // hold the longest run of bytes the two share.
  club_matcher(std::string_view name, std::string_view other, club_match how);
  // It hands out searches that point into its own bytes.
  club_matcher(const club_matcher&) = delete;
  club_matcher& operator=(const club_matcher&) = delete;

  const std::string& name() const { return name_; }
  bool empty() const { return name_.empty(); }
  club_match how() const { return how_; }
  // The name begins or ends with a blank: likely a slip of the quotes.
  bool padded() const {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return !name_.empty() && (blank(name_.front()) || blank(name_.back()));
  }

  // Where the name first is in `line` (at or after `from`) as the club's
  // entries hold it, or npos. An empty name is in every line. Inline: the
  // scanner asks it of every entry line it is handed.
  std::size_t find(std::string_view line, std::size_t from = 0) const {
    std::size_t at = find_form(line, from);
    if (how_ == club_match::whole_field)
      while (at != std::string_view::npos && !is_field(line, at, size_at(line, at))) at = find_form(line, at + 1);
    return at;
  }
  // True when the name found at `at` is in its other bytes.
  bool other_at(std::string_view line, std::size_t at) const {
    return !other_.empty() && line.compare(at, name_.size(), name_) != 0;
  }

  // The block search for the lines among entries that may matter: the
  // club's, "Operators:" lines and marker lines. It points into this
  // matcher: two matchers of the same name give searches that compare
  // equal, so an index made for one serves the other.
  const event_texts& entry_lines() const { return entry_lines_; }

  // The field of `entry` around the name, found first at `first`, when no
  // place of the name is a field of its own: "Alpha Club North" for "Alpha
  // Club", "W1SMC" for "SMC". Nothing when one place is the whole field,
  // or when `first` is npos (the name is not there).
  std::optional<std::string_view> field_around(std::string_view entry, std::size_t first) const {
    if (first == std::string_view::npos || is_field(entry, first, size_at(entry, first)))
      return std::nullopt;  // the usual entry: the name a field of its own
    return longer_field(entry, first);
  }

  // The name in `line` in another case or spacing ("ALPHA CLUB", "Alpha
  // Club", "AlphaClub" for "Alpha Club"): the text found. Only its letters
  // count, in either case (ASCII); blanks between them are free.
  std::optional<std::string_view> find_loosely(std::string_view line) const;
  // True when an entry's `field` may be the club the name was meant to be:
  // the name with a typo or two (an edit distance of at most one for each
  // six bytes, case aside), with a word left out or one too many, or with
  // words shortened to their initials ("Northfield CC", "NCC" for
  // "Northfield Contest Club"). Never the name itself.
  bool resembles(std::string_view field) const;
  // A block search that stops at every line find_loosely() may find the
  // name in (and at marker lines): those holding the name's rarest letter,
  // in either case. Nothing when the name has no byte but blanks.
  const std::optional<event_texts>& loose_lines() const { return loose_lines_; }

 private:
  // Where `text` first is in `line`, at or after `from`.
  static std::size_t find_bytes(std::string_view line, std::size_t from, std::string_view text) {
    if (from > line.size()) return std::string_view::npos;
    const char* at = find_text(line.data() + from, line.data() + line.size(), text);
    return at == nullptr ? std::string_view::npos : static_cast<std::size_t>(at - line.data());
  }
  // Where the name, in either of its forms, first is.
  std::size_t find_form(std::string_view line, std::size_t from) const {
    const std::size_t at = find_bytes(line, from, name_);
    if (other_.empty()) return at;
    return std::min(at, find_bytes(line, from, other_));
  }
  // The size of the name's form found at `at`.
  std::size_t size_at(std::string_view line, std::size_t at) const {
    return other_at(line, at) ? other_.size() : name_.size();
  }

  std::string name_;
  std::string other_;   // the name in an older code page, or nothing
  std::string anchor_;  // the longest run of bytes the two forms share
  club_match how_;
  std::string letters_;  // the name without blanks, in lower case
  char rare_[2] = {0, 0};  // the rarest letter, in both cases
  std::optional<std::string_view> longer_field(std::string_view entry, std::size_t first) const;
  event_texts entry_lines_;
  std::optional<event_texts> loose_lines_;
};

}  // namespace tarnquill
