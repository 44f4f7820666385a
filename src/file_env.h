// The run's environment in the executable: files opened by name and the
// process's standard streams. This is the platform's side of the run (C
// streams, POSIX or Win32 calls, signals), kept out of the core library so
// the core builds anywhere; the tests and the fuzzer use memory_env.h.
#pragma once

#include <cstdio>
#include <thread>

#include "fault_in.h"
#include "open_failure.h"
#include "run.h"

namespace tarnquill {

// A sink over a C stream. An owned stream is closed by close() or at
// destruction; a borrowed one (standard output, standard error) is flushed
// by close() and, when `close_borrowed` is set, closed as well.
class file_sink final : public byte_sink {
 public:
  file_sink(std::FILE* file, bool owned, bool close_borrowed = false);
  ~file_sink() override;
  file_sink(const file_sink&) = delete;
  file_sink& operator=(const file_sink&) = delete;

  bool write(std::string_view bytes) override;
  bool close() override;

  // Marks the sink as failed before anything is written: standard output
  // that was closed when the program started can never take the report.
  void mark_failed() { failed_ = true; }

  // Empties the file (a regular file opened without truncating it) on a
  // second thread; the first write, or the close, waits for that. Freeing
  // a large report's pages takes milliseconds a run would otherwise wait
  // before reading anything. With `same_file`, another descriptor of the
  // same file (taken over and closed once the file is empty), the file is
  // emptied through that one (see open_report); with -1, through its own.
  void empty_meanwhile(int same_file);

 private:
  // Waits for the emptying, if one is under way; false if it failed.
  bool wait_emptied();

  std::FILE* file_;
  bool owned_;
  bool close_borrowed_;
  bool failed_ = false;
  std::thread emptying_;
  bool emptied_ = true;  // written by emptying_, read after it is joined
};

// A source over an owned C stream, read without its own buffering: the line
// reader already reads large blocks.
class file_source final : public byte_source {
 public:
  explicit file_source(std::FILE* file);
  ~file_source() override;
  file_source(const file_source&) = delete;
  file_source& operator=(const file_source&) = delete;

  std::optional<std::size_t> read(char* buffer, std::size_t size) override;
  bool may_read_ahead() const override { return regular_; }

 private:
  std::FILE* file_;
  bool regular_;  // a regular file, not a pipe, terminal or device
};

class file_env final : public run_env {
 public:
  // `stdout_open`: standard output was open when the program started.
  explicit file_env(bool stdout_open);
  std::unique_ptr<byte_source> open_input(const std::string& name) override;
  std::unique_ptr<byte_sink> open_report(const std::string& name) override;
  byte_sink& standard_output() override { return stdout_; }
  byte_sink& standard_error() override { return stderr_; }
  std::string file_identity(const std::string& name) override;
  bool opens_promptly(const std::string& name) override;
  bool reads_again(const std::string& name) override { return opens_promptly(name); }
  bool is_directory(const std::string& name) override;
  std::string open_failure(const std::string& name, bool report) override;
  std::string full_path(const std::string& name) override;
  page_backer back_pages() override { return fault_in; }

 private:
  file_sink stdout_;
  file_sink stderr_;
  open_error last_error_;  // of the last open that failed
};

// Readies the process's standard streams before the run: report lines are
// written as bytes (no line-end translation), a closed pipe is an error to
// report rather than a signal, and a standard stream that was closed at start
// is taken by /dev/null so no file opened later lands on its descriptor.
// Returns false when standard output was closed.
bool prepare_standard_streams();

}  // namespace tarnquill
