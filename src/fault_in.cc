#include "fault_in.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tarnquill {

bool fault_in(char* start, std::size_t size) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  auto first = (reinterpret_cast<std::uintptr_t>(start) + page - 1) / page * page;
  auto end = (reinterpret_cast<std::uintptr_t>(start) + size) / page * page;
  if (end <= first) return true;
  // Unlike writing to each page, this leaves every byte as it is, so the
  // thread that fills the buffer may already be writing to it.
  return ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0;
#else
  (void)start;
  (void)size;
  return false;
#endif
}

}  // namespace tarnquill
