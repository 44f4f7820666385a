// Summaries are read the way they have always been read: a line is the bytes
// up to and including the next LF, but never more than 255 bytes, so a longer
// line arrives as several lines. A line's text ends at its first CR, LF or
// NUL byte; everything after that up to the line's end is dropped. Bytes are
// never decoded.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "streams.h"

namespace tarnquill {

// The most bytes one read of a line takes.
inline constexpr std::size_t max_line_bytes = 255;

// The text of one raw line: up to its first CR, LF or NUL.
std::string_view line_text(std::string_view raw);

class line_reader {
 public:
  // One reader serves every input of a run, so its block is allocated once.
  explicit line_reader(std::size_t block_size = 1024 * 1024);

  // Starts reading `source` from its beginning.
  void start(byte_source& source);

  // The next line's text; false at the end of the input or after a read
  // error, which failed() then tells.
  bool next(std::string_view& text);
  bool failed() const { return failed_; }

  // True when the next line begins a line of the input (not the second
  // piece of a line longer than one read).
  bool at_line_start() const { return at_line_start_; }

  // Skips, without handing them out, the whole lines ahead that hold none of
  // `needles` (at most two) and, with `markers`, do not start with "~". It
  // stops at the start of the first line that might, or of a line longer
  // than one read, whose pieces next() must hand out one by one. Call it
  // only at a line start. This is what makes the tool fast: the lines that
  // matter are found by searching the block, not line by line.
  void skip_lines(std::span<const std::string_view> needles, bool markers);

  // Skips everything up to the end of the input (still reading it, so a
  // read error is noticed).
  void skip_rest();

 private:
  // Where the next line start at or after pos_ that may matter begins, in
  // the complete lines [pos_, limit).
  std::size_t next_candidate(std::span<const std::string_view> needles,
                             bool markers, std::size_t limit);
  // The start of the first line in [from, to) longer than one read, or `to`.
  std::size_t first_long_line(std::size_t from, std::size_t to) const;
  // Moves the unread tail to the front and reads more behind it.
  void refill();

  byte_source* source_ = nullptr;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  bool failed_ = false;
  bool at_line_start_ = true;

  // Where each needle and the next marker line were last found, so that
  // blocks of many entries do not search the same bytes again. A position
  // below pos_ is stale; `none_` means "not before search_limit_".
  static constexpr std::size_t none_ = static_cast<std::size_t>(-1);
  std::array<std::size_t, 3> found_{none_, none_, none_};
  std::array<std::string_view, 2> searched_for_{};
  std::size_t search_limit_ = 0;
};

}  // namespace tarnquill
