// A run environment held in memory: named inputs, a captured report file,
// standard output and standard error. Tests and the fuzzer run the same code
// as the executable through it, with no files on disk.
#pragma once

#include <map>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "run.h"

namespace tarnquill {

// Serves its bytes, then fails the read that should have found the end.
class failing_source final : public byte_source {
 public:
  explicit failing_source(std::string_view data, bool ahead = true) : data_(data), ahead_(ahead) {}
  std::optional<std::size_t> read(char* buffer, std::size_t size) override {
    if (data_.empty()) return std::nullopt;
    std::size_t n = data_.copy(buffer, size);
    data_.remove_prefix(n);
    return n;
  }
  bool may_read_ahead() const override { return ahead_; }

 private:
  std::string_view data_;
  bool ahead_;
};

// Memory read in the reading thread only, as a pipe is.
class unhurried_source final : public byte_source {
 public:
  explicit unhurried_source(std::string_view data) : data_(data) {}
  std::optional<std::size_t> read(char* buffer, std::size_t size) override { return data_.read(buffer, size); }

 private:
  string_source data_;
};

class memory_env final : public run_env {
 public:
  // Inputs by name; a name that is not here cannot be opened.
  std::map<std::string, std::string> inputs;
  // Report files written by the run, by name.
  std::map<std::string, string_sink> reports;
  string_sink out;
  string_sink err;
  // Small blocks make a test cross block boundaries often.
  std::size_t blocks = 256 * 1024;
  // Inputs whose read fails where their bytes end, instead of ending.
  std::set<std::string> unreadable;
  // Inputs whose opening runs out of memory.
  std::set<std::string> exhausting;
  // Inputs are read ahead on a second thread and opened early, as regular
  // files are; or not, as pipes are not.
  bool read_ahead = true;
  // The order the reading thread's hand-offs are to come in (tests).
  read_schedule* follow = nullptr;
  // How the reader backs fresh buffers with pages (none: it does not).
  page_backer pages = nullptr;

  std::unique_ptr<byte_source> open_input(const std::string& name) override {
    if (exhausting.count(name) != 0) throw std::bad_alloc();
    auto found = inputs.find(name);
    if (found == inputs.end()) return nullptr;
    if (unreadable.count(name) != 0) return std::make_unique<failing_source>(found->second, read_ahead);
    if (!read_ahead) return std::make_unique<unhurried_source>(found->second);
    return std::make_unique<string_source>(found->second);
  }

  std::unique_ptr<byte_sink> open_report(const std::string& name) override {
    // The run owns what it opens. As the executable's report files are, the
    // report is replaced only when the run succeeds: its bytes wait until
    // close() puts them in `reports`, where the test reads them.
    class staged final : public byte_sink {
     public:
      staged(std::map<std::string, string_sink>& reports, std::string name)
          : reports_(reports), name_(std::move(name)), existed_(reports.count(name_) != 0) {}
      bool write(std::string_view bytes) override { return bytes_.write(bytes); }
      bool close() override {
        string_sink& target = reports_[name_];
        target = string_sink();
        return target.write(bytes_.data()) && target.close();
      }
      bool abandon() override { return existed_; }

     private:
      std::map<std::string, string_sink>& reports_;
      std::string name_;
      bool existed_;
      string_sink bytes_;
    };
    return std::make_unique<staged>(reports, name);
  }

  std::size_t block_size() const override { return blocks; }
  byte_sink& standard_output() override { return out; }
  byte_sink& standard_error() override { return err; }

  bool opens_promptly(const std::string& /*name*/) override { return read_ahead; }
  read_schedule* schedule() override { return follow; }
  page_backer back_pages() override { return pages; }

  std::string file_identity(const std::string& name) override {
    return inputs.count(name) != 0 ? name : std::string();
  }

};

}  // namespace tarnquill
