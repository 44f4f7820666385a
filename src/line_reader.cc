#include "line_reader.h"

#include <algorithm>
#include <cstring>

namespace tarnquill {

std::string_view line_text(std::string_view raw) {
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\r' || c == '\n' || c == '\0') return raw.substr(0, i);
  }
  return raw;
}

line_reader::line_reader(std::size_t block_size)
    : buffer_(std::max(block_size, 2 * max_line_bytes)) {}

void line_reader::start(byte_source& source) {
  source_ = &source;
  pos_ = 0;
  end_ = 0;
  at_end_ = false;
  failed_ = false;
}

bool line_reader::next(std::string_view& text) {
  for (;;) {
    if (failed_ || source_ == nullptr) return false;
    std::size_t avail = end_ - pos_;
    const char* start = buffer_.data() + pos_;
    std::size_t limit = std::min(avail, max_line_bytes);
    std::size_t length = 0;
    if (const void* lf = limit != 0 ? std::memchr(start, '\n', limit) : nullptr) {
      length = static_cast<std::size_t>(static_cast<const char*>(lf) - start) + 1;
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
    text = line_text(std::string_view(start, length));
    return true;
  }
}

void line_reader::refill() {
  std::size_t tail = end_ - pos_;
  if (tail != 0 && pos_ != 0)
    std::memmove(buffer_.data(), buffer_.data() + pos_, tail);
  pos_ = 0;
  end_ = tail;
  std::optional<std::size_t> got =
      source_->read(buffer_.data() + end_, buffer_.size() - end_);
  if (!got) {
    failed_ = true;
    at_end_ = true;
  } else if (*got == 0) {
    at_end_ = true;
  } else {
    end_ += *got;
  }
}

}  // namespace tarnquill
