// The executable's page_backer: Linux's MADV_POPULATE_WRITE (5.14 and
// later); nothing elsewhere.
#pragma once

#include <cstddef>

#include "page_backer.h"

namespace tarnquill {

// A page_backer: has the pages wholly inside [start, start + size) backed
// now, for writing, without changing any byte. False where the system
// cannot (older kernels, other systems).
bool fault_in(char* start, std::size_t size);

}  // namespace tarnquill
