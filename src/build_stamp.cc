#include "build_stamp.h"

namespace tarnquill {

// The project's version, as the build names it.
std::string_view version_text() { return TARNQUILL_VERSION; }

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
