// TARNQUILL_SEARCH=NAME runs the whole suite on that version of the block
// search (and the searches within a line with it). A version this processor
// lacks ends the run with status 77, which CTest reports as skipped, never
// as passed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>  // std::exit, std::getenv
#include <memory>

#include "event_search.h"

namespace tarnquill {
namespace {

class search_from_environment final : public ::testing::Environment {
 public:
  void SetUp() override {
    if (const char* name = use_event_search_named(std::getenv("TARNQUILL_SEARCH"))) {
      std::fprintf(stderr, "block search %s: not on this processor, skipped\n", name);
      std::exit(77);
    }
    // Named, so a run of the suite shows which versions it tested.
    std::fprintf(stderr, "search versions: blocks %s, lines %s\n", event_search_in_use(),
                 line_search_in_use());
  }
};

// gtest owns its environments.
[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(std::make_unique<search_from_environment>().release());

}  // namespace
}  // namespace tarnquill
