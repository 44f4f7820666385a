#include "streams.h"

#include <algorithm>
#include <cstring>

namespace tarnquill {

file_sink::file_sink(std::FILE* file, bool owned, bool close_borrowed)
    : file_(file), owned_(owned), close_borrowed_(close_borrowed) {
  // text_stream buffers already; a second buffer would only copy again.
  if (file_ != nullptr) std::setvbuf(file_, nullptr, _IONBF, 0);
}

file_sink::~file_sink() {
  if (file_ != nullptr && owned_) std::fclose(file_);
}

bool file_sink::write(std::string_view bytes) {
  if (failed_ || file_ == nullptr) return false;
  if (bytes.empty()) return true;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    failed_ = true;
  return !failed_;
}

bool file_sink::close() {
  if (file_ == nullptr) return !failed_;
  bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  if (owned_ || close_borrowed_) ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok && !failed_;
}

file_source::file_source(std::FILE* file) : file_(file) {
  std::setvbuf(file_, nullptr, _IONBF, 0);
}

file_source::~file_source() { std::fclose(file_); }

std::optional<std::size_t> file_source::read(char* buffer, std::size_t size) {
  std::size_t got = std::fread(buffer, 1, size, file_);
  if (got == 0 && std::ferror(file_) != 0) return std::nullopt;
  return got;
}

bool string_sink::write(std::string_view bytes) {
  data_.append(bytes);
  return true;
}

bool string_sink::close() { return true; }

std::optional<std::size_t> string_source::read(char* buffer, std::size_t size) {
  std::size_t n = std::min(size, data_.size());
  if (n != 0) std::memcpy(buffer, data_.data(), n);
  data_.remove_prefix(n);
  return n;
}

text_stream::text_stream(byte_sink& sink, std::size_t capacity)
    : sink_(sink),
      buffer_(std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(capacity, 64))),
      capacity_(std::max<std::size_t>(capacity, 64)) {}

void text_stream::write(std::string_view bytes) {
  if (failed_ || bytes.empty()) return;
  if (bytes.size() > capacity_ - used_) {
    flush();
    if (failed_) return;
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

}  // namespace tarnquill
