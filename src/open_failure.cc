/*
 * Turns the error code of a failed open into the reason line for the person who named the file.
 * reason_of first folds the platform's codes, Windows GetLastError values or errno values, into a
 * small set of causes. describe_open_failure then picks a fixed text by cause and by whether the
 * file was an input or the report, checking the disk for a missing folder or for the same name
 * with ".txt" added. Causes with no fixed text fall back to the system's own wording.
 */
#include "open_failure.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "diagnostics.h"
#include "messages.h"
#include "utf8_path.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tarnquill {

namespace {

// none means no code is known and gives no line; other means the system's own text is used.
enum class reason { none, no_file, no_folder, denied, in_use, folder, read_only_disk, disk_full, other };

reason reason_of(const open_error& error) {
#ifdef _WIN32
  if (error.windows) {
    switch (error.code) {
      case ERROR_FILE_NOT_FOUND:
      case ERROR_INVALID_NAME:
        return reason::no_file;
      case ERROR_PATH_NOT_FOUND:
        return reason::no_folder;
      case ERROR_ACCESS_DENIED:
        return reason::denied;
      case ERROR_SHARING_VIOLATION:
      case ERROR_LOCK_VIOLATION:
        return reason::in_use;
      case ERROR_DIRECTORY:
        return reason::folder;
      case ERROR_WRITE_PROTECT:
        return reason::read_only_disk;
      case ERROR_DISK_FULL:
      case ERROR_HANDLE_DISK_FULL:
        return reason::disk_full;
      default:
        // A Windows code of 0 means nothing is known; any other code not listed falls through to
        // FormatMessage's text.
        return error.code == 0 ? reason::none : reason::other;
    }
  }
#endif
  // errno values, reached on Windows too when `windows` is false.
  switch (error.code) {
    case 0:
      return reason::none;
    case ENOENT:
      return reason::no_file;
    case ENOTDIR:
      return reason::no_folder;
    case EACCES:
    case EPERM:
      return reason::denied;
    case EISDIR:
      return reason::folder;
    case EROFS:
      return reason::read_only_disk;
    case ENOSPC:
      return reason::disk_full;
    default:
      return reason::other;
  }
}

bool exists(const std::string& name) {
  std::error_code ignored;
  return std::filesystem::exists(utf8_path(name), ignored);
}

// The folder a report would be made in does not exist.
bool folder_missing(const std::string& name) {
  std::error_code ignored;
  const std::filesystem::path folder = utf8_path(name).parent_path();
  // A bare name has an empty parent, which means the current folder, so it is never reported as
  // missing.
  return !folder.empty() && !std::filesystem::is_directory(folder, ignored);
}

}  // namespace

std::string describe_open_failure(const open_error& error, const std::string& name, bool report) {
  switch (reason_of(error)) {
    case reason::none:
      return {};
    case reason::no_file:
    case reason::no_folder:
      // For a report, an absent file is expected, so only a missing folder is worth saying;
      // otherwise the line stays empty.
      if (report) return folder_missing(name) ? std::string(messages::report_folder_missing) : std::string();
#ifdef _WIN32
      // The program expands wildcards itself; a pattern left as it was
      // matched nothing.
      if (name.find_first_of("*?") != std::string::npos) return std::string(messages::no_wildcard_match);
#endif
      // Explorer hides ".txt": "results" in the window is "results.txt".
      if (exists(name + ".txt"))
        return std::string(messages::no_such_file_but) + diagnostics::quote(name + ".txt") +
               std::string(messages::hidden_extension);
      return std::string(messages::no_such_file);
    case reason::denied:
      return std::string(report ? messages::report_denied : messages::input_denied);
    case reason::in_use:
      return std::string(messages::in_use);
    case reason::folder:
      return std::string(report ? messages::report_is_folder : messages::is_a_directory);
    case reason::read_only_disk:
      return std::string(messages::read_only_disk);
    case reason::disk_full:
      return std::string(messages::disk_full);
    case reason::other:
      break;
  }
#ifdef _WIN32
  if (error.windows) {
    char text[512] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(error.code), 0, text, sizeof text, nullptr);
    // FormatMessage's text ends in a line end and usually a full stop; both are cut so the reason
    // reads like the fixed texts.
    std::string said(text, length);
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == '.')) said.pop_back();
    return said;
  }
#endif
  // strerror's text for any errno cause without a fixed text.
  return std::strerror(error.code);
}

}  // namespace tarnquill
