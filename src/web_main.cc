// The entry of the WebAssembly module the web page runs: the page hands over
// the club name and the names of the chosen files, then runs the report
// exactly as `tarnquill CLUB -o REPORT INPUT...` would.
#include <emscripten.h>

#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "browser_env.h"
#include "event_search.h"
#include "run.h"

namespace {

std::vector<std::string>& arguments() {
  static std::vector<std::string> args;
  return args;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tarnquill_clear_arguments() { arguments().clear(); }

EMSCRIPTEN_KEEPALIVE void tarnquill_add_argument(const char* text) {
  arguments().emplace_back(text);
}

// The options the page chose ("-w" when its box is ticked; "--season" and
// "--csv" for the season table), the club name, "-o", the report's name,
// then the inputs' names. Returns the exit status.
EMSCRIPTEN_KEEPALIVE int tarnquill_run() {
  const std::vector<std::string>& args = arguments();
  std::size_t options = 0;
  while (options < args.size() && tarnquill::is_option(args[options])) ++options;
  const std::size_t first_input = options + 3;
  std::vector<std::string> inputs;
  if (args.size() > first_input)
    inputs.assign(args.begin() + static_cast<std::ptrdiff_t>(first_input), args.end());
  tarnquill::browser_env env(inputs);
  return tarnquill::run(args, env);
}

// The block search in use ("simd128" or "scalar"), for the page's tests.
EMSCRIPTEN_KEEPALIVE const char* tarnquill_search() { return tarnquill::event_search_in_use(); }

}  // extern "C"
