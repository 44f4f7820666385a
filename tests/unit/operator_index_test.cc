// The thread reading ahead indexes the operators section's lines with the
// club's callsign filter; the scanner reads only the lines marked. A line
// that matters and is not marked would be lost from the report in silence.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "callsign_set.h"
#include "line_reader.h"
#include "operator_index.h"
#include "text_rules.h"

namespace tarnquill {
namespace {

struct indexed {
  std::vector<std::string> marked;       // the lines marked, without their LF
  std::vector<std::uint32_t> line_ends;  // and the LFs before each
  // and each one's cut: its length with its LF (0 when it comes in
  // pieces) and its text's
  std::vector<std::pair<std::size_t, std::size_t>> cuts;
  std::string_view from, end;            // what follows `from` and `end`
};

indexed index_of(const std::string& block, const callsign_set& calls, std::size_t most = 8192) {
  block_index index;
  index_kept_lines(block.data(), block.size(), operator_lines(calls.filter()), most, index);
  EXPECT_EQ(block_index::lines::kept, index.kind);
  indexed result;
  for (const block_index::mark& mark : index.marks) {
    std::string_view line = std::string_view(block).substr(mark.offset);
    result.marked.emplace_back(line.substr(0, line.find('\n')));
    result.line_ends.push_back(mark.line_ends);
    result.cuts.emplace_back(mark.piece_length, mark.text_length);
  }
  result.from = std::string_view(block).substr(index.from);
  result.end = std::string_view(block).substr(index.end);
  return result;
}

callsign_set club_calls() {
  callsign_set calls;
  for (const char* call : {"Q1AA", "Q2BB", "Q3CCCCCCCCCC"}) calls.insert(call);
  return calls;
}

TEST(OperatorIndex, MarksEveryLineThatMayMatter) {
  struct line_case {
    std::string line;
    bool must_mark;
  };
  const std::vector<line_case> lines = {
      {"Q1AA Q1X Q1Y", true},             // a club station's operators
      {"Q9ZZ Q1AA", false},               // another's, naming a club call later
      {"Q2BB", true},                     // the key alone
      {"Q2BB\rQ7", true},                 // a CR ends the key
      {std::string("Q1AA\0x", 6), true},  // so does a NUL
      {"Q3CCCCCCCCCC ops", true},         // longer than a word of the hash
      {" Q1AA", false},                   // a leading space is part of the key
      {"", false},
      {"~~~~", true},                     // a marker line: a joined summary
      {"~", true},
      {std::string(254, 'q'), false},     // one read's worth, LF included
      {std::string(255, 'q'), true},      // longer than one read: in pieces
      {"Q1A Q1AAA", false},
      {std::string(600, 'r'), true},
  };
  std::string block = "the end of a line begun in the block before\n";
  for (const line_case& c : lines) block += c.line + "\n";
  block += "Q1AA cut off by the block's end";
  indexed got = index_of(block, club_calls());

  EXPECT_TRUE(got.from.starts_with("Q1AA Q1X Q1Y\n"));
  EXPECT_EQ("Q1AA cut off by the block's end", got.end);
  std::size_t extra = 0, at = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bool marked = at < got.marked.size() && got.marked[at] == lines[i].line;
    if (lines[i].must_mark) {
      EXPECT_TRUE(marked) << "line " << i;
    }
    if (!marked) continue;
    EXPECT_EQ(i + 1, got.line_ends[at]) << "line " << i;
    if (!lines[i].must_mark) ++extra;
    ++at;
  }
  EXPECT_EQ(got.marked.size(), at) << "marks out of order or of no line";
  EXPECT_LE(extra, 1u) << "the filter lets most other keys through";
}

TEST(OperatorIndex, StopsAtTheMostMarksAndLeavesTheRestToTheScanner) {
  std::string block = "\n";
  for (int i = 0; i < 100; ++i) block += i % 3 == 0 ? "Q1AA ops\n" : "Q8ZZ ops\n";
  for (std::size_t most : {0u, 15u, 16u, 40u}) {
    indexed got = index_of(block, club_calls(), most);
    EXPECT_LE(got.marked.size(), most);
    // Every club line before the indexed part's end is marked.
    std::size_t before_end = 0;
    for (std::string_view rest = std::string_view(block).substr(1, block.size() - 1 - got.end.size());
         !rest.empty(); rest.remove_prefix(rest.find('\n') + 1))
      if (rest.starts_with("Q1AA")) ++before_end;
    EXPECT_EQ(before_end, got.marked.size()) << "most " << most;
  }
}

TEST(OperatorIndex, RandomLinesAgainstLookingEachUp) {
  // Lines of every length from pieces that end keys in every way, at every
  // place in the block: each line whose key is a club callsign, each marker
  // line and each line longer than one read is marked, with its line count.
  const std::vector<std::string> pieces = {"Q1AA", "Q2BB", "Q3CCCCCCCCCC", "Q9ZZ", " ", "  ",
                                           "\r", std::string(1, '\0'), "~", "x", "Q1AAQ"};
  callsign_set calls = club_calls();
  std::mt19937 random(255);
  for (int round = 0; round < 200; ++round) {
    std::string block = "x\n";
    std::vector<std::string> lines;
    while (block.size() < 4000) {
      std::string line;
      for (std::size_t n = random() % 8; n > 0; --n) line += pieces[random() % pieces.size()];
      if (random() % 30 == 0) line += std::string(random() % 300, 'y');
      lines.push_back(line);
      block += line + "\n";
    }
    indexed got = index_of(block, calls);
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      bool matters = calls.contains(operators_key(line)) || line.starts_with('~') || line.size() >= 255;
      bool marked = at < got.marked.size() && got.marked[at] == line && got.line_ends[at] == i + 1;
      if (matters) {
        ASSERT_TRUE(marked) << "round " << round << ", line " << i;
      }
      if (!marked) continue;
      // Cut as the reader cuts it: a whole line within one read, its text
      // up to the first CR or NUL.
      std::pair<std::size_t, std::size_t> cut{0, 0};
      if (line.size() + 1 <= max_line_bytes) cut = {line.size() + 1, line_text(line).size()};
      EXPECT_EQ(cut, got.cuts[at]) << "round " << round << ", line " << i;
      ++at;
    }
    EXPECT_EQ(got.marked.size(), at) << "round " << round;
  }
}

TEST(OperatorIndex, BlockWithoutAWholeLine) {
  for (const std::string block : {"", "no line end", "\n", "one\n"}) {
    indexed got = index_of(block, club_calls());
    EXPECT_TRUE(got.marked.empty()) << block;
  }
}

}  // namespace
}  // namespace tarnquill
