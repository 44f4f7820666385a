// libFuzzer entry: a whole run per input, checked by check_run.
#include <cstdio>
#include <cstdlib>

#include "check_run.h"
#include "event_search.h"

// TARNQUILL_SEARCH=NAME fuzzes that version of the block search.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* name = tarnquill::use_event_search_named(std::getenv("TARNQUILL_SEARCH"))) {
    std::fprintf(stderr, "block search %s: not on this processor\n", name);
    std::exit(77);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string failure = tarnquill::fuzz::check_run(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
