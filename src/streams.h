// Byte streams the run reads from and writes to. The run only sees these
// interfaces, so the executable can hand it real files (file_env.h) and a
// test or a fuzzer can hand it memory (the string streams here).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarnquill {

// A buffer whose bytes are written before they are read, so they are left
// uninitialised where the standard library allows it.
inline std::unique_ptr<char[]> uninitialised_buffer(std::size_t size) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
  return std::make_unique_for_overwrite<char[]>(size);
#else
  return std::make_unique<char[]>(size);
#endif
}

// Where bytes go: a file, standard output, standard error, memory.
class byte_sink {
 public:
  virtual ~byte_sink() = default;
  // Writes every byte or returns false.
  virtual bool write(std::string_view bytes) = 0;
  // Ends the stream; false when the bytes may not all have arrived.
  virtual bool close() = 0;
  // Ends the stream of a run that failed (after close() too, when that
  // failed). A sink that replaces a file only once the run has succeeded
  // leaves the file as it was, and returns true when there was one; a pipe
  // or a device keeps what it was given.
  virtual bool abandon() {
    close();
    return false;
  }
};

// Where an input summary comes from.
class byte_source {
 public:
  virtual ~byte_source() = default;
  // Reads at most `size` bytes into `buffer`: the count read, 0 at the end of
  // the input, nothing on a read error.
  virtual std::optional<std::size_t> read(char* buffer, std::size_t size) = 0;
  // True when a second thread may read it ahead of need: a regular file or
  // memory, whose reads return promptly. A pipe or a terminal could keep
  // such a read waiting for bytes nobody will use, so it is read only when
  // its bytes are wanted.
  virtual bool may_read_ahead() const { return false; }
};

// Memory for tests and the fuzzer.
class string_sink final : public byte_sink {
 public:
  bool write(std::string_view bytes) override;
  bool close() override;
  const std::string& data() const { return data_; }

 private:
  std::string data_;
};

class string_source final : public byte_source {
 public:
  explicit string_source(std::string_view data) : data_(data) {}
  std::optional<std::size_t> read(char* buffer, std::size_t size) override;
  bool may_read_ahead() const override { return true; }

 private:
  std::string_view data_;
};

// A buffered writer over a sink: the report and the messages on standard
// error both go through one. After the first failed write it stays failed and
// discards what follows, so the run ends the same whatever the buffer size.
class text_stream {
 public:
  explicit text_stream(byte_sink& sink, std::size_t capacity = 64 * 1024);
  text_stream(const text_stream&) = delete;
  text_stream& operator=(const text_stream&) = delete;

  void write(std::string_view bytes);
  // A report line: the text and its CR LF.
  void line(std::string_view text);
  // Hands the buffered bytes to the sink.
  void flush();
  // Flushes and closes the sink; false if any write or the close failed.
  bool finish();
  // Flushes and abandons the sink (byte_sink::abandon()): true when it
  // kept a file as it was.
  bool abandon();
  bool failed() const { return failed_; }

 private:
  byte_sink& sink_;
  // Never read before it is written: left uninitialised.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace tarnquill
