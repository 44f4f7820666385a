#include "line_reader.h"

#include <algorithm>
#include <cstring>

#include "text_search.h"

namespace tarnquill {

namespace {

// Enough for the last line of any input, which is what last_line() is for.
constexpr std::size_t trailer_bytes = 2 * max_line_bytes;

// The window before the first read: empty, with an LF before it.
constexpr char no_bytes[] = "\n";

}  // namespace

std::string_view line_text(std::string_view raw) {
  const char* end = find_text_end(raw.data(), raw.data() + raw.size());
  return raw.substr(0, static_cast<std::size_t>(end - raw.data()));
}

line_reader::line_reader(std::size_t block_size)
    : blocks_(std::max(block_size, 2 * max_line_bytes), max_head_bytes), window_(no_bytes + 1) {}

void line_reader::start(std::unique_ptr<byte_source> source) {
  blocks_.stop();
  queued_.reset();
  owned_ = std::move(source);
  blocks_.start(*owned_, owned_->may_read_ahead(), indexed_search_);
  begin(*owned_);
}

void line_reader::queue(std::unique_ptr<byte_source> next) {
  queued_ = std::move(next);
  queued_ahead_ = queued_->may_read_ahead() && blocks_.queue(*queued_);
}

void line_reader::start_queued() {
  if (!queued_ahead_) return start(std::move(queued_));
  // The thread reads the queued input once it has read this one to its
  // end, which it has once the end has been handed out here.
  skip_rest();
  blocks_.start_queued();
  owned_ = std::move(queued_);
  queued_ahead_ = false;
  begin(*owned_);
}

void line_reader::begin(byte_source& source) {
  index_ = nullptr;
  carried_ = 0;
  source_ = &source;
  window_ = no_bytes + 1;
  pos_ = 0;
  end_ = 0;
  lines_end_ = 0;
  at_end_ = false;
  failed_ = false;
  at_line_start_ = true;
  at_input_start_ = true;
  line_ends_ = 0;
  piece_line_ = 0;
  trailer_.clear();
}

bool line_reader::next(std::string_view& text) {
  for (;;) {
    if (failed_ || source_ == nullptr) return false;
    std::size_t avail = end_ - pos_;
    const char* start = data() + pos_;
    std::size_t limit = std::min(avail, max_line_bytes);
    std::size_t length = 0;
    line_ends ends = cut_at_mark(start);
    if (ends.lf == nullptr) ends = find_line_ends(start, start + limit);
    if (const char* lf = ends.lf) {
      length = static_cast<std::size_t>(lf - start) + 1;
    } else if (avail >= max_line_bytes) {
      length = max_line_bytes;
    } else if (at_end_) {
      if (avail == 0) return false;
      length = avail;
    } else {
      refill();
      continue;
    }
    pos_ += length;
    bool began_line = at_line_start_;
    at_line_start_ = start[length - 1] == '\n';
    whole_line_ = began_line && (at_line_start_ || (at_end_ && pos_ == end_));
    piece_line_ = line_ends_ + 1;
    if (at_line_start_) ++line_ends_;
    // The text ends within the piece: at its LF at the latest, and where
    // there is none, the search above covered the whole piece.
    text = std::string_view(start, static_cast<std::size_t>(ends.text_end - start));
    return true;
  }
}

void line_reader::refill() {
  // Keep the last bytes of what is dropped: the input's last line may begin
  // there.
  std::size_t kept = std::min<std::size_t>(pos_, trailer_bytes);
  if (kept != 0) trailer_.append(data() + pos_ - kept, kept);
  if (trailer_.size() > trailer_bytes) trailer_.erase(0, trailer_.size() - trailer_bytes);
  std::size_t tail = end_ - pos_;
  read_ahead::block block = blocks_.next(std::string_view(data() + pos_, tail));
  window_ = block.start - tail;
  block_line_ends_ = line_ends_ + static_cast<std::size_t>(std::count(window_, static_cast<const char*>(block.start), '\n'));
  carried_ = tail;
  index_ = block.index;
  next_mark_ = 0;
  if (index_ != nullptr)
    for (std::size_t i = 0; i < prefetch_marks && i < index_->marks.size(); ++i)
      prefetch_line(index_->marks[i].offset);
  pos_ = 0;
  end_ = tail;
  if (!block.got) {
    failed_ = true;
    at_end_ = true;
  } else if (*block.got == 0) {
    at_end_ = true;
  } else {
    end_ += *block.got;
  }
  if (at_input_start_ && (end_ >= 3 || at_end_)) {
    at_input_start_ = false;
    // A UTF-8 byte-order mark, as some editors save, is not part of the
    // first line: it would hide the title line.
    if (std::string_view(data(), end_).starts_with("\xEF\xBB\xBF")) pos_ = 3;
  }
  const char* last_lf = find_last_lf(data(), data() + end_);
  lines_end_ = last_lf != nullptr ? static_cast<std::size_t>(last_lf - data()) + 1 : 0;
}

std::string_view line_reader::head(std::size_t size) {
  size = std::min(size, max_head_bytes);
  while (end_ - pos_ < size && !at_end_ && source_ != nullptr) refill();
  return std::string_view(data() + pos_, std::min(size, end_ - pos_));
}

std::string line_reader::last_line() const {
  // The last line lies in the block's last bytes, or, when the block holds
  // fewer, in those before it too: only so many are copied, not the block.
  const char* block = data();
  std::size_t from_block = std::min(end_, trailer_bytes);
  std::string tail;
  if (from_block < trailer_bytes) tail = trailer_;
  tail.append(block + end_ - from_block, from_block);
  std::string_view bytes(tail);
  if (bytes.ends_with('\n')) bytes.remove_suffix(1);
  std::size_t lf = bytes.rfind('\n');
  if (lf != std::string_view::npos) bytes.remove_prefix(lf + 1);
  return std::string(line_text(bytes));
}

void line_reader::skip_rest() {
  while (!at_end_) {
    pos_ = end_;
    refill();
  }
  pos_ = end_;
  at_line_start_ = true;
}

line_ends line_reader::cut_at_mark(const char* start) const {
  if (index_ != nullptr && next_mark_ < index_->marks.size()) {
    const block_index::mark& mark = index_->marks[next_mark_];
    if (mark.piece_length != 0 && carried_ + mark.offset == pos_)
      return {start + mark.text_length, start + mark.piece_length - 1};
  }
  return {nullptr, nullptr};
}

void line_reader::prefetch_line(std::size_t offset) const {
  const char* line = data() + carried_ + offset;
  __builtin_prefetch(line);
  __builtin_prefetch(line + 64);
}

bool line_reader::skip_by_index(std::size_t& limit) {
  std::size_t from = carried_ + index_->from;
  std::size_t end = carried_ + index_->end;
  if (pos_ < from) {
    // The line the block starts in: searched here, up to the index.
    limit = std::min(limit, from);
    return false;
  }
  if (pos_ >= end) return false;
  const std::vector<block_index::mark>& marks = index_->marks;
  while (next_mark_ < marks.size() && carried_ + marks[next_mark_].offset < pos_) ++next_mark_;
  if (next_mark_ < marks.size()) {
    // The lines were read on the other thread: fetch a few ahead into this
    // processor's cache while the ones before are handled.
    if (next_mark_ + prefetch_marks < marks.size()) prefetch_line(marks[next_mark_ + prefetch_marks].offset);
    pos_ = carried_ + marks[next_mark_].offset;
    line_ends_ = block_line_ends_ + marks[next_mark_].line_ends;
    return true;
  }
  pos_ = end;
  line_ends_ = block_line_ends_ + index_->end_line_ends;
  return false;
}

void line_reader::skip_lines(const event_texts& search) {
  while (!failed_ && source_ != nullptr) {
    // Only complete lines are skipped: up to the last LF, or to the end.
    std::size_t limit = lines_end_ > pos_ ? lines_end_ : (at_end_ ? end_ : pos_);
    if (limit == pos_) {
      if (at_end_ || end_ - pos_ >= max_line_bytes) return;  // next() takes it
      refill();
      continue;
    }
    std::size_t whole = limit;
    if (indexed_for(block_index::lines::entries) && indexed_search_ == search && skip_by_index(limit))
      return;
    const char* base = data();
    pos_ = static_cast<std::size_t>(
        find_event_line(base + pos_, base + limit, search, line_ends_) - base);
    // At the limit, the line after the last LF is carried to the next
    // block, unless it is already longer than one read: next() hands that
    // out in pieces (above).
    if (pos_ < limit || (limit == whole && at_end_)) return;
  }
}

}  // namespace tarnquill
