#include "report_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string_view>

#include "file_env.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>  // RENAME_EXCHANGE
#include <sys/syscall.h>
#endif

#include <climits>
#include <cstdlib>
#endif

namespace tarnquill {

namespace {

// The folder part of a file name, with its separator ("" for none).
std::string folder_of(const std::string& name) {
#ifdef _WIN32
  std::size_t end = name.find_last_of("/\\:");
#else
  std::size_t end = name.rfind('/');
#endif
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

// What the new file does when the run is over: take the report's place, or
// go away.
struct replacement {
  std::string temp;    // the new file, beside the report
  std::string target;  // the report file it replaces
  bool existed = false;
  // The report file itself was written into (a copy that failed half-way
  // leaves it neither old nor new).
  bool touched = false;
#ifndef _WIN32
  struct stat old {};  // the report file's mode, owner and links, if it existed
  mode_t new_mode = 0666;
#endif
};

#ifndef _WIN32
// The new file, while there is one: a run stopped by a signal removes it.
std::string pending_temp;

extern "C" void remove_pending_temp(int signal) {
  if (!pending_temp.empty()) ::unlink(pending_temp.c_str());
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void watch_signals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP})
    if (std::signal(signal, remove_pending_temp) == SIG_IGN) std::signal(signal, SIG_IGN);
}

// Copies the new file's bytes into the report file itself, not emptying it
// first and cutting it to length once all are there: for a report file with
// several names, or one that cannot be replaced (a file of another user in
// a shared folder, a file mounted on its own).
bool copy_into(replacement& r) {
  std::FILE* from = std::fopen(r.temp.c_str(), "rb");
  if (from == nullptr) return false;
  std::FILE* to = std::fopen(r.target.c_str(), "r+b");
  if (to == nullptr) {
    std::fclose(from);
    return false;
  }
  r.touched = true;
  std::string buffer(64 * 1024, '\0');
  bool ok = true;
  off_t size = 0;
  for (std::size_t got; ok && (got = std::fread(buffer.data(), 1, buffer.size(), from)) != 0;) {
    ok = std::fwrite(buffer.data(), 1, got, to) == got;
    size += static_cast<off_t>(got);
  }
  ok = std::ferror(from) == 0 && ok && std::fflush(to) == 0 && ::ftruncate(::fileno(to), size) == 0;
  std::fclose(from);
  return std::fclose(to) == 0 && ok;
}

// The new file made ready to take the report's place while it is open.
bool before_close(std::FILE* file, replacement& r) {
  if (std::fflush(file) != 0 || std::ferror(file) != 0) return false;
  const int fd = ::fileno(file);
  if (!r.existed) return ::fchmod(fd, r.new_mode) == 0;
  // Owner first: changing it may clear the set-ID bits the mode sets. Only
  // the superuser may give a file away; the report is otherwise ours.
  if (::fchown(fd, r.old.st_uid, r.old.st_gid) != 0) {
    // Not ours to give away: the new report is then the run's own.
  }
  return ::fchmod(fd, r.old.st_mode & 07777) == 0;
}

bool after_close(replacement& r) {
  if (r.existed && r.old.st_nlink > 1) return copy_into(r) && ::unlink(r.temp.c_str()) == 0;
#ifdef __linux__
  // Renamed over an old report, ext4 writes the new one out to disk there
  // and then (tens of milliseconds for a large report, so that a crash
  // cannot leave it empty); exchanged with it, it is written out as any
  // new file is, as the report always was. The old report, under the new
  // file's name, goes.
  if (r.existed && ::syscall(SYS_renameat2, AT_FDCWD, r.temp.c_str(), AT_FDCWD, r.target.c_str(),
                             RENAME_EXCHANGE) == 0) {
    ::unlink(r.temp.c_str());
    return true;
  }
#endif
  if (::rename(r.temp.c_str(), r.target.c_str()) == 0) return true;
  const int why = errno;
  if (r.existed && (why == EPERM || why == EACCES || why == EBUSY || why == EXDEV))
    return copy_into(r) && ::unlink(r.temp.c_str()) == 0;
  return false;
}

void discard(const replacement& r) { ::unlink(r.temp.c_str()); }

// The run is over: nothing for a signal to remove.
void settled() { pending_temp.clear(); }
#else
bool before_close(std::FILE* file, replacement&) { return std::fflush(file) == 0 && std::ferror(file) == 0; }

// ReplaceFile keeps the report file's attributes, security and creation
// time; where it cannot (Wine, some network drives), or for a report made
// new, the new file is moved into place. Windows moves only a closed file.
bool after_close(replacement& r) {
  if (r.existed && ReplaceFileA(r.target.c_str(), r.temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                nullptr, nullptr) != 0)
    return true;
  if (MoveFileExA(r.temp.c_str(), r.target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) return true;
  // A ReplaceFile that failed half-way may have removed the old report:
  // the new one, kept where it was written, is then all there is.
  if (r.existed && GetFileAttributesA(r.target.c_str()) == INVALID_FILE_ATTRIBUTES) {
    r.touched = true;
    r.temp.clear();
  }
  return false;
}

void discard(const replacement& r) { DeleteFileA(r.temp.c_str()); }
void settled() {}
#endif

// The report's bytes, written to the new file.
class replacing_sink final : public byte_sink {
 public:
  replacing_sink(std::FILE* file, replacement r) : file_(file), r_(std::move(r)) {
    std::setvbuf(file_, nullptr, _IONBF, 0);  // text_stream buffers already
  }
  ~replacing_sink() override { abandon(); }
  replacing_sink(const replacing_sink&) = delete;
  replacing_sink& operator=(const replacing_sink&) = delete;

  bool write(std::string_view bytes) override {
    if (failed_ || file_ == nullptr) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
    return !failed_;
  }

  bool close() override {
    if (file_ == nullptr) return !failed_ && done_;
    bool ok = !failed_ && before_close(file_, r_);
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    done_ = ok && after_close(r_);
    if (done_) settled();
    if (!done_) failed_ = true;
    return done_;
  }

  bool abandon() override {
    if (file_ != nullptr) {
      std::fclose(file_);
      file_ = nullptr;
    }
    if (done_) return false;
    if (!r_.temp.empty()) discard(r_);
    r_.temp.clear();
    settled();
    return r_.existed && !r_.touched;
  }

 private:
  std::FILE* file_;
  replacement r_;
  bool failed_ = false;
  bool done_ = false;  // the new file took the report's place
};

#ifndef _WIN32
// A second descriptor of the file `opened` describes, opened by `name` for
// writing, or -1. The report is emptied through it and it is closed at once.
// On ext4, closing a file that was emptied by truncation writes its new
// contents out to disk there and then (so that a crash cannot leave a
// rewritten file empty), and emptying it on the next run waits for that
// write, tens of milliseconds for a large report. Closed while still empty,
// the second descriptor takes that write-out with it, and the report is
// written and closed as a new file is.
int open_again(const std::string& name, const struct stat& opened) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  // Renamed or replaced in between: not the file to empty.
  if (::fstat(fd, &info) != 0 || info.st_dev != opened.st_dev || info.st_ino != opened.st_ino) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Names of the system's devices and of a process's own descriptors
// (/dev/stdout, /proc/self/fd/1): written directly.
// A stream over the descriptor `fd` just opened; nothing, with the reason
// in `error`, when the opening failed (`fd` < 0) or the stream cannot be
// had (`fd` is then closed).
std::FILE* stream_of(int fd, open_error& error) {
  std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "wb");
  if (file == nullptr) {
    error = {errno};
    if (fd >= 0) ::close(fd);
  }
  return file;
}

// Names of a process's own descriptors (/dev/stdout, /dev/fd/3,
// /proc/self/fd/1): what the shell opened, redirected with ">>" to a log,
// say, is added to and never emptied or replaced.
bool names_a_descriptor(const std::string& name) {
  return name == "/dev/stdout" || name == "/dev/stderr" || name.starts_with("/dev/fd/") ||
         name.starts_with("/proc/");
}

// The report file written directly, as a pipe or a device is: opened
// without emptying it, and a regular file that holds something is emptied
// while the inputs are read (file_sink::empty_meanwhile), or, for a
// descriptor's name, added to. Binary mode: the report's lines carry their
// own CR LF.
std::unique_ptr<byte_sink> open_directly(const std::string& name, open_error& error, bool add_to = false) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (add_to ? O_APPEND : 0), 0666);
  std::FILE* file = stream_of(fd, error);
  if (file == nullptr) return nullptr;
  auto sink = std::make_unique<file_sink>(file, true);
  struct stat info {};
  if (!add_to && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    sink->empty_meanwhile(open_again(name, info));
  return sink;
}
#endif

}  // namespace

