/*
 * Implements the memory sink and source and the buffered text_stream, which collects writes in a
 * buffer of at least 64 bytes and hands them to the sink when one would overflow it; finish() and
 * abandon() flush before ending the sink.
 */
#include "streams.h"

#include <algorithm>
#include <cstring>

namespace tarnquill {

bool string_sink::write(std::string_view bytes) {
  data_.append(bytes);
  return true;
}

bool string_sink::close() { return true; }

std::optional<std::size_t> string_source::read(char* buffer, std::size_t size) {
  std::size_t n = std::min(size, data_.size());
  if (n != 0) std::memcpy(buffer, data_.data(), n);
  // The view shrinks from its front, so successive reads walk the data and return 0 once it is
  // used up.
  data_.remove_prefix(n);
  return n;
}

text_stream::text_stream(byte_sink& sink, std::size_t capacity)
    : sink_(sink),
      buffer_(uninitialised_buffer(std::max<std::size_t>(capacity, 64))),
      capacity_(std::max<std::size_t>(capacity, 64)) {}

void text_stream::write(std::string_view bytes) {
  if (failed_ || bytes.empty()) return;
  if (bytes.size() > capacity_ - used_) {
    flush();
    if (failed_) return;
    // The flush emptied the buffer, so only a write of at least its capacity bypasses it: 100
    // bytes with capacity 64 go straight to the sink.
    if (bytes.size() >= capacity_) {
      if (!sink_.write(bytes)) failed_ = true;
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void text_stream::line(std::string_view text) {
  write(text);
  write("\r\n");
}

void text_stream::flush() {
  // Once failed, buffered bytes are dropped rather than written.
  if (used_ == 0 || failed_) {
    used_ = 0;
    return;
  }
  if (!sink_.write(std::string_view(buffer_.get(), used_))) failed_ = true;
  used_ = 0;
}

bool text_stream::finish() {
  flush();
  bool closed = sink_.close();
  return closed && !failed_;
}

bool text_stream::abandon() {
  flush();
  return sink_.abandon();
}

}  // namespace tarnquill
