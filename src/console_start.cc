#include "console_start.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "file_env.h"
#include "messages.h"
#include "run.h"

namespace tarnquill {

namespace {

bool under_wine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// True when the console window is the program's alone: Explorer made it for
// this start, and it closes with the program. From cmd.exe or PowerShell
// the shell shares it (two processes or more). Nobody could answer a console
// with no window (a program that started this one hidden) or whose input is
// not the keyboard (started with its input redirected). Under Wine the
// console stands for the Unix terminal, whose shell Windows cannot see.
// TARNQUILL_OWN_CONSOLE=1 or 0 decides instead, for the tests, which run
// under Wine.
bool console_is_own() {
  if (const char* forced = std::getenv("TARNQUILL_OWN_CONSOLE")) {
    if (std::string_view(forced) == "1") return true;
    if (std::string_view(forced) == "0") return false;
  }
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1 || GetConsoleWindow() == nullptr) return false;
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0 && !under_wine();
}

// Files dropped on the executable: Explorer passes their full paths.
bool all_existing_files(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    DWORD attributes = GetFileAttributesA(arg.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      return false;
  }
  return true;
}

void say(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// A line typed in the console, as UTF-8: read as UTF-16, since a console
// hands a UTF-8 program's byte reads nothing for letters outside ASCII on
// many Windows versions. Nothing at the end of the input.
std::optional<std::string> read_console_line(HANDLE input) {
  std::wstring typed;
  for (wchar_t c = 0; c != L'\n';) {
    DWORD got = 0;
    if (ReadConsoleW(input, &c, 1, &got, nullptr) == 0 || got == 0) {
      if (typed.empty()) return std::nullopt;
      break;
    }
    if (c != L'\r' && c != L'\n') typed += c;
  }
  const int size = static_cast<int>(typed.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, typed.data(), size, nullptr, 0, nullptr, nullptr);
  std::string line(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, typed.data(), size, line.data(), bytes, nullptr, nullptr);
  return line;
}

// A line of standard input without its line end; nothing at the end of the
// input.
std::optional<std::string> read_line() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(input, &mode) != 0) return read_console_line(input);
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

void wait_for_enter() {
  say(messages::console_press_enter);
  read_line();
}

// The report file of dropped files: tarnquill-report.txt in the folder of
// the first (in the current folder when its name has none).
std::string report_beside(const std::string& first_input) {
  std::string::size_type cut = first_input.find_last_of("\\/:");
  std::string folder = cut == std::string::npos ? std::string() : first_input.substr(0, cut + 1);
  return folder + "tarnquill-report.txt";
}

int report_dropped_files(const std::vector<std::string>& files, bool stdout_open) {
  say(messages::console_club_prompt);
  std::optional<std::string> club = read_line();
  if (!club || club->empty()) {
    say(messages::console_no_club);
    return 1;
  }
  std::string report = report_beside(files.front());
  std::vector<std::string> args{*club, "-o", report};
  args.insert(args.end(), files.begin(), files.end());
  int status;
  {
    file_env env(stdout_open);
    status = run(args, env);
  }
  if (status == 0) {
    say(messages::console_report_in);
    say(report);
    say("\n");
  } else {
    say(messages::console_report_failed);
  }
  return status;
}

}  // namespace

std::optional<int> run_own_console_start(const std::vector<std::string>& args, bool stdout_open) {
  if (!all_existing_files(args) || !console_is_own()) return std::nullopt;
  // The process's code page is UTF-8 (its manifest), as the club name typed
  // here becomes: the console shows the messages' UTF-8. The console is
  // this program's alone, and closes with it.
  SetConsoleCP(CP_UTF8);
  SetConsoleOutputCP(CP_UTF8);
  int status;
  if (args.empty()) {
    file_env env(stdout_open);
    status = run({"--help"}, env);
  } else {
    status = report_dropped_files(args, stdout_open);
  }
  wait_for_enter();
  return status;
}

}  // namespace tarnquill
