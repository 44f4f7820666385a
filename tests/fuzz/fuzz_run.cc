// libFuzzer entry: a whole run per input, checked by check_run.
#include <cstdio>
#include <cstdlib>

#include "check_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string failure = tarnquill::fuzz::check_run(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
