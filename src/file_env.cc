/*
 * Gives the run its files and standard streams through C streams and POSIX or Win32 calls. A
 * file_sink writes through an unbuffered C stream; an emptying started by empty_meanwhile runs on
 * a second thread, and every write, close and the destructor first join it through wait_emptied,
 * so no byte is written before the truncate. A file_source reads unbuffered and notes once, when
 * made, whether its stream is a regular file. A file_env holds standard output and error as
 * borrowed sinks and keeps the last failed open's error for open_failure to describe; its
 * constructor takes what prepare_standard_streams returned.
 */
#include "file_env.h"

#include "report_file.h"
#include "utf8_path.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#endif

namespace tarnquill {

namespace {

#ifdef _WIN32
// Windows has no inode: a file is its volume and its file index.
struct file_id {
  DWORD volume = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
};

// Opens with no access rights, for identity only; FILE_FLAG_BACKUP_SEMANTICS lets a directory be
// opened as well, and the share flags keep other openers of the file unaffected.
bool identify(const std::string& name, file_id& id) {
  HANDLE handle = CreateFileA(name.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                              nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool ok = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!ok) return false;
  id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return true;
}
#else
struct file_id {
  dev_t device = 0;
  ino_t inode = 0;
};

// stat follows symbolic links, so a link and its target get the same identity.
bool identify(const std::string& name, file_id& id) {
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) return false;
  id = {info.st_dev, info.st_ino};
  return true;
}
#endif

}  // namespace

file_sink::file_sink(std::FILE* file, bool owned, bool close_borrowed)
    : file_(file), owned_(owned), close_borrowed_(close_borrowed) {
  // text_stream buffers already; a second buffer would only copy again.
  if (file_ != nullptr) std::setvbuf(file_, nullptr, _IONBF, 0);
}

file_sink::~file_sink() {
  wait_emptied();
  if (file_ != nullptr && owned_) std::fclose(file_);
}

void file_sink::empty_meanwhile(int same_file) {
#ifndef _WIN32
  int fd = same_file >= 0 ? same_file : ::fileno(file_);
  // The lambda holds this, so the sink must outlive the thread; the destructor's join keeps that.
  // A failed truncate, or a failed close of the taken-over descriptor, leaves emptied_ false,
  // which wait_emptied turns into failed_.
  auto empty = [this, fd, same_file] {
    emptied_ = ::ftruncate(fd, 0) == 0;
    if (same_file >= 0 && ::close(same_file) != 0) emptied_ = false;
  };
  try {
    emptying_ = std::thread(empty);
  } catch (const std::system_error&) {
    // Run here instead: emptied_ then already holds the result, and wait_emptied finds nothing to
    // join.
    empty();  // no thread to be had: here, then
  }
#else
  (void)same_file;
#endif
}

// After the join the thread is no longer joinable, so emptied_ is checked once and later calls
// only return failed_.
bool file_sink::wait_emptied() {
  if (emptying_.joinable()) {
    emptying_.join();
    if (!emptied_) failed_ = true;
  }
  return !failed_;
}

bool file_sink::write(std::string_view bytes) {
  // Waiting first keeps a write from going ahead of the truncate, which would cut it off.
  if (!wait_emptied() || file_ == nullptr) return false;
  if (bytes.empty()) return true;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    failed_ = true;
  return !failed_;
}

bool file_sink::close() {
  wait_emptied();
  if (file_ == nullptr) return !failed_;
  // With no buffering the flush has little left to write; ferror also catches an error from an
  // earlier write.
  bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  // fclose runs even when the flush failed, so the stream is not left open; ok keeps the earlier
  // failure.
  if (owned_ || close_borrowed_) ok = std::fclose(file_) == 0 && ok;
  // Cleared so later writes fail and a second close, or the destructor, does not close the stream
  // again.
  file_ = nullptr;
  return ok && !failed_;
}

file_source::file_source(std::FILE* file) : file_(file), regular_(false) {
  std::setvbuf(file_, nullptr, _IONBF, 0);
#ifdef _WIN32
  struct _stat64 info {};
  regular_ = _fstat64(_fileno(file_), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG;
#else
  struct stat info {};
  regular_ = ::fstat(::fileno(file_), &info) == 0 && S_ISREG(info.st_mode);
#endif
}

file_source::~file_source() { std::fclose(file_); }

std::optional<std::size_t> file_source::read(char* buffer, std::size_t size) {
  std::size_t got = std::fread(buffer, 1, size, file_);
  // Zero bytes with no error is end of file; a read that got some bytes returns them even if an
  // error followed.
  if (got == 0 && std::ferror(file_) != 0) return std::nullopt;
  return got;
}

#ifdef _WIN32
namespace {
UINT console_code_page = 0;
void restore_console_code_page() { SetConsoleOutputCP(console_code_page); }
}  // namespace
#endif

bool prepare_standard_streams() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // Names in the messages are UTF-8 bytes, as the process's code page is
  // (its manifest): a console shows them as typed while the run lasts, and
  // gets its own code page back at the end. Redirected, the bytes are UTF-8.
  console_code_page = GetConsoleOutputCP();
  if (console_code_page != 0 && console_code_page != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
    std::atexit(restore_console_code_page);
  return true;
#else
  // A write to a closed pipe then fails with EPIPE instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  bool stdout_open = true;
  for (int fd = 0; fd <= 2; ++fd) {
    // Only a descriptor reported as not open (EBADF) is filled; any other failure of the check is
    // left alone.
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == 1) stdout_open = false;
    // open takes the lowest free descriptor, and the lower ones were filled first, so it lands on
    // fd; any other result is closed.
    int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd && opened >= 0) ::close(opened);
  }
  return stdout_open;
#endif
}

file_env::file_env(bool stdout_open)
    : stdout_(stdout, false, true), stderr_(stderr, false) {
  if (!stdout_open) stdout_.mark_failed();
}

std::unique_ptr<byte_source> file_env::open_input(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
#ifdef _WIN32
    // The C library's errno says less than the system's own error (a file
    // held open by another program is only "permission denied" there).
    last_error_ = {static_cast<int>(GetLastError()), true};
    // An error code of zero means the system kept none, so errno is used.
    if (last_error_.code == 0) last_error_ = {errno};
#else
    last_error_ = {errno};
#endif
    return nullptr;
  }
  return std::make_unique<file_source>(file);
}

std::unique_ptr<byte_sink> file_env::open_report(const std::string& name) {
  return open_report_file(name, last_error_);
}

std::string file_env::open_failure(const std::string& name, bool report) {
  return describe_open_failure(last_error_, name, report);
}

std::string file_env::full_path(const std::string& name) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(utf8_path(name), error);
  // If the absolute path cannot be made, the name is returned as given.
  return error ? name : utf8_name(full.lexically_normal());
}

bool file_env::opens_promptly(const std::string& name) {
  std::error_code error;
  return std::filesystem::is_regular_file(utf8_path(name), error);
}

bool file_env::is_directory(const std::string& name) {
  std::error_code error;
  return std::filesystem::is_directory(utf8_path(name), error);
}

std::string file_env::file_identity(const std::string& name) {
  file_id id;
  // A file that cannot be identified gets an empty string.
  if (!identify(name, id)) return {};
#ifdef _WIN32
  return std::to_string(id.volume) + ":" + std::to_string(id.index_high) + ":" +
         std::to_string(id.index_low);
#else
  return std::to_string(id.device) + ":" + std::to_string(id.inode);
#endif
}

}  // namespace tarnquill
