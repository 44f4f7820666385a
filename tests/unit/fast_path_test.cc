// The block-searching scan must report exactly what reading every line one
// by one reports, whatever the line lengths, line ends and block boundaries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "event_search.h"
#include "text_rules.h"
#include "text_search.h"
#include "scan_helpers.h"

namespace tarnquill {
namespace {

using testing::scan;
using testing::scan_mode;

// Puts back the version in use when a test ends, however it ends (a failed
// ASSERT returns early): the rest of the suite runs on the version chosen.
class version_kept {
 public:
  version_kept() : before_(event_search_in_use()) {}
  ~version_kept() { use_event_search(before_.c_str()); }
  version_kept(const version_kept&) = delete;
  version_kept& operator=(const version_kept&) = delete;
  const std::string& before() const { return before_; }

 private:
  std::string before_;
};

// Every version of the block search this processor can run, each in turn.
std::vector<std::string> search_versions() {
  const char* names[8];
  std::size_t count = event_search_versions(names, 8);
  return std::vector<std::string>(names, names + count);
}

void expect_same(const std::vector<std::string>& inputs, const std::string& club,
                 const std::string& what, club_match how = club_match::anywhere) {
  const version_kept kept;
  testing::scanned slow = scan(inputs, club, scan_mode::line_by_line, 1 << 20, how);
  for (const std::string& version : search_versions()) {
    ASSERT_TRUE(use_event_search(version.c_str())) << version;
    ASSERT_EQ(version, event_search_in_use());
    for (scan_mode mode : {scan_mode::skipping, scan_mode::read_ahead}) {
      for (std::size_t block : {510u, 700u, 4096u, 1u << 20}) {
        testing::scanned fast = scan(inputs, club, mode, block, how);
        EXPECT_EQ(slow, fast) << what << ", " << version << " search, block " << block
                              << (mode == scan_mode::read_ahead ? ", read ahead" : "");
      }
    }
  }
}

TEST(FastPath, EverySearchVersionIsTested) {
  std::vector<std::string> versions = search_versions();
  ASSERT_FALSE(versions.empty());
  EXPECT_EQ("scalar", versions.back());
  // The default is the widest, unless TARNQUILL_SEARCH chose another.
  const version_kept kept;
  const char* chosen = std::getenv("TARNQUILL_SEARCH");
  EXPECT_EQ(chosen != nullptr && *chosen != '\0' ? chosen : versions.front(), kept.before());
  // Choosing a version really switches the search to it.
  for (auto it = versions.rbegin(); it != versions.rend(); ++it) {
    EXPECT_TRUE(use_event_search(it->c_str()));
    EXPECT_EQ(*it, event_search_in_use());
  }
  EXPECT_FALSE(use_event_search("no such version"));
  EXPECT_EQ(versions.front(), event_search_in_use());
}

// The searches within a line follow the version: "scalar" runs none of
// their vector paths, any other runs them where the build has them; each
// finds what a plain loop finds, at every length and place.
TEST(FastPath, LineSearchesFollowTheVersion) {
  const version_kept kept;
  auto plain_find = [](const std::string& s, std::size_t from, auto is_wanted) -> std::size_t {
    for (std::size_t i = from; i < s.size(); ++i)
      if (is_wanted(s[i])) return i;
    return s.size();
  };
  for (const std::string& version : search_versions()) {
    ASSERT_TRUE(use_event_search(version.c_str()));
    std::string lines = line_search_in_use();
    EXPECT_EQ(version == "scalar", lines == "scalar") << version << " search, lines " << lines;
    for (std::size_t size = 0; size <= 70; ++size) {
      for (std::size_t at = 0; at <= size; ++at) {
        for (char c : {'\n', '\r', '\0', ' '}) {
          std::string s(size, 'x');
          if (at < size) s[at] = c;
          if (at + 20 < size) s[at + 20] = c;  // a second one, after the first
          const char* b = s.data();
          const char* e = b + s.size();
          std::size_t first = plain_find(s, 0, [&](char x) { return x == c; });
          const char* byte = find_byte(b, e, c);
          ASSERT_EQ(first, byte == nullptr ? s.size() : static_cast<std::size_t>(byte - b)) << version;
          std::size_t text_end = plain_find(s, 0, [](char x) { return x == '\r' || x == '\n' || x == '\0'; });
          ASSERT_EQ(text_end, static_cast<std::size_t>(find_text_end(b, e) - b)) << version;
          std::size_t last = s.rfind('\n');
          const char* last_lf = find_last_lf(b, e);
          ASSERT_EQ(last, last_lf == nullptr ? std::string::npos : static_cast<std::size_t>(last_lf - b))
              << version;
          // A key's leading spaces are its own.
          std::size_t key_end = plain_find(s, plain_find(s, 0, [](char x) { return x != ' '; }),
                                           [](char x) { return x == ' ' || x == '\r' || x == '\n' || x == '\0'; });
          ASSERT_EQ(key_end, operators_key(s).size()) << version << " \"" << s << '"';
        }
      }
    }
  }
}

const std::string head = "2009 Contest\nPreamble\n~~~~\nCall        Score  Club\nM/S\n";

TEST(FastPath, LongLinesKeepTheirPieces) {
  for (std::size_t length : {253u, 254u, 255u, 256u, 300u, 509u, 510u, 511u, 600u}) {
    for (const char* end : {"\n", "\r\n", ""}) {
      for (const char* lead : {"", "~", "Q1AA        17  "}) {
        // The club name, "Operators:" and a "~" (a marker line if it starts
        // a piece) at each side of a piece boundary.
        for (std::size_t at : {std::size_t{0}, length - 12, length - 5, std::size_t{255},
                               std::size_t{250}, std::size_t{510}}) {
          std::string filler(length, 'x');
          std::string name = at >= 255 && at % 255 == 0 ? "~~~~"
                             : at % 2 == 0            ? "Alpha Club"
                                                      : "Operators:";
          filler.replace(std::min(at, length), std::string::npos, name);
          filler = lead + filler;
          std::string text = head + "Q1XX        10  Alpha Club\n" + filler + end +
                             "Q2XX        20  Alpha Club\n~~~~\nCall Score\nSingle\n" +
                             filler + end + "Q1XX Q1AA\n" + filler;
          expect_same({text, text}, "Alpha Club",
                      "length " + std::to_string(length) + " at " + std::to_string(at));
        }
      }
    }
  }
}

TEST(FastPath, CarriageReturnsNulsAndMissingLineEnds) {
  std::vector<std::string> texts = {
      head + "Q1 1 x\rAlpha Club\nQ2        22  Alpha Club\n",
      head + std::string("Q1 1 x\0Alpha Club\n", 18) + "Q3        33  Alpha Club",
      head + "Q1        44 Alpha Club\r\r\r\n\r\n\n~\r\nCall Score\r\nM/2\r\nQ1 Alpha Club",
      head + "\r~~~ Alpha Club\n~ Operators:\nCall Score\nM/M\nOperators: Alpha Club\n",
      head + "Q1        55 Alpha Club\nOperators:\nQ1 ops\n~~\n Q1 no\nQ1",
      "~~~~\nCall Score\nSingle\nAlpha Club\n2009 late title\n~\nx\ny\nAlpha Club\n",
      "",
      "\n\n\n",
  };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    expect_same({texts[i]}, "Alpha Club", "text " + std::to_string(i));
    expect_same({texts[i], texts[i]}, "Alpha Club", "twice, text " + std::to_string(i));
    expect_same({texts[i]}, "", "empty club, text " + std::to_string(i));
  }
}

// With -w the club's entries are those whose club field is the name: the
// block search still stops at every line holding the name's bytes, and the
// scanner decides, the same on every path.
TEST(FastPath, WholeFieldMatchesTheSameOnEveryPath) {
  std::string text = head;
  for (int i = 0; i < 40; ++i) {
    text += "Q" + std::to_string(i) + "AA       " + std::to_string(i + 1) + "  Alpha Club" +
            (i % 3 == 0 ? " North" : i % 3 == 1 ? "" : "house") + "\n";
    if (i % 7 == 0) text += "~~~~\nCall        Score  Club\nM/S\n";
  }
  text += "Q50AA   9  Alpha Club\tSouth\nQ51AA   8\tAlpha Club\nOperators:\nQ0AA ops\nQ1AA ops\n";
  expect_same({text}, "Alpha Club", "whole field", club_match::whole_field);
  expect_same({text, text}, "Alpha Club", "whole field, twice", club_match::whole_field);
  // And it counts fewer entries than the name anywhere.
  EXPECT_LT(scan({text}, "Alpha Club", scan_mode::skipping, 1 << 20, club_match::whole_field).count,
            scan({text}, "Alpha Club").count);
}

TEST(FastPath, OperatorsSectionInBatches) {
  // The operators section is skipped a batch of lines at a time: the lines
  // that matter (a club operator line, the first marker line) come first,
  // last and in between within a batch and across batches, and a long line
  // or a CR ends the skip mid-batch.
  const std::string entries = head + "Q1XX (Q1AA)   10  Alpha Club\nQ2XX   20  Alpha Club\n"
                                     "~~~~\nCall  Score\nSingle\nQ3XX    30  Alpha Club\n";
  const std::vector<std::string> matters = {"Q1XX Q1AA Q1BB", "Q2XX ops", "~~~~", "Q1XX\rops",
                                            std::string(300, 'q'), "Q3XX not multi"};
  for (std::size_t quiet : {0u, 1u, 14u, 15u, 16u, 17u, 31u, 33u}) {
    for (std::size_t m = 0; m < matters.size(); ++m) {
      std::string section = "Operators:\n";
      for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < quiet; ++i) section += "Q" + std::to_string(i) + "ZZ Q9ZZ\n";
        section += matters[(m + static_cast<std::size_t>(round)) % matters.size()] + "\n";
      }
      expect_same({entries + section, entries + section}, "Alpha Club",
                  std::to_string(quiet) + " quiet lines, " + matters[m].substr(0, 10));
    }
  }
}

