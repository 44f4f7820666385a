/*
 * Dispatches the block search to one of several instantiations of the same kernel, each over its
 * own vector type. The versions table lists them widest first, each with whether this processor
 * can run it. The function in use is held in chosen, set at static initialisation to the first
 * usable entry and changed only by use_event_search(), which also switches the in-line searches
 * between vectors and scalar.
 */
#include "event_search.h"

#include <cstring>

#include "byte_vectors.h"
#include "event_search_kernel.h"

namespace tarnquill {

namespace {

using search_function = const char* (*)(const char*, const char*, const event_texts&,
                                         std::size_t&);

const char* find_scalar(const char* from, const char* limit, const event_texts& search,
                        std::size_t& line_ends) {
  return kernel::find_event_line<vectors::scalar_ops>(from, limit, search, line_ends);
}

#if defined(TARNQUILL_X86_SIMD)
const char* find_sse2(const char* from, const char* limit, const event_texts& search,
                      std::size_t& line_ends) {
  return kernel::find_event_line<vectors::sse2_ops>(from, limit, search, line_ends);
}
#endif

#if defined(__wasm_simd128__)
const char* find_simd128(const char* from, const char* limit, const event_texts& search,
                         std::size_t& line_ends) {
  return kernel::find_event_line<vectors::simd128_ops>(from, limit, search, line_ends);
}
#endif

struct version {
  const char* name;
  search_function find;
  bool usable;
};

// Widest first: the first usable one is the default.
const version versions[] = {
#if defined(TARNQUILL_X86_SIMD)
    {"avx512", find_event_line_avx512, static_cast<bool>(__builtin_cpu_supports("avx512bw"))},
    {"avx2", find_event_line_avx2, static_cast<bool>(__builtin_cpu_supports("avx2"))},
    {"sse2", find_sse2, true},
#endif
#if defined(__wasm_simd128__)
    {"simd128", find_simd128, true},
#endif
    {"scalar", find_scalar, true},
};

// Picked once at start-up: on x86 the first of avx512, avx2, sse2 the processor runs; the final
// return is never reached, since the table's last entry, scalar, is always usable.
search_function chosen = [] {
  for (const version& v : versions)
    if (v.usable) return v.find;
  return find_scalar;
}();

}  // namespace

// Texts are compared by their bytes: equal pointers skip the memcmp, and two buffers holding the
// same bytes still compare equal, which lets an index made with one matcher's search serve
// another's. Only the first count slots, at most two, are compared, so unused slots never matter.
bool operator==(const event_texts& a, const event_texts& b) {
  if (a.count != b.count || a.markers != b.markers) return false;
  for (std::size_t i = 0; i < a.count && i < 2; ++i) {
    if (a.sizes[i] != b.sizes[i]) return false;
    if (a.texts[i] != b.texts[i] && std::memcmp(a.texts[i], b.texts[i], a.sizes[i]) != 0) return false;
  }
  return true;
}

const char* find_event_line(const char* from, const char* limit, const event_texts& search,
                            std::size_t& line_ends) {
  return chosen(from, limit, search, line_ends);
}

// Stops at room, so a short array gets only the widest usable versions and the count returned
// never exceeds room.
std::size_t event_search_versions(const char** names, std::size_t room) {
  std::size_t count = 0;
  for (const version& v : versions)
    if (v.usable && count < room) names[count++] = v.name;
  return count;
}

// Found by comparing function pointers; "unknown" only if chosen was not taken from the table.
const char* event_search_in_use() {
  for (const version& v : versions)
    if (v.find == chosen) return v.name;
  return "unknown";
}

const char* line_search_in_use() {
  return vectors::line_vectors() ? vectors::line_ops_name : "scalar";
}

// Null both when nothing was asked and when the switch succeeded; otherwise the asked name itself,
// for the caller's refusal.
const char* use_event_search_named(const char* name) {
  if (name == nullptr || *name == '\0' || use_event_search(name)) return nullptr;
  return name;
}

bool use_event_search(const char* name) {
  for (const version& v : versions) {
    // A version compiled in but not usable here is refused: asking for "avx2" on a processor
    // without it returns false and leaves chosen as it was.
    if (v.usable && std::strcmp(v.name, name) == 0) {
      chosen = v.find;
      // The searches within a line go with it: vectors, or none at all.
      vectors::line_vectors_wanted = std::strcmp(name, "scalar") != 0;
      return true;
    }
  }
  return false;
}

}  // namespace tarnquill
