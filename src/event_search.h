// Finding the lines that matter in a block of summary text without looking
// at the lines that do not: one pass over the bytes looks for the texts that
// make a line matter, for marker lines, and for lines longer than one read
// (which must be handed out in pieces).
#pragma once

#include <cstddef>

namespace tarnquill {

struct event_texts {
  // Texts whose lines matter; at most two. A text longer than a line can
  // never be in one and is left out. (Plain pointers: the vector code is
  // kept free of library types.)
  const char* texts[2] = {nullptr, nullptr};
  std::size_t sizes[2] = {0, 0};
  std::size_t count = 0;
  // Lines that start with "~" matter too.
  bool markers = false;

};

// The same search: the same texts, byte for byte, wherever they are, and
// the same for markers. (Out of line: the vector files include this header
// and must emit nothing of it.)
bool operator==(const event_texts& a, const event_texts& b);

// The start of the first line in [from, limit) that holds one of the texts,
// starts with "~" (with `markers`), or is longer than 255 bytes; or some
// earlier line start, near the end of the range, from which the caller must
// go on line by line; or `limit` when no line there matters. `from` is a line
// start, the byte before it is readable and is an LF (or stands in for one),
// and every line in the range but the last ends in LF. Adds to `line_ends`
// the number of LFs it passed (from `from` to the start it returns), so the
// reader knows line numbers without a second look at the bytes.
const char* find_event_line(const char* from, const char* limit, const event_texts& search,
                            std::size_t& line_ends);

// The search is written once and compiled for several widths of vector
// register; the widest this processor has is used. These list the versions
// this build and processor can run (widest first) and choose one, so tests
// and benchmarks can check and time each: "avx512", "avx2", "sse2",
// "simd128" (WebAssembly), "scalar".
std::size_t event_search_versions(const char** names, std::size_t room);
// Call it only while no line_reader is reading: the reading thread reads
// the choice without a lock.
bool use_event_search(const char* name);
// The name of the version find_event_line() runs now.
const char* event_search_in_use();
// The searches within one line (text_search.h) follow the choice: vectors
// of 16 bytes ("sse2", "simd128") with any vector version of the block
// search, none ("scalar") with "scalar". The name of what they run now.
const char* line_search_in_use();
// Uses the version `name` names (TARNQUILL_SEARCH, when it is set: how the
// tests run each version; a choice of speed only, every version finds the
// same lines); nothing for a null or empty name. Returns the name when this
// build or processor lacks that version, so the caller can refuse to go on
// rather than test another in silence.
const char* use_event_search_named(const char* name);

#if defined(TARNQUILL_X86_SIMD)
const char* find_event_line_avx2(const char* from, const char* limit, const event_texts& search,
                                 std::size_t& line_ends);
const char* find_event_line_avx512(const char* from, const char* limit, const event_texts& search,
                                   std::size_t& line_ends);
#endif

}  // namespace tarnquill
