// The season table's own rules, beyond what the end-to-end cases show: how
// a station is counted across summaries, how ties sort, what CSV quotes,
// and how text in UTF-8 lines up.
#include "season_table.h"

#include <gtest/gtest.h>

#include <string>

#include "streams.h"

namespace tarnquill {
namespace {

struct entry {
  std::string call;
  std::uint64_t score;
};
// One summary: its title and its entries in order; an empty title makes the table show the file
// name instead.
struct summary {
  std::string title;
  std::vector<entry> entries;
};

// Feeds each summary to a fresh season_table as one block, then closes it with a made-up file name
// and the entry count and score sum worked out here, and returns what the chosen writer produced.
std::string written(const std::vector<summary>& season, bool csv) {
  season_table table;
  // Pre-incremented below, so names start at file1.txt; the second row's untitled summary shows as
  // file2.txt.
  std::uint64_t n = 0;
  for (const summary& s : season) {
    std::uint64_t total = 0;
    for (const entry& e : s.entries) {
      table.add_entry(e.call, e.score);
      total += e.score;
    }
    // Only one end_block per summary, so each summary here holds a single block.
    table.end_block();
    table.end_summary(s.title, "file" + std::to_string(++n) + ".txt", s.entries.size(), total);
  }
  string_sink sink;
  text_stream out(sink, 64);
  csv ? table.write_csv(out) : table.write_text(out);
  out.finish();
  return sink.data();
}

TEST(SeasonTable, Rules) {
  struct row {
    const char* what;
    std::vector<summary> season;
    bool csv;
    std::string expected;
  };
  // First row: Q1AA's 3 and 2 make a season score of 5 in one summary with best 3, tying Q1BB's 5,
  // and the tie is broken by callsign; the running totals are 10, then 10 + 1 = 11.
  const std::vector<row> rows = {
      {"a station twice in one summary is in one summary; equal seasons sort by callsign",
       {{"2026 A", {{"Q1BB", 5}, {"Q1AA", 3}, {"Q1AA", 2}}}, {"2026 B", {{"Q1CC", 1}}}},
       true,
       "\xEF\xBB\xBFSummary,Entries,Score,Running total\r\n2026 A,3,10,10\r\n2026 B,1,1,11\r\nSeason total,4,11,\r\n\r\n"
       "Station,Summaries,Season score,Best score\r\nQ1AA,1,5,3\r\nQ1BB,1,5,5\r\nQ1CC,1,1,1\r\n"},
      {"a title with a comma or a quote is quoted, its quotes doubled; none: the file's name",
       {{"2026 \"A\", B", {}}, {"", {}}},
       true,
       "\xEF\xBB\xBFSummary,Entries,Score,Running total\r\n\"2026 \"\"A\"\", B\",0,0,0\r\nfile2.txt,0,0,0\r\n"
       "Season total,0,0,\r\n\r\nStation,Summaries,Season score,Best score\r\n"},
      {"a callsign ends at a tab or a non-breaking space too, and is one station in any case",
       {{"2026 A", {{"Q1AA\t", 1}, {"q1aa\xC2\xA0", 2}, {"Q1AA", 4}}}},
       true,
       "\xEF\xBB\xBFSummary,Entries,Score,Running total\r\n2026 A,3,7,7\r\nSeason total,3,7,\r\n\r\n"
       "Station,Summaries,Season score,Best score\r\nQ1AA,1,7,4\r\n"},
      {"a title in Windows-1252 is written in UTF-8, as one in UTF-8 is",
       {{"2026 Fr\xE9" "d\xE9" "ric \x96 Caf\xC3\xA9", {}}, {"2026 Caf\xC3\xA9", {}}},
       true,
       "\xEF\xBB\xBFSummary,Entries,Score,Running total\r\n"
       "2026 Fr\xC3\xA9" "d\xC3\xA9" "ric \xE2\x80\x93 Caf\xC3\x83\xC2\xA9,0,0,0\r\n2026 Caf\xC3\xA9,0,0,0\r\n"
       "Season total,0,0,\r\n\r\nStation,Summaries,Season score,Best score\r\n"},
      {"text: columns as wide as their widest cell, a UTF-8 character one column",
       {{"2026 Ключ", {{"Q1AA", 1234567}}}},
       false,
       "Summary       Entries      Score  Running total\r\n"
       "2026 Ключ           1  1,234,567      1,234,567\r\n"
       "Season total        1  1,234,567\r\n\r\n"
       "Station  Summaries  Season score  Best score\r\n"
       "Q1AA             1     1,234,567   1,234,567\r\n"},
  };
  // The row's what tags each mismatch, and EXPECT lets every row be compared.
  for (const row& r : rows) EXPECT_EQ(r.expected, written(r.season, r.csv)) << r.what;
}

}  // namespace
}  // namespace tarnquill
