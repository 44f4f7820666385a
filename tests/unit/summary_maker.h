// Small score summaries made to order for the tests of the reading thread:
// blocks of single- and multi-operator entries, some of them the club's, and
// an operators section that lists every multi-operator station among filler
// lines, long enough to span several blocks when asked.
#pragma once

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace tarnquill::testing {

struct summary_shape {
  unsigned seed = 1;
  std::size_t blocks = 2;          // category blocks
  std::size_t entries = 6;         // entry lines a block
  bool operators = true;           // an operators section at the end
  std::size_t filler = 0;          // other stations' operator lines
  std::size_t preamble = 1;        // preamble lines
  bool last_lf = true;             // the last line ends in an LF
};

inline std::string make_summary(const summary_shape& shape, const std::string& club = "Alpha Club") {
  std::mt19937 random(shape.seed);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  auto call = [&] {
    std::string c = "Q" + std::to_string(pick(10));
    for (std::size_t i = 0, n = 2 + pick(3); i < n; ++i) c += static_cast<char>('A' + pick(26));
    return c;
  };
  std::string text = std::to_string(2000 + shape.seed % 30) + " Made Contest " +
                     std::to_string(shape.seed) + ", CW\r\n";
  for (std::size_t i = 0; i < shape.preamble; ++i)
    text += "Scores as claimed, line " + std::to_string(i) + " of the preamble\r\n";
  text += "\r\n";
  std::vector<std::string> section;
  for (std::size_t b = 0; b < shape.blocks; ++b) {
    bool multi = b % 2 == 1;
    text += "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n";
    text += "Call              Score   QSOs  Club\r\n";
    text += multi ? "Multi-Op Two Transmitter (M/2)\r\n" : "Single Op High Power\r\n";
    for (std::size_t e = 0; e < shape.entries; ++e) {
      std::string station = call();
      std::string shown = multi ? station + " (" + call() + ")" : station;
      std::string score = std::to_string(1 + pick(9)) + "," + std::to_string(100 + pick(900)) + "," +
                          std::to_string(100 + pick(900));
      shown.resize(std::max<std::size_t>(shown.size() + 1, 23 - score.size()), ' ');
      bool ours = pick(3) == 0;
      text += shown + score + "   " + std::to_string(100 + pick(900)) + "  " +
              (ours ? club : std::string("Beta Club")) + "\r\n";
      if (multi) section.push_back(station + "   " + call() + " " + call() + "\r\n");
    }
  }
  if (shape.operators) {
    text += "Operators:\r\n";
    for (std::size_t f = 0; f < shape.filler; ++f) section.push_back(call() + "   " + call() + "\r\n");
    // The club's stations' lines anywhere in the section, the last block's too.
    std::shuffle(section.begin(), section.end(), random);
    for (const std::string& line : section) text += line;
  }
  if (!shape.last_lf && text.ends_with("\r\n")) text.resize(text.size() - 2);
  return text;
}

}  // namespace tarnquill::testing
