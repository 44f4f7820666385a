#include "line_reader.h"

#include <algorithm>
#include <cstring>

#include "text_search.h"

namespace tarnquill {

std::string_view line_text(std::string_view raw) {
  const char* end = find_text_end(raw.data(), raw.data() + raw.size());
  return raw.substr(0, static_cast<std::size_t>(end - raw.data()));
}

line_reader::line_reader(std::size_t block_size)
    : capacity_(std::max(block_size, 2 * max_line_bytes)) {
  buffer_ = std::make_unique_for_overwrite<char[]>(headroom_ + capacity_);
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
    at_line_start_ = start[length - 1] == '\n';
    text = line_text(std::string_view(start, length));
    return true;
  }
}

void line_reader::refill() {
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
  const char* last_lf = find_last_lf(data(), data() + end_);
  lines_end_ = last_lf != nullptr ? static_cast<std::size_t>(last_lf - data()) + 1 : 0;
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
    pos_ = static_cast<std::size_t>(find_event_line(base + pos_, base + limit, search) - base);
    if (pos_ < limit || at_end_) return;
    refill();
  }
}

}  // namespace tarnquill
