// The thread reading ahead indexes each block among entries: the lines that
// matter, with their line counts and each cut as the reader would cut it.
// A line that matters and is not marked would be lost from the report in
// silence; a cut that differs from the reader's would change the report.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "club_matcher.h"
#include "entry_index.h"
#include "line_reader.h"
#include "memory_env.h"
#include "text_search.h"

namespace tarnquill {
namespace {

constexpr std::string_view club = "Alpha Club";
constexpr std::string_view operators_mark = "Operators:";

// What the reader's next() hands out first when it starts at `line` (the
// rest of the block from a line start): the piece's length when it is the
// whole line up to its LF (0 when the line comes in pieces), and its text's.
struct cut {
  std::size_t piece = 0;
  std::size_t text = 0;
  bool operator==(const cut&) const = default;
};
// One reader for every line, reading in this thread: no thread and no ring
// of blocks for each of the thousands of lines asked about.
cut read_by_the_reader(line_reader& reader, std::string_view line) {
  reader.start(std::make_unique<unhurried_source>(line));
  std::string_view text;
  EXPECT_TRUE(reader.next(text));
  return {reader.at_line_start() ? line.find('\n') + 1 : 0, text.size()};
}

TEST(EntryIndex, MarksTheLinesThatMatterCutAsTheReaderCutsThem) {
  // Lines from the format's pieces, with CRs, NULs and lines of every
  // length around one read's 255 bytes, in blocks of many sizes.
  const std::vector<std::string> pieces = {
      "~~~~", "Call  Score", "M/2", "Q1XX (Q1AA)   1,234,567  Alpha Club", "Q2YY   17  Beta Club",
      "Operators:", "Alpha", " Club", "x", "\r", std::string(1, '\0'), " ", "Alpha Club\r\r"};
  const club_matcher matcher(club);
  const event_texts& search = matcher.entry_lines();
  line_reader reader;
  std::mt19937 random(1991);
  for (int round = 0; round < 300; ++round) {
    std::string block = "the end of a line begun in the block before\n";
    std::vector<std::size_t> starts;
    while (block.size() < 3000) {
      starts.push_back(block.size());
      std::string line;
      for (std::size_t n = random() % 6; n > 0; --n) line += pieces[random() % pieces.size()];
      if (random() % 10 == 0) line += std::string(240 + random() % 30, 'y') + "Alpha Club";
      block += line + (random() % 2 == 0 ? "\n" : "\r\n");
    }
    block += "Alpha Club cut off by the block's end";
    block_index index;
    index_entry_lines(block.data(), block.size(), search, 8192, index);
    ASSERT_EQ(block_index::lines::entries, index.kind);
    EXPECT_EQ(starts.front(), index.from);
    EXPECT_EQ(block.size() - std::string_view("Alpha Club cut off by the block's end").size(), index.end);

    std::size_t at = 0;
    for (std::size_t i = 0; i < starts.size(); ++i) {
      std::string_view line = std::string_view(block).substr(starts[i]);
      line = line.substr(0, line.find('\n'));
      bool matters = line.find(club) != std::string_view::npos ||
                     line.find(operators_mark) != std::string_view::npos || line.starts_with('~') ||
                     line.size() >= max_line_bytes;
      bool marked = at < index.marks.size() && index.marks[at].offset == starts[i];
      if (matters) {
        ASSERT_TRUE(marked) << "round " << round << ", line " << i;
      }
      if (!marked) continue;
      const block_index::mark& mark = index.marks[at++];
      EXPECT_EQ(i + 1, mark.line_ends) << "round " << round << ", line " << i;
      cut read = read_by_the_reader(reader, std::string_view(block).substr(starts[i]));
      if (read.piece == 0) {
        EXPECT_EQ(0u, mark.piece_length) << "round " << round << ", line " << i << ": longer than one read";
      } else {
        EXPECT_EQ(read, (cut{mark.piece_length, mark.text_length})) << "round " << round << ", line " << i;
      }
    }
    EXPECT_EQ(index.marks.size(), at) << "round " << round << ": marks out of order or of no line";
  }
}

}  // namespace
}  // namespace tarnquill
