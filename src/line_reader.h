// Summaries are read the way they have always been read: a line is the bytes
// up to and including the next LF, but never more than 255 bytes, so a longer
// line arrives as several lines. A line's text ends at its first CR, LF or
// NUL byte; everything after that up to the line's end is dropped. Bytes are
// never decoded.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "event_search.h"
#include "text_search.h"
#include "streams.h"

namespace tarnquill {

// The most bytes one read of a line takes.
inline constexpr std::size_t max_line_bytes = 255;

// The text of one raw line: up to its first CR, LF or NUL.
std::string_view line_text(std::string_view raw);

class line_reader {
 public:
  // One reader serves every input of a run, so its block is allocated once.
  explicit line_reader(std::size_t block_size = 256 * 1024);

  // Starts reading `source` from its beginning.
  void start(byte_source& source);

  // The next line's text; false at the end of the input or after a read
  // error, which failed() then tells.
  bool next(std::string_view& text);
  bool failed() const { return failed_; }

  // True when the next line begins a line of the input (not the second
  // piece of a line longer than one read).
  bool at_line_start() const { return at_line_start_; }

  // The number, from 1, of the input line the last piece next() handed out
  // belongs to: the way an editor counts lines (LFs), whatever was skipped.
  std::size_t line_number() const { return piece_line_; }
  // True when the last piece next() handed out is a whole line of the input,
  // not part of a line longer than one read.
  bool whole_line() const { return whole_line_; }

  // The first bytes of the input (up to `size`), read if need be, for a look
  // at its encoding. Call it right after start().
  std::string_view head(std::size_t size);

  // The input's last line (its text), once the whole input has been read.
  std::string last_line() const;

  // Skips, without handing them out, the whole lines ahead that can only be
  // ignored: lines that hold none of the texts of `search` and, with its
  // `markers`, do not start with "~". It stops at the start of the first
  // line that might matter, or that is longer than one read (next() hands
  // those out in pieces), or near the end of the block. Call it only at a
  // line start. This is what makes the tool fast: the lines that matter are
  // found by searching the block, not line by line.
  void skip_lines(const event_texts& search);

  // Skips the whole lines ahead that `quiet` says can be ignored, stopping
  // at the start of the first line it cannot, or of a line longer than one
  // read. `quiet` sees a line's raw bytes before its LF: its text is what
  // comes before the first CR or NUL. Call it only at a line start.
  template <class Quiet>
  void skip_while(Quiet&& quiet);

  // Skips everything up to the end of the input (still reading it, so a
  // read error is noticed). Line numbers are not counted from here on.
  void skip_rest();

 private:
  // Moves the unread tail to the front and reads more behind it.
  void refill();

  byte_source* source_ = nullptr;
  // The headroom, then the block; the block is never read before written.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;  // of the block
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  // Just after the block's last LF (0 when it has none): the end of its
  // complete lines, found once a read rather than once a skip.
  std::size_t lines_end_ = 0;
  bool at_end_ = false;
  bool failed_ = false;
  bool at_line_start_ = true;
  bool at_input_start_ = true;  // no byte of the input read yet
  bool whole_line_ = true;
  // LFs before pos_ in the input, and the line of the last piece handed out.
  std::size_t line_ends_ = 0;
  std::size_t piece_line_ = 0;
  // The last bytes read before the block's start, for last_line().
  std::string trailer_;
  // The block starts after a few bytes of LF, so the byte before any line
  // start can be read and looks like the end of a line.
  static constexpr std::size_t headroom_ = 64;
  char* data() { return buffer_.get() + headroom_; }
};

template <class Quiet>
void line_reader::skip_while(Quiet&& quiet) {
  while (!failed_ && source_ != nullptr) {
    const char* base = data();
    for (;;) {
      std::size_t window = std::min(end_ - pos_, max_line_bytes);
      const char* lf = find_lf(base + pos_, base + pos_ + window);
      if (lf == nullptr) break;
      auto length = static_cast<std::size_t>(lf - (base + pos_)) + 1;
      if (!quiet(std::string_view(base + pos_, length - 1))) return;
      pos_ += length;
      ++line_ends_;
    }
    // A line longer than one read, or the last line with no LF: next()
    // hands those out.
    if (at_end_ || end_ - pos_ >= max_line_bytes) return;
    refill();
  }
}

}  // namespace tarnquill
