// Backing the read buffers with pages happens while the reading thread may
// already be writing into them: it must never change a byte, wherever the
// range starts and ends among the pages, and it must really back them.
#include "fault_in.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tarnquill {
namespace {

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
// Pages of [start, start + size) the system has backed.
std::size_t backed_pages(char* start, std::size_t size, std::size_t page) {
  std::vector<unsigned char> resident(size / page);
  if (::mincore(start, size, resident.data()) != 0) return 0;
  std::size_t backed = 0;
  for (unsigned char r : resident) backed += r & 1u;
  return backed;
}

TEST(FaultIn, BacksFreshPagesWhileAnotherThreadWrites) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t pages = 256;
  // Memory of its own, never written: none of its pages backed yet.
  struct mapping {
    void* at;
    std::size_t size;
    ~mapping() { ::munmap(at, size); }
  } memory{::mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0),
           pages * page};
  ASSERT_NE(MAP_FAILED, memory.at);
  char* bytes = static_cast<char*>(memory.at);
  ASSERT_EQ(0u, backed_pages(bytes, pages * page, page));

  // A quarter of the range is written before, another quarter from its
  // end down by a second thread while the pages of the whole range are
  // backed from its start; the range starts and ends inside pages.
  const std::size_t from = 5, size = pages * page - 17, quarter = size / 4, half = 2 * quarter;
  auto pattern = [](std::size_t i) { return static_cast<char>(i * 7u + 1u); };
  for (std::size_t i = from; i < from + quarter; ++i) bytes[i] = pattern(i);
  std::thread writer([&] {
    for (std::size_t i = from + half; i-- > from + quarter;) bytes[i] = pattern(i);
  });
  bool backed = fault_in(bytes + from, size);
  writer.join();

  // Older kernels refuse the advice: the pages are then backed by the
  // writes alone, which is fine. Where it is taken, the pages no one wrote
  // are backed too (counted before any read of them, which would map them).
  const std::size_t unwritten = pages / 2 + 1, whole = pages - 1 - unwritten;
  if (backed) {
    EXPECT_EQ(whole, backed_pages(bytes + unwritten * page, whole * page, page));
  }
  for (std::size_t i = 0; i < pages * page; ++i)
    ASSERT_EQ(i >= from && i < from + half ? pattern(i) : '\0', bytes[i]) << "byte " << i;
  if (!backed) GTEST_SKIP() << "this kernel does not back pages ahead (MADV_POPULATE_WRITE)";
}
#endif

// On every system, whatever the range holds of whole pages (none, one,
// several, the pages of a large buffer), written memory keeps its bytes.
TEST(FaultIn, LeavesEveryByteAsItWas) {
  for (std::size_t size : {0u, 1u, 100u, 4095u, 4096u, 3u * 4096u + 17u, 300000u}) {
    std::string bytes(size + 10, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7u + 1u);
    const std::string before = bytes;
    fault_in(bytes.data() + 5, size);
    EXPECT_EQ(before, bytes) << size << " bytes";
  }
}

}  // namespace
}  // namespace tarnquill
