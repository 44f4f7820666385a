// One whole run of the tool, in memory, checked against the plain reference
// and against invariants of the report. Shared by the fuzzer and by the test
// that replays the corpus and every past finding.
//
// The case is bytes: a flags byte (bit 0: report to a file; bits 1-2: one to
// four inputs; bits 3-7: the block size, 510 bytes to 15 KiB), then the club
// name, then the inputs, separated by 0x1E. Half the cases (by their length)
// are read ahead on a second thread, with delays at its hand-offs chosen
// from the case's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "read_schedule.h"

namespace tarnquill::fuzz {

// "" when the run is right, else what is wrong.
std::string check_run(const std::uint8_t* data, std::size_t size);

// One run described plainly, for tests that make their own cases.
struct run_case {
  std::string club;
  std::vector<std::string> inputs;
  bool to_file = false;
  std::size_t block = 256 * 1024;
  bool read_ahead = true;
  read_schedule* schedule = nullptr;  // the hand-offs' order, when read ahead
};
std::string check_case(const run_case& c);

}  // namespace tarnquill::fuzz
