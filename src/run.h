// One run of the tool: the command line, the banner, the report stream, each
// input in turn, the total and the closing message. Everything the run reads
// or writes comes through a run_env, so the executable hands it real files
// while tests and the fuzzer hand it memory.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "page_backer.h"
#include "read_schedule.h"
#include "streams.h"

namespace tarnquill {

class run_env {
 public:
  virtual ~run_env() = default;
  // Nothing when the file cannot be opened.
  virtual std::unique_ptr<byte_source> open_input(const std::string& name) = 0;
  virtual std::unique_ptr<byte_sink> open_report(const std::string& name) = 0;
  virtual byte_sink& standard_output() = 0;
  virtual byte_sink& standard_error() = 0;
  // The size of the blocks inputs are read in and the report is written in.
  virtual std::size_t block_size() const { return 256 * 1024; }
  // Names the file `name` is (the same for two names of one file, links
  // included), or is empty when there is no such file or the environment
  // cannot tell. The run uses it to refuse a report file that is one of the
  // inputs, and to name an input given twice.
  virtual std::string file_identity(const std::string& /*name*/) { return {}; }
  // The identity of the file the report would be written over: where the
  // report is a new file of its own whatever its name (a download), none.
  virtual std::string report_identity(const std::string& name) { return file_identity(name); }
  // True when opening `name` returns at once (a regular file, memory), so
  // the run may open an input before its turn; a pipe's opening can wait
  // for a writer.
  virtual bool opens_promptly(const std::string& /*name*/) { return false; }
  // True when the input `name` can be read a second time: not a pipe, whose
  // bytes were read once (and a named one would wait for a writer).
  virtual bool reads_again(const std::string& /*name*/) { return true; }
  // True when `name` is a directory: given as an input, it is named as one
  // after the fixed error line.
  virtual bool is_directory(const std::string& /*name*/) { return false; }
  // Why the last open_input() (or, with `report`, open_report()) of `name`
  // gave nothing, in the user's words; empty when there is nothing to say.
  virtual std::string open_failure(const std::string& /*name*/, bool /*report*/) { return {}; }
  // The full name of the file `name` names (from the current folder), or
  // `name` itself when the environment has no such thing.
  virtual std::string full_path(const std::string& name) { return name; }
  // The order a test wants the reading thread's hand-offs in; none in a
  // real run.
  virtual read_schedule* schedule() { return nullptr; }
  // How fresh memory is backed with pages ahead of its first write, where
  // the system can (read_ahead.h); none by default.
  virtual page_backer back_pages() { return nullptr; }
};

// The exit statuses.
inline constexpr int exit_ok = 0;      // the report was written in full
inline constexpr int exit_failed = 1;  // usage, open, read or write error: no complete report
inline constexpr int exit_warned = 2;  // with --strict: written in full, and warnings were given

// Runs the tool on the arguments that follow the program name and returns
// the exit status.
int run(const std::vector<std::string>& args, run_env& env);

// True for the options that come before the club name: -w, --strict,
// --season and --csv.
bool is_option(std::string_view arg);

}  // namespace tarnquill
