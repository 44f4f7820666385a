// Why a file could not be opened, in the words of the person who named it:
// said on a line of its own after the fixed "Can't open ..." line, which
// never gives a reason.
#pragma once

#include <string>

namespace tarnquill {

// The system's error number (errno, or GetLastError() on Windows), 0 when
// unknown.
struct open_error {
  int code = 0;
  bool windows = false;  // `code` is a GetLastError() value
};

// The reason `name` could not be opened for reading (an input) or for
// writing (`report`); empty when there is nothing useful to say.
std::string describe_open_failure(const open_error& error, const std::string& name, bool report);

}  // namespace tarnquill
