// A deliberately plain second implementation of the report, written line by
// line from the rules of the summary format with no attention to speed: the
// fuzzer and the tests compare the tool against it byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tarnquill::reference {

// A club station listed again in one input: the entry's line, its
// callsign, the line of its first listing and its listings so far.
struct listed_again {
  std::size_t line = 0;
  std::string call;
  std::size_t first_line = 0;
  std::size_t times = 0;
};

struct result {
  std::string report;    // without the total line
  std::string warnings;  // the "Duplicat call" lines, in order
  std::uint64_t total = 0;
  std::uint64_t count = 0;
  // Per input, its club entries whose station was listed before in it.
  std::vector<std::vector<listed_again>> repeats;
};

// The lines (texts of the 255-byte reads) of one input, in order.
std::vector<std::string> lines_of(const std::string& input);
// The same, each with its line number (the pieces of a long line share it).
std::vector<std::pair<std::string, std::size_t>> numbered_lines_of(const std::string& input);

result run(const std::string& club, const std::vector<std::string>& inputs);

// "1234,567,890" for 1234567890.
std::string grouped(std::uint64_t total);

}  // namespace tarnquill::reference
