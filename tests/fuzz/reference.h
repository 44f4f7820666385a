// A deliberately plain second implementation of the report, written line by
// line from the rules of the summary format with no attention to speed: the
// fuzzer and the tests compare the tool against it byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnquill::reference {

struct result {
  std::string report;    // without the total line
  std::string warnings;  // the "Duplicat call" lines, in order
  std::uint64_t total = 0;
  std::uint64_t count = 0;
  // The club entries whose station was listed before in the same input.
  std::uint64_t repeats = 0;
};

// The lines (texts of the 255-byte reads) of one input, in order.
std::vector<std::string> lines_of(const std::string& input);

result run(const std::string& club, const std::vector<std::string>& inputs);

// "1234,567,890" for 1234567890.
std::string grouped(std::uint64_t total);

}  // namespace tarnquill::reference