TEST(FastPath, LongOperatorsSectionIndexedAhead) {
  // An operators section many blocks long: the thread reading ahead indexes
  // most of its blocks with the club's callsign filter, and the scanner
  // reads only the lines marked. The lines that matter fall at every place
  // in a block, and lines cut by a block's end are both kinds.
  const std::string entries = head + "Q1XX (Q1AA)   10  Alpha Club\nQ2XX   20  Alpha Club\n";
  const std::vector<std::string> matters = {"Q1XX Q1AA Q1BB", "Q2XX ops", "~~~~ joined",
                                            "Q1XX\rops", "Q2XX" + std::string(300, 'q'), "~"};
  std::string section = "Operators:\n";
  std::mt19937 random(1911);
  for (int i = 0; i < 6000; ++i) {
    if (random() % 40 == 0) section += matters[random() % matters.size()] + "\n";
    section += "Q" + std::to_string(random() % 1000) + "ZZ Q9ZZ\n";
    if (random() % 500 == 0) section += std::string(280, 'z') + "\n";
  }
  section += "Q2XX at the end";
  expect_same({entries + section, entries + section}, "Alpha Club", "long section");
}

TEST(FastPath, RandomSummaries) {
  // Summaries stitched from the format's pieces, with lines of every length.
  const std::vector<std::string> pieces = {
      "~~~~~~~~~~", "~", "Call        Score  Club", "Call Points", "Multi-Op (M/S)",
      "Single Op", "M/2", "Q1XX (Q1AA)   1,234,567  Alpha Club", "Q2YY        17  Beta Club",
      "Q1XX        99  Alpha Club", "Operators:", "Q1XX Q1AA Q1BB", "Q2YY ops", "2009 Title",
      "", " ", "Alpha", " Club", "Alpha Club", "Operators: Alpha Club", "(",
  };
  std::mt19937 random(3830);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> inputs(1 + random() % 3);
    for (std::string& text : inputs) {
      int lines = static_cast<int>(random() % 60);
      for (int i = 0; i < lines; ++i) {
        std::string line = pieces[random() % pieces.size()];
        if (random() % 8 == 0) line = std::string(200 + random() % 400, 'z') + line;
        if (random() % 16 == 0) line = std::string(255 * (1 + random() % 2), 'w') + line;
        if (random() % 8 == 0) line += std::string(random() % 300, 'y');
        if (random() % 16 == 0) line.insert(random() % (line.size() + 1), 1, '\r');
        if (random() % 32 == 0) line.insert(random() % (line.size() + 1), 1, '\0');
        text += line;
        if (i + 1 < lines || random() % 2 == 0) text += random() % 2 == 0 ? "\n" : "\r\n";
      }
    }
    expect_same(inputs, round % 10 == 0 ? "Club" : "Alpha Club", "round " + std::to_string(round));
  }
}

}  // namespace
}  // namespace tarnquill
