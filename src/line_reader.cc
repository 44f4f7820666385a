#include "line_reader.h"

#include <algorithm>
#include <cstring>

#include "text_search.h"

namespace tarnquill {

namespace {

// Enough for the last line of any input, which is what last_line() is for.
constexpr std::size_t trailer_bytes = 2 * max_line_bytes;

}  // namespace

std::string_view line_text(std::string_view raw) {
  const char* end = find_text_end(raw.data(), raw.data() + raw.size());
  return raw.substr(0, static_cast<std::size_t>(end - raw.data()));
}

line_reader::line_reader(std::size_t block_size)
    : capacity_(std::max(block_size, 2 * max_line_bytes)) {
  buffer_ = uninitialised_buffer(headroom_ + capacity_);
  std::memset(buffer_.get(), '\n', headroom_);
}

void line_reader::start(byte_source& source) {
  source_ = &source;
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
    if (const char* lf = find_lf(start, start + limit)) {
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
    text = line_text(std::string_view(start, length));
    return true;
  }
}

void line_reader::refill() {
  // Keep the last bytes of what is dropped: the input's last line may begin
  // there.
  std::size_t kept = std::min<std::size_t>(pos_, trailer_bytes);
  trailer_.append(data() + pos_ - kept, kept);
  if (trailer_.size() > trailer_bytes) trailer_.erase(0, trailer_.size() - trailer_bytes);
  std::size_t tail = end_ - pos_;
  if (tail != 0 && pos_ != 0) std::memmove(data(), data() + pos_, tail);
  pos_ = 0;
  end_ = tail;
  std::optional<std::size_t> got =
      source_->read(data() + end_, capacity_ - end_);
  if (!got) {
    failed_ = true;
    at_end_ = true;
  } else if (*got == 0) {
    at_end_ = true;
  } else {
    end_ += *got;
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
  while (end_ - pos_ < size && !at_end_ && end_ < capacity_ && source_ != nullptr) refill();
  return std::string_view(data() + pos_, std::min(size, end_ - pos_));
}

std::string line_reader::last_line() const {
  // The last line lies in the block's last bytes, or, when the block holds
  // fewer, in those before it too: only so many are copied, not the block.
  const char* block = buffer_.get() + headroom_;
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

void line_reader::skip_lines(const event_texts& search) {
  while (!failed_ && source_ != nullptr) {
    // Only complete lines are skipped: up to the last LF, or to the end.
    std::size_t limit = lines_end_ > pos_ ? lines_end_ : (at_end_ ? end_ : pos_);
    if (limit == pos_) {
      if (at_end_ || end_ - pos_ >= max_line_bytes) return;  // next() takes it
      refill();
      continue;
    }
    const char* base = data();
    pos_ = static_cast<std::size_t>(
        find_event_line(base + pos_, base + limit, search, line_ends_) - base);
    if (pos_ < limit || at_end_) return;
    refill();
  }
}

}  // namespace tarnquill
