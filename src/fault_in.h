// Backing fresh memory with pages before it is first written. The first
// write to each page of a new buffer traps into the system, which finds and
// clears a page for it: in the virtual machines the tool runs on, a few
// microseconds a page, most of the time a first read of a summary takes
// into a new buffer. Asked for by a thread that would otherwise only wait,
// that work is done alongside the thread that will write the buffer.
#pragma once

#include <cstddef>

namespace tarnquill {

// Has the pages wholly inside [start, start + size) backed now, for
// writing, without changing any byte. False where the system cannot (older
// kernels, other systems): the pages are then backed at their first write,
// as always.
bool fault_in(char* start, std::size_t size);

}  // namespace tarnquill