std::unique_ptr<byte_sink> open_report_file(const std::string& name, open_error& error) {
  replacement r;
  // No file has an empty name (a batch file's empty variable).
  if (name.empty()) {
#ifdef _WIN32
    error = {ERROR_FILE_NOT_FOUND, true};
#else
    error = {ENOENT};
#endif
    return nullptr;
  }
#ifndef _WIN32
  if (names_a_descriptor(name)) return open_directly(name, error, true);
  if (::stat(name.c_str(), &r.old) == 0) {
    if (!S_ISREG(r.old.st_mode)) {
      if (S_ISDIR(r.old.st_mode)) {
        error = {EISDIR};
        return nullptr;
      }
      return open_directly(name, error);  // a pipe, a device
    }
    r.existed = true;
  } else if (errno != ENOENT) {
    error = {errno};
    return nullptr;
  }
  // Through a symbolic link, the file it names is replaced.
  r.target = name;
  if (r.existed) {
    if (char* real = ::realpath(name.c_str(), nullptr)) {
      r.target = real;
      std::free(real);
    }
    // A report file the run may not write is said so now, as before.
    int probe = ::open(r.target.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) {
      error = {errno};
      return nullptr;
    }
    ::close(probe);
  } else {
    struct stat link {};
    // A link to a file not yet there: made where the link points.
    if (::lstat(name.c_str(), &link) == 0) return open_directly(name, error);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    r.new_mode = 0666 & ~mask;
  }
  // Short, whatever the report's name: a name near the system's limit
  // leaves no room for more.
  r.temp = folder_of(r.target) + ".tarnquill-XXXXXX";
  int fd = ::mkostemp(r.temp.data(), O_CLOEXEC);
  // A report file the run may write in a folder it may not: written in
  // place, as there is no other way.
  if (fd < 0 && r.existed && (errno == EACCES || errno == EPERM || errno == EROFS))
    return open_directly(name, error);
  std::FILE* file = stream_of(fd, error);
  if (file == nullptr) {
    if (fd >= 0) ::unlink(r.temp.c_str());
    return nullptr;
  }
  pending_temp = r.temp;
  watch_signals();
  return std::make_unique<replacing_sink>(file, std::move(r));
#else
  const DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = {ERROR_DIRECTORY, true};
    return nullptr;
  }
  r.existed = attributes != INVALID_FILE_ATTRIBUTES;
  // Replacing a read-only file would fail only at the end of the run.
  if (r.existed && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    error = {ERROR_ACCESS_DENIED, true};
    return nullptr;
  }
  r.target = name;
  // The report file must be one the run may write, and no other program
  // may hold it open (a spreadsheet showing it does).
  // (DELETE: replacing it at the end needs that too.)
  HANDLE probe = CreateFileA(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    error = {static_cast<int>(GetLastError()), true};
    return nullptr;
  }
  // A device (NUL, CON, a pipe) is written directly.
  const DWORD type = GetFileType(probe);
  CloseHandle(probe);
  if (type != FILE_TYPE_DISK) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) {
      error = {errno};
      return nullptr;
    }
    return std::make_unique<file_sink>(file, true);
  }
  // The probe made an empty report file where there was none: the new
  // file replaces it, and a failed run removes it.
  // "C:" alone is the drive's current folder, which "C:." names.
  std::string folder = folder_of(name);
  if (!folder.empty() && folder.back() == ':') folder += '.';
  char temp[MAX_PATH + 1];
  if (GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "tq", 0, temp) == 0) {
    error = {static_cast<int>(GetLastError()), true};
    if (!r.existed) DeleteFileA(name.c_str());
    return nullptr;
  }
  r.temp = temp;
  std::FILE* file = std::fopen(temp, "wb");
  if (file == nullptr) {
    error = {errno};
    DeleteFileA(temp);
    if (!r.existed) DeleteFileA(name.c_str());
    return nullptr;
  }
  if (!r.existed) {
    // Made by the probe: not a report to keep if the run fails.
    DeleteFileA(name.c_str());
  }
  return std::make_unique<replacing_sink>(file, std::move(r));
#endif
}

}  // namespace tarnquill
