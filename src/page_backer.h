// Backing fresh memory with pages before it is first written. The first
// write to each page of a new buffer traps into the system, which finds and
// clears a page for it; the first reads of a summary into new read buffers
// spend much of their time there. Asked for by a thread that would
// otherwise only wait, that work is done alongside the thread that will
// write the buffers. Only the platform's side can ask the system for it
// (fault_in.h); the reader is handed the function through its run_env.
#pragma once

#include <cstddef>

namespace tarnquill {

// Has the pages wholly inside [start, start + size) backed, for writing,
// without changing any byte (another thread may be writing them). False
// where the system cannot: the pages are then backed at their first write.
using page_backer = bool (*)(char* start, std::size_t size);

}  // namespace tarnquill
