// tarnquill CLUB [-o REPORT] INPUT...
// Writes one club's part of contest score summaries, and its total score.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "event_search.h"
#include "file_env.h"
#include "messages.h"
#include "run.h"

#ifdef _WIN32
#include "console_start.h"

// Ask the MinGW start-up to expand wildcards in the arguments, as a Unix
// shell would.
extern "C" {
int _dowildcard = -1;
}
#endif

int main(int argc, char** argv) {
  bool stdout_open = tarnquill::prepare_standard_streams();
  // The end-to-end tests run every version of the block search this
  // processor has, one at a time.
  if (const char* search = tarnquill::use_event_search_named(std::getenv("TARNQUILL_SEARCH"))) {
    std::fprintf(stderr, "TARNQUILL_SEARCH: no block search \"%s\" on this processor\n", search);
    return 1;
  }
  // And they check that the version asked for is the one that runs.
  if (const char* show = std::getenv("TARNQUILL_SHOW_SEARCH"); show != nullptr && *show != '\0')
    std::fprintf(stderr, "TARNQUILL_SEARCH: blocks %s, lines %s\n", tarnquill::event_search_in_use(),
                 tarnquill::line_search_in_use());
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
#ifdef _WIN32
    // Started from Explorer: a double-click, or summaries dropped on it.
    if (std::optional<int> status = tarnquill::run_own_console_start(args, stdout_open))
      return *status;
#endif
    tarnquill::file_env env(stdout_open);
    return tarnquill::run(args, env);
  } catch (const std::bad_alloc&) {
    // run() handles its own; this is for the arguments' copies.
    std::fputs(tarnquill::messages::out_of_memory.data(), stderr);
    return 1;
  }
}
