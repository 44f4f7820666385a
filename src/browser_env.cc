#include "browser_env.h"

#include <emscripten.h>

#include <cstdint>
#include <optional>

// The page's side, in the worker's script: a file's size, a slice of it, and
// bytes for the report (stream 3), standard output (1) or standard error (2).
// A read fails (returns -1) when the browser cannot read the file.
EM_JS(double, tarnquill_input_size, (int index), { return Module.tarnquillInputSize(index); });
EM_JS(int, tarnquill_read_input, (int index, double offset, char* buffer, int size),
      { return Module.tarnquillReadInput(index, offset, buffer, size); });
EM_JS(int, tarnquill_input_identity, (int index), { return Module.tarnquillInputIdentity(index); });
EM_JS(void, tarnquill_write, (int stream, const char* bytes, int size),
      { Module.tarnquillWrite(stream, bytes, size); });

namespace tarnquill {

namespace {

// One chosen file, read front to back.
class page_source final : public byte_source {
 public:
  explicit page_source(int index) : index_(index), size_(tarnquill_input_size(index)) {}

  std::optional<std::size_t> read(char* buffer, std::size_t size) override {
    if (offset_ >= size_) return 0;
    int got = tarnquill_read_input(index_, offset_, buffer, static_cast<int>(size));
    if (got < 0) return std::nullopt;
    offset_ += got;
    return static_cast<std::size_t>(got);
  }

 private:
  int index_;
  double size_;
  double offset_ = 0;  // files may pass 4 GiB, and a double counts bytes exactly
};

}  // namespace

browser_env::browser_env(std::vector<std::string> names) : names_(std::move(names)) {}

std::unique_ptr<byte_source> browser_env::open_input(const std::string& name) {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return std::make_unique<page_source>(static_cast<int>(i));
  return nullptr;
}

std::unique_ptr<byte_sink> browser_env::open_report(const std::string&) {
  return std::make_unique<page_sink>(3);
}

std::string browser_env::file_identity(const std::string& name) {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return std::to_string(tarnquill_input_identity(static_cast<int>(i)));
  return {};
}

bool browser_env::page_sink::write(std::string_view bytes) {
  tarnquill_write(stream_, bytes.data(), static_cast<int>(bytes.size()));
  return true;
}

}  // namespace tarnquill
