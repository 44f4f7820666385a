// The run's environment in the executable: files opened by name and the
// process's standard streams.
#pragma once

#include "run.h"

namespace tarnquill {

class file_env final : public run_env {
 public:
  // `stdout_open`: standard output was open when the program started.
  explicit file_env(bool stdout_open);
  std::unique_ptr<byte_source> open_input(const std::string& name) override;
  std::unique_ptr<byte_sink> open_report(const std::string& name) override;
  byte_sink& standard_output() override { return stdout_; }
  byte_sink& standard_error() override { return stderr_; }
  bool report_is_input(const std::string& report,
                       const std::vector<std::string>& inputs) override;

 private:
  file_sink stdout_;
  file_sink stderr_;
};

// Readies the process's standard streams before the run: report lines are
// written as bytes (no line-end translation), a closed pipe is an error to
// report rather than a signal, and a standard stream that was closed at start
// is taken by /dev/null so no file opened later lands on its descriptor.
// Returns false when standard output was closed.
bool prepare_standard_streams();

}  // namespace tarnquill
