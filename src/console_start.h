// Windows: the executable started from Explorer, by a double-click or by
// summary files dropped on it. Its console window is then its own, and
// closes the moment the program ends; this start talks to the window's
// user instead and keeps it open until Enter is pressed.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarnquill {

// When the console is the program's alone and the arguments are none, or
// all existing files: with none, writes the help and waits for Enter; with
// files, asks for the club's name, runs the command line
//   tarnquill "<club>" -o "<first file's folder>\tarnquill-report.txt" <files...>
// says where the report is, and waits for Enter. Returns the exit status.
// Nothing for any other start: the command line is then run as it is.
// `stdout_open` is as for file_env.
std::optional<int> run_own_console_start(const std::vector<std::string>& args, bool stdout_open);

}  // namespace tarnquill
