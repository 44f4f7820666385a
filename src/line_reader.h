// Summaries are read the way they have always been read: a line is the bytes
// up to and including the next LF, but never more than 255 bytes, so a longer
// line arrives as several lines. A line's text ends at its first CR, LF or
// NUL byte; everything after that up to the line's end is dropped. Bytes are
// never decoded.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "event_search.h"
#include "line_read.h"
#include "read_ahead.h"
#include "streams.h"
#include "text_search.h"

namespace tarnquill {

// The text of one raw line: up to its first CR, LF or NUL.
std::string_view line_text(std::string_view raw);

class line_reader {
 public:
  // One reader serves every input of a run, so its blocks are allocated
  // once (and its thread, if any, started once).
  explicit line_reader(std::size_t block_size = 256 * 1024);

  // Starts reading `source` from its beginning. The reader owns it from now
  // on, so it can read it ahead on a second thread when the source allows
  // (read_ahead.h): no thread can outlive it.
  void start(std::unique_ptr<byte_source> source);

  // The input that comes after the current one: when both may be read
  // ahead, the thread goes on to it as soon as the current one has been
  // read, rather than wait for start_queued(). Call it after start().
  void queue(std::unique_ptr<byte_source> next);
  // Starts reading the queued input, after the current one has been read
  // to its end (what is left of it is skipped).
  void start_queued();

  // From the next start() on, the thread reading ahead (if any) also finds
  // the lines skip_lines(search) stops at, block by block, while their
  // bytes are in its cache: skip_lines() with the same search then jumps
  // from one to the next without reading the lines between. `search` must
  // point at texts that outlive the reader.
  void index_lines(const event_texts& search) { indexed_search_ = search; }
  // From the next block it reads on to the current input's end, the thread
  // reading ahead (if any) rules out the lines `filter` does not keep,
  // block by block: take_lines() then passes over them without reading
  // their bytes. The filter is this input's: no other input's block is
  // ever indexed with it.
  void keep_lines(std::shared_ptr<const line_filter> filter) { blocks_.keep_lines(std::move(filter)); }

  // Tells `schedule` of every hand-off between the reading thread and this
  // one (tests; read_schedule.h).
  void follow(read_schedule* schedule) { blocks_.follow(schedule); }
  // Backs fresh read buffers with pages while waiting for the thread.
  void back_pages_with(page_backer backer) { blocks_.back_pages_with(backer); }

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

  // The first bytes of the input (up to `size`, at most max_head_bytes),
  // read if need be, for a look at its encoding. Call it right after start().
  std::string_view head(std::size_t size);
  static constexpr std::size_t max_head_bytes = 4096;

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

  // Hands the whole lines ahead to `take`, a batch of up to batch_lines at
  // a time, instead of one by one through next(): `take(lines, first)`
  // gets each line's raw bytes before its LF (its text is what comes before
  // the first CR or NUL) and the number of the batch's first line, and says
  // how many of the batch it took. It stops at the first line not taken, or
  // at a line longer than one read, or at the end: next() hands those out.
  // Call it only at a line start.
  template <class Take>
  void take_lines(Take&& take);

  // Skips everything up to the end of the input (still reading it, so a
  // read error is noticed). Line numbers are not counted from here on.
  void skip_rest();

 private:
  // Readies the reader for the first line of `source`.
  void begin(byte_source& source);
  // Carries the unread tail (always shorter than one read of a line, or
  // than max_head_bytes) to the front of the next block.
  void refill();

  // Declared before blocks_, so the thread reading ahead stops before the
  // source it reads goes away.
  std::unique_ptr<byte_source> owned_;
  std::unique_ptr<byte_source> queued_;
  bool queued_ahead_ = false;  // the thread reads it after owned_
  byte_source* source_ = nullptr;
  read_ahead blocks_;
  // The bytes at hand: the tail carried over, then the block read behind it.
  // The byte before the window is always readable and an LF.
  const char* window_;
  std::size_t carried_ = 0;  // bytes of the window before the block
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
  // The current block's index (or nothing), the LFs in the input before the
  // block, and the first of its marks not yet passed.
  std::optional<event_texts> indexed_search_;
  const block_index* index_ = nullptr;
  std::size_t block_line_ends_ = 0;
  std::size_t next_mark_ = 0;
  // The block has an index of that kind.
  bool indexed_for(block_index::lines kind) const { return index_ != nullptr && index_->kind == kind; }
  // Jumps by the block's index when the reader is within its indexed part:
  // true when it stopped at a mark; false past the last one (at the part's
  // end). Before that part, `limit` is cut to where it starts.
  bool skip_by_index(std::size_t& limit);
  // The line at the reader's position as the thread that indexed the block
  // cut it, when the position is a mark it cut; else no LF.
  line_ends cut_at_mark(const char* start) const;
  // Asks for the line at `offset` in the block to be fetched into the cache.
  void prefetch_line(std::size_t offset) const;
  static constexpr std::size_t prefetch_marks = 4;
  const char* data() const { return window_; }
};

template <class Take>
void line_reader::take_lines(Take&& take) {
  std::array<std::string_view, batch_lines> batch;
  const bool use_vectors = vectors::line_vectors();
  while (!failed_ && source_ != nullptr) {
    // Where the thread reading ahead indexed the block with the input's line
    // filter, the lines it ruled out are passed over and a line it kept is
    // left to next(); before the indexed part, lines go in batches up to it.
    std::size_t limit = end_;
    if (indexed_for(block_index::lines::kept) && skip_by_index(limit)) return;
    const char* base = data();
    for (;;) {
      std::size_t lines = 0;
      std::size_t at = pos_;
      while (lines < batch_lines) {
        std::size_t window = std::min(limit - at, max_line_bytes);
        const char* lf = find_lf(base + at, base + at + window, use_vectors);
        if (lf == nullptr) break;
        batch[lines++] = std::string_view(base + at, static_cast<std::size_t>(lf - (base + at)));
        at = static_cast<std::size_t>(lf - base) + 1;
      }
      if (lines == 0) break;
      std::size_t taken = take(std::span<const std::string_view>(batch.data(), lines), line_ends_ + 1);
      line_ends_ += taken;
      if (taken < lines) {
        pos_ = static_cast<std::size_t>(batch[taken].data() - base);
        return;
      }
      pos_ = at;
    }
    if (pos_ == limit && limit < end_) continue;  // on into the indexed part
    // A line longer than one read, or the last line with no LF: next()
    // hands those out.
    if (at_end_ || end_ - pos_ >= max_line_bytes) return;
    refill();
  }
}

}  // namespace tarnquill
