// Summaries are read the way they have always been read: a line is the bytes
// up to and including the next LF, but never more than 255 bytes, so a longer
// line arrives as several lines. A line's text ends at its first CR, LF or
// NUL byte; everything after that up to the line's end is dropped. Bytes are
// never decoded.
#pragma once

#include <cstddef>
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

 private:
  // Moves the unread tail to the front and reads more behind it.
  void refill();

  byte_source* source_ = nullptr;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  bool failed_ = false;
};

}  // namespace tarnquill
