#include "line_reader.h"

#include <algorithm>
#include <cstring>

#include "text_search.h"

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
  at_line_start_ = true;
  search_limit_ = 0;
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
    at_line_start_ = start[length - 1] == '\n';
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
  search_limit_ = 0;  // positions moved: forget what was found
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

namespace tarnquill {

void line_reader::skip_rest() {
  while (!at_end_) {
    pos_ = end_;
    refill();
  }
  pos_ = end_;
  at_line_start_ = true;
}

void line_reader::skip_lines(std::span<const std::string_view> needles, bool markers) {
  while (!failed_ && source_ != nullptr) {
    // Only complete lines are skipped: up to the last LF, or to the end.
    const char* base = buffer_.data();
    const char* last_lf = find_last_lf(base + pos_, base + end_);
    std::size_t limit = last_lf != nullptr ? static_cast<std::size_t>(last_lf - base) + 1
                                           : (at_end_ ? end_ : pos_);
    if (limit == pos_) {
      if (at_end_ || end_ - pos_ >= max_line_bytes) return;  // next() takes it
      refill();
      continue;
    }
    std::size_t stop = next_candidate(needles, markers, limit);
    std::size_t long_line = first_long_line(pos_, stop);
    pos_ = std::min(stop, long_line);
    if (pos_ < limit) return;
    if (at_end_) return;
    refill();
  }
}

std::size_t line_reader::next_candidate(std::span<const std::string_view> needles,
                                        bool markers, std::size_t limit) {
  const char* base = buffer_.data();
  bool same_needles = needles.size() <= searched_for_.size() && limit == search_limit_;
  for (std::size_t i = 0; same_needles && i < needles.size(); ++i)
    same_needles = needles[i].data() == searched_for_[i].data() &&
                   needles[i].size() == searched_for_[i].size();
  if (!same_needles) {
    found_.fill(none_);
    for (std::size_t i = 0; i < needles.size() && i < searched_for_.size(); ++i)
      searched_for_[i] = needles[i];
    search_limit_ = limit;
  }
  // A cached position before pos_ is behind us: search again from pos_.
  auto refresh = [&](std::size_t& found, auto&& search) {
    if (found == none_ || found < pos_) found = search();
  };
  std::size_t candidate = limit;
  for (std::size_t i = 0; i < needles.size() && i < 2; ++i) {
    std::string_view needle = needles[i];
    refresh(found_[i], [&] {
      const char* at = find_text(base + pos_, base + limit, needle);
      return at != nullptr ? static_cast<std::size_t>(at - base) : limit;
    });
    candidate = std::min(candidate, found_[i]);
  }
  if (markers) {
    refresh(found_[2], [&] {
      for (std::size_t from = pos_; from < limit;) {
        const void* tilde = std::memchr(base + from, '~', limit - from);
        if (tilde == nullptr) break;
        auto at = static_cast<std::size_t>(static_cast<const char*>(tilde) - base);
        if (at == pos_ || base[at - 1] == '\n') return at;
        from = at + 1;
      }
      return limit;
    });
    candidate = std::min(candidate, found_[2]);
  }
  if (candidate >= limit) return limit;
  // Back to the start of the candidate's line.
  const char* lf = find_last_lf(base + pos_, base + candidate);
  return lf != nullptr ? static_cast<std::size_t>(lf - base) + 1 : pos_;
}

std::size_t line_reader::first_long_line(std::size_t from, std::size_t to) const {
  // Every line in [from, to) ends in LF. A line is a single read when its LF
  // lies within the 255 bytes from its start; the last LF in that window is
  // where the next unchecked line starts.
  const char* base = buffer_.data();
  while (to - from > max_line_bytes) {
    const char* lf = find_last_lf(base + from, base + from + max_line_bytes);
    if (lf == nullptr) return from;
    from = static_cast<std::size_t>(lf - base) + 1;
  }
  return to;
}

}  // namespace tarnquill
