/*
 * Tests the block report one category block at a time. print_block gives print_scores and
 * warn_listed_twice a fresh report, callsign set and station list for club "Club". It returns the
 * report text and warnings, along with the total, the entry count and the callsigns gathered. The
 * cases cover the lines written, score parsing and its overflow guards, and callsigns taken only
 * in multi-operator blocks. They also cover repeated stations, callsign_set lookups and its
 * listing of callsigns never marked seen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "block_report.h"
#include "club_matcher.h"

namespace tarnquill {
namespace {

// calls holds every callsign the block put into the set, in byte order.
struct block_result {
  std::string report;
  std::string err;
  std::uint64_t total;
  std::uint64_t count;
  std::vector<std::string> calls;
};

// total_before lets a test start the total just below UINT64_MAX.
block_result print_block(const std::string& heading, const std::string& category,
                         const std::vector<std::string>& entries,
                         std::uint64_t total_before = 0) {
  string_sink out_sink, err_sink;
  text_stream out(out_sink), err(err_sink);
  diagnostics diag(err);
  diag.start_file("t.txt");
  const club_matcher club("Club");
  club_report report(out, diag, club);
  report.total = total_before;
  category_block block{"~~~", heading, category, 2, 3};
  call_list pending;
  // The entries stand on lines 4, 5, ... of t.txt.
  for (const auto& entry : entries) add_call(pending, entry, 4 + pending.size());
  callsign_set callsigns;
  listed_stations stations;
  print_scores(block, pending, callsigns, stations, report);
  // Runs after print_scores, so its "listed twice" warnings follow every warning about a single
  // entry.
  warn_listed_twice(stations, report);
  out.finish();
  err.finish();
  // None is seen yet: every callsign, in byte order.
  std::vector<std::string> calls;
  callsigns.unseen(callsigns.size(), calls);
  return {out_sink.data(), err_sink.data(), report.total, report.count, calls};
}

const std::string heading = "Call        Score  QSOs  Club";

TEST(PrintScores, WritesHeadingLinesEntriesAndAnEmptyLine) {
  block_result got = print_block(heading, "Single Op High Power",
                                 {"Q1AA    1,234,567  1500  Club", "Q1AB          n/a  Club"});
  EXPECT_EQ("~~~\r\n" + heading + "\r\nSingle Op High Power\r\n"
            "Q1AA    1,234,567  1500  Club\r\nQ1AB          n/a  Club\r\n\r\n",
            got.report);
  EXPECT_EQ(1234567u, got.total);
  EXPECT_EQ(2u, got.count);  // a score word with no digit still counts
  EXPECT_TRUE(got.calls.empty());
  EXPECT_EQ("t.txt:5: Score is not a plain number \"n/a\", counted as 0: \"Q1AB          n/a  Club\"\n",
            got.err);
}

TEST(PrintScores, MultiOperatorBlocksCollectCallsigns) {
  block_result got = print_block(heading, "Multi-Op Two Transmitter (M/2)",
                                 {"Q1XX (Q1CC)  2,000,000  3000  Club",
                                  "( (             7  Club",
                                  "Q1AA               1  Club", "Q1XX              3  Club",
                                  " (( "});
  // "(" separates words like a space; an entry with no word adds no callsign.
  EXPECT_EQ((std::vector<std::string>{"7", "Q1AA", "Q1XX"}), got.calls);
  EXPECT_EQ("Duplicat call: Q1XX\nt.txt:8: No score found, entry adds 0: \" (( \"\n"
            "t.txt:7: Station \"Q1XX\" listed twice, here and on line 4: its score was counted twice\n",
            got.err);
  // 2,000,000 + 7 + 1 + 3: every entry with a score word adds, even one whose callsign repeats.
  EXPECT_EQ(2000011u, got.total);
  EXPECT_EQ(5u, got.count);
}

TEST(PrintScores, HeadingWithoutScoreCountsEntriesAsZero) {
  block_result got = print_block("Call  Points  Club", "Single Op",
                                 {"Q1AA  1,000  Club", "Q1AB  2,000  Club"});
  // Without "Score" in the heading, the entries still count but add nothing.
  EXPECT_EQ(0u, got.total);
  EXPECT_EQ(2u, got.count);
  EXPECT_EQ("t.txt:2: No \"Score\" in column heading, its entries add 0: \"Call  Points  Club\"\n",
            got.err);
  EXPECT_NE(std::string::npos, got.report.find("Q1AB  2,000  Club\r\n\r\n"));
}

TEST(PrintScores, ScoresThatCannotBeAddedAreWarnedAndSkipped) {
  // Under this heading the score column is 16. "Q1AA            " is 16 bytes long, so the search
  // starts at its end, stops at the space at 15 and finds no word after it.
  struct {
    const char* name;
    std::string entry;
    std::uint64_t total_before;
    std::uint64_t total_after;
    std::string warning;
  } cases[] = {
      {"no space left of the column", "Q1AA,1,234,567,Club", 0, 0,
       "t.txt:4: No score found, entry adds 0: \"Q1AA,1,234,567,Club\"\n"},
      {"no word after the space", "Q1AA            ", 0, 0,
       "t.txt:4: No score found, entry adds 0: \"Q1AA            \"\n"},
      {"score beyond 64 bits", "Q1AA 99999999999999999999999 Club", 5, 5,
       "t.txt:4: Score too large, not added: \"Q1AA 99999999999999999999999 Club\"\n"},
      {"total would overflow", "Q1AA    1,234,567  Club", UINT64_MAX - 10, UINT64_MAX - 10,
       "t.txt:4: Total would overflow, score not added: \"Q1AA    1,234,567  Club\"\n"},
      {"total reaches the limit", "Q1AA           10  Club", UINT64_MAX - 10, UINT64_MAX, ""},
  };
  // The last two cases meet the limit from each side. UINT64_MAX - 10 plus 1234567 would pass it,
  // so the score is skipped and the total is unchanged; plus 10 reaches it exactly with no
  // warning.
  for (const auto& c : cases) {
    block_result got = print_block(heading, "Single Op", {c.entry}, c.total_before);
    EXPECT_EQ(c.total_after, got.total) << c.name;
    // The entry counts even when its score is not added.
    EXPECT_EQ(1u, got.count) << c.name;
    EXPECT_EQ(c.warning, got.err) << c.name;
  }
}

// Lookups match whole callsigns byte for byte: a longer callsign or another case is not found.
TEST(CallsignSet, FindsOnlyWholeCallsigns) {
  string_sink sink;
  text_stream err(sink);
  diagnostics diag(err);
  callsign_set callsigns;
  add_multi_call(callsigns, "Q1XX", diag);
  add_multi_call(callsigns, "Q1X", diag);
  EXPECT_TRUE(callsigns.contains("Q1XX"));
  EXPECT_TRUE(callsigns.contains("Q1X"));
  EXPECT_FALSE(callsigns.contains("Q1XXX"));
  EXPECT_FALSE(callsigns.contains("q1xx"));
  err.finish();
  // Adding distinct callsigns writes no warning.
  EXPECT_EQ("", sink.data());
}

// unseen(shown, first) returns how many callsigns were never marked seen and puts the first
// `shown` of them into first, in byte order. For example, "Q1AAAAAAAAAA" sorts after "Q1A" and
// before "Q7R".
TEST(CallsignSet, NamesTheFirstUnseenInByteOrderAndCountsTheRest) {
  struct {
    std::vector<std::string> calls;
    std::vector<std::string> seen;
    std::size_t shown;
    std::size_t count;
    std::vector<std::string> first;
  } cases[] = {
      {{}, {}, 3, 0, {}},
      {{"Q2B", "Q1A"}, {}, 3, 2, {"Q1A", "Q2B"}},
      {{"Q9Z", "Q1AAAAAAAAAA", "Q5M", "Q1A", "Q7R"}, {"Q5M"}, 3, 4, {"Q1A", "Q1AAAAAAAAAA", "Q7R"}},
      {{"Q3C", "Q2B", "Q1A"}, {"Q1A", "Q2B", "Q3C"}, 3, 0, {}},
      {{"Q3C", "Q2B", "Q1A"}, {}, 0, 3, {}},
  };
  for (const auto& c : cases) {
    callsign_set set;
    for (const std::string& call : c.calls) set.insert(call);
    // Enough callsigns to grow the table, none of them unseen.
    for (int i = 0; i < 3000; ++i) {
      set.insert("QX" + std::to_string(i));
      set.mark_seen("QX" + std::to_string(i), callsign_set::hash("QX" + std::to_string(i)));
    }
    for (const std::string& call : c.seen) set.mark_seen(call, callsign_set::hash(call));
    std::vector<std::string> first;
    EXPECT_EQ(c.count, set.unseen(c.shown, first)) << c.calls.size();
    EXPECT_EQ(c.first, first) << c.calls.size();
  }
}

}  // namespace
}  // namespace tarnquill
