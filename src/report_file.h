// The report file of a run, replaced only when the run succeeds. The report
// is written to a new file beside it, which takes the report file's place
// when the run is complete: a run that fails (a mistyped input name, a full
// disk) leaves the report of an earlier run exactly as it was, where
// writing over it would have left it empty or cut short.
//
// What is kept of the old file: its mode and, where the system allows, its
// owner; a symbolic link stays a link, and the file it names is replaced. A
// file with other names (hard links) is the one file all its names share:
// the new report is copied into it once complete, so every name sees it.
// Pipes, devices and names such as /dev/stdout are written directly, as
// they have no earlier contents to keep.
#pragma once

#include <memory>
#include <string>

#include "open_failure.h"
#include "streams.h"

namespace tarnquill {

// Opens the report file `name`; nothing when it cannot be written, with
// the reason in `error`.
std::unique_ptr<byte_sink> open_report_file(const std::string& name, open_error& error);

}  // namespace tarnquill
