// The points at which the reading thread and the scanner hand blocks to each
// other. A run in a test can be given a read_schedule, which is told of
// each point as it is reached and may hold that side there: so a test
// decides who goes first at every hand-off (the thread far ahead, just
// ahead or behind; a line filter coming before, during or after the
// thread's read of a block) instead of hoping a run lands on an ordering.
// Without one (every run of the executable) each point is a test of a null
// pointer, once a block.
#pragma once

#include <cstddef>

namespace tarnquill {

enum class hand_off {
  // The reading thread, about the block numbered in the call:
  thread_fills,          // about to read it from the input
  thread_indexes,        // has handed it over, and may claim it for indexing next
  thread_indexes_again,  // about to index again, from it, the blocks not yet taken
  thread_idles,          // has nothing to do and is about to sleep (the block it would fill next)
  // The scanner's thread:
  caller_takes,       // about to take the block (waiting for it, if need be)
  caller_took,        // has taken it, with or without its index
  caller_filters,     // about to give a line filter for the blocks from this one on
  caller_starts,      // starts a new input from its first block (numbering starts again)
  caller_goes_on,     // goes on to the queued input, whose first block is this one
  caller_stops,       // lets go of the input (and of the thread, at the end):
                      // a schedule must hold neither side from here on
};

class read_schedule {
 public:
  virtual ~read_schedule() = default;
  // `point` is reached about block `block` (counted from the first block of
  // the input last started, over every queued input after it). It may wait
  // before returning; it is never called with a lock of the reader held.
  virtual void at(hand_off point, std::size_t block) = 0;
};

}  // namespace tarnquill
