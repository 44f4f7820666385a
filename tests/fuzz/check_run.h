// One whole run of the tool, in memory, checked against the plain reference
// and against invariants of the report. Shared by the fuzzer and by the test
// that replays the corpus and every past finding.
//
// The case is bytes: a flags byte (bit 0: report to a file; bits 1-2: one to
// three inputs; bits 3-7: the block size), then the club name, then the inputs, separated by 0x1E.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarnquill::fuzz {

// "" when the run is right, else what is wrong.
std::string check_run(const std::uint8_t* data, std::size_t size);

}  // namespace tarnquill::fuzz
