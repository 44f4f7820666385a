#include "build_stamp.h"

#include "messages.h"

namespace tarnquill {

std::string_view version_text() {
  // Words are separated by spaces, CR and LF; "$Revision:" is the first.
  std::string_view text = messages::revision_keyword;
  auto separator = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
  std::size_t i = 0;
  for (int word = 0;; ++word) {
    while (i < text.size() && separator(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !separator(text[i])) ++i;
    if (word == 1 || i == text.size()) return text.substr(start, i - start);
  }
}

// A reproducible build passes the stamp in (from SOURCE_DATE_EPOCH); any
// other build takes the compiler's own.
std::string_view build_date() {
#ifdef TARNQUILL_BUILD_DATE
  return TARNQUILL_BUILD_DATE;
#else
  return __DATE__;
#endif
}

std::string_view build_time() {
#ifdef TARNQUILL_BUILD_TIME
  return TARNQUILL_BUILD_TIME;
#else
  return __TIME__;
#endif
}

}  // namespace tarnquill
