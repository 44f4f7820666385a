// The summary scanner's state machine, one row a summary (or a run of
// them): what the report holds, and where a row says so, the total, the
// number of entries and the warnings. testing::scan() (scan_helpers.h)
// builds the scanner and the report for each row.
#include "scanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scan_helpers.h"

namespace tarnquill {
namespace {

// Report lines joined, each with its CR LF.
std::string crlf(const std::vector<std::string>& lines) {
  // Every line, the last one too, gets its CR LF, so an empty string in the list stands for a
  // blank report line, and an empty list gives an empty string.
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// One row of a table test: each string in inputs is a separate input handed to testing::scan in
// order, and club is the name searched for in entry lines.
struct scan_case {
  const char* what;
  std::vector<std::string> inputs;
  std::string club;
  // What is checked; a row leaves out what it is not about.
  std::optional<std::string> report = std::nullopt;
  // An engaged 0 is checked like any other value; only nullopt leaves the field unchecked.
  std::optional<std::uint64_t> total = std::nullopt;
  std::optional<std::uint64_t> count = std::nullopt;
  std::optional<std::string> err = std::nullopt;
};

// Each row runs with scan()'s defaults (the skipping mode, 1 MiB blocks and club_match::anywhere),
// so these tables do not reach the line_by_line or read_ahead paths; EXPECT rather than ASSERT
// lets every row be checked, each failure tagged with the row's what.
void expect_rows(const std::vector<scan_case>& rows) {
  for (const scan_case& row : rows) {
    testing::scanned got = testing::scan(row.inputs, row.club);
    if (row.report) {
      EXPECT_EQ(*row.report, got.report) << row.what;
    }
    if (row.total) {
      EXPECT_EQ(*row.total, got.total) << row.what;
    }
    if (row.count) {
      EXPECT_EQ(*row.count, got.count) << row.what;
    }
    if (row.err) {
      EXPECT_EQ(*row.err, got.err) << row.what;
    }
  }
}

// The first line starts with 2009, so it is taken as the title; the next line is preamble up to
// the first marker line.
const std::string title = "2009 Test Contest\nPreamble\n";
// One Single Op block in which only Q1AA names Alpha, so for club Alpha each copy adds 1,000 to
// the total and one to the count, while Q2BB's line stays out of the report.
const std::string block =
    "~~~~\nCall  Score Club\nSingle Op\nQ1AA  1,000 Alpha\nQ2BB      5 Beta\n";
// The club's part of `block`, as the report writes it.
const std::string block_report =
    crlf({"~~~~", "Call  Score Club", "Single Op", "Q1AA  1,000 Alpha", ""});

TEST(Scanner, SummaryLayout) {
  // Q1XX is Alpha's multi-operator entry, so its line in the section is reported; Q3ZZ is Beta's,
  // and " Q1XX lead" starts with a space, which keeps it out, its key being " Q1XX".
  const std::string multi =
      "~~~~\nCall  Score Club\nMulti-Op (M/S)\nQ1XX (Q1CC) 2,000 Alpha\n"
      "Q3ZZ  7 Beta\nOperators: list\nQ1XX Q1CC Q1DD\nQ3ZZ Q3AA\n Q1XX lead\n";
  // The club name stands in both marker lines and in the "Operators:" line, which still act as
  // markers and as the section start; "~ marker in section" comes after "Operators:" and is left
  // out, while both stations' operator lines are reported and the total is 10 + 20 = 30.
  const std::string club_everywhere =
      "~~ Alpha\nCall  Score Club\nMulti-Op\nQ1XX     10 Alpha\n"
      "~ Alpha again\nCall  Score Club\nM/M\nQ2XX     20 Alpha\n"
      "Operators: Alpha\nQ2XX ops\n~ marker in section\nQ1XX ops\n";
  // In the third row each input's block adds 1,000, giving 2,000, while the second input's title
  // and preamble do not reach the report.
  expect_rows({
      {.what = "no club entry: title, preamble and the input's empty line",
       .inputs = {title + block},
       .club = "Gamma",
       .report = crlf({"2009 Test Contest", "Preamble", ""}),
       .total = 0,
       .count = 0},
      {.what = "lines before the title (the first line starting with a year) are skipped",
       .inputs = {"junk\n1990 too early\n" + title + block},
       .club = "Alpha",
       .report = crlf({"2009 Test Contest", "Preamble"}) + block_report + "\r\n",
       .total = 1000,
       .count = 1},
      {.what = "later inputs give only their blocks",
       .inputs = {title + block, "2010 Other\nIts preamble\n" + block},
       .club = "Alpha",
       .report = crlf({"2009 Test Contest", "Preamble"}) + block_report + "\r\n" +
                 block_report + "\r\n",
       .total = 2000},
      {.what = "a first input without a title still lets later blocks through",
       .inputs = {"no title here\n" + block, block},
       .club = "Alpha",
       .report = "\r\n" + block_report + "\r\n"},
      {.what = "operators section after multi-operator club entries",
       .inputs = {title + multi},
       .club = "Alpha",
       .report = crlf({"2009 Test Contest", "Preamble", "~~~~", "Call  Score Club",
                       "Multi-Op (M/S)", "Q1XX (Q1CC) 2,000 Alpha", "", "Operators: list",
                       "", "Q1XX Q1CC Q1DD", ""})},
      {.what = "single-operator club entries only: the section is read silently",
       .inputs = {title + block + "Operators:\nQ1AA Q1AA\n"},
       .club = "Alpha",
       .report = crlf({"2009 Test Contest", "Preamble"}) + block_report + "\r\n"},
      {.what = "marker and \"Operators:\" lines win over the club name in them",
       .inputs = {title + club_everywhere},
       .club = "Alpha",
       .report = crlf({"2009 Test Contest", "Preamble", "~~ Alpha", "Call  Score Club",
                       "Multi-Op", "Q1XX     10 Alpha", "", "~ Alpha again",
                       "Call  Score Club", "M/M", "Q2XX     20 Alpha", "", "Operators: Alpha",
                       "", "Q2XX ops", "Q1XX ops", ""}),
       .total = 30},
      {.what = "an \"Operators:\" line in the preamble is preamble",
       .inputs = {"2009 T\nOperators: none\n" + block},
       .club = "Alpha",
       .report = crlf({"2009 T", "Operators: none"}) + block_report + "\r\n"},
      {.what = "an input ending inside a block writes it there",
       .inputs = {title + block, "~~~~\nCall  Score Club\nM/2\nQ9XX      3 Alpha\n"},
       .club = "Alpha",
       .report = crlf({"2009 Test Contest", "Preamble"}) + block_report + "\r\n" +
                 crlf({"~~~~", "Call  Score Club", "M/2", "Q9XX      3 Alpha", "", ""}),
       .total = 1003},
      {.what = "a block cut off before its category is abandoned",
       .inputs = {title + "~~~~\nCall  Score Club\n", "x Alpha\n" + block},
       .club = "Alpha",
       .report = crlf({"2009 Test Contest", "Preamble", ""}) + block_report + "\r\n"},
  });
}

TEST(Scanner, ClubEntries) {
  // The warning expected at the end of an input that had the club's multi-operator entries but no
  // "Operators:" section.
  const std::string no_operators =
      "input: No \"Operators:\" section: no operator line of the club's multi-operator "
      "stations is reported\n";
  const std::string twice =
      "~~~~\nCall  Score Club\nM/S\nQ1XX      1 Alpha\nQ1XX      2 Alpha\n"
      "~~~~\nCall  Score Club\nM/2\nQ1XX      3 Alpha\n";
  // One multi-operator entry with its operators line, so it raises no warning; given as two
  // inputs, the second copy of Q1XX is not taken as a duplicate.
  const std::string once = "~~~~\nCall  Score Club\nM/S\nQ1XX      1 Alpha\nOperators:\nQ1XX Q1XX\n";
  // In the empty-name row both Q1AA and Q2BB match, so the total is 1,000 + 5 = 1,005 and the
  // count 2.
  expect_rows({
      {.what = "a multi-operator callsign twice in an input: reported, and still counted",
       .inputs = {title + twice},
       .club = "Alpha",
       .total = 6,
       .count = 3,
       .err = "Duplicat call: Q1XX\nDuplicat call: Q1XX\n"
              "input:7: Station \"Q1XX\" listed twice, here and on line 6: its score was counted twice\n"
              "input:11: Station \"Q1XX\" listed 3 times, first on line 6: its score was counted 3 times\n" +
              no_operators},
      {.what = "the callsigns are forgotten between inputs",
       .inputs = {title + once, once},
       .club = "Alpha",
       .err = ""},
      {.what = "a single-operator station in two categories: named with both lines, counted twice",
       .inputs = {title + "~~~~\nCall  Score Club\nSingle Op\nQ1AA     10 Alpha\nQ1AB     20 Alpha\n"
                          "~~~~\nCall  Score Club\nRookie\nQ1AA     10 Alpha\n"},
       .club = "Alpha",
       .total = 40,
       .count = 3,
       .err = "input:11: Station \"Q1AA\" listed twice, here and on line 6: its score was counted twice\n"},
      {.what = "an entry with a space first is the same station as the usual one",
       .inputs = {title + "~~~~\nCall Score Club\nSingle Op\nQ1AA     1 A\n Q1AA    2 A\nQ1AA     4 A\n"},
       .club = "A",
       .total = 7,
       .count = 3,
       .err = "input:7: Station \"Q1AA\" listed twice, here and on line 6: its score was counted twice\n"
              "input:8: Station \"Q1AA\" listed 3 times, first on line 6: its score was counted 3 times\n"},
      {.what = "long callsigns too; a station again in the next input is not named",
       .inputs = {title + "~~~~\nCall  Score Club\nSingle Op\nVP2V/Q1AA 1 Alpha\nVP2V/Q1AB 2 Alpha\n"
                          "VP2V/Q1AA 3 Alpha\n",
                  "~~~~\nCall  Score Club\nSingle Op\nVP2V/Q1AA 4 Alpha\n"},
       .club = "Alpha",
       .total = 10,
       .count = 4,
       .err = "input:8: Station \"VP2V/Q1AA\" listed twice, here and on line 6: its score was counted twice\n"},
      {.what = "an empty club name matches every entry line",
       .inputs = {title + block},
       .club = "",
       .total = 1005,
       .count = 2},
      // After a CR, past a NUL, or across a 255-byte piece boundary, the
      // name is not in any line.
      {.what = "the club name is matched only in a line's text",
       .inputs = {title + "~~~~\nCall  Score Club\nSingle\nQ1 1 x\rAlpha\n" +
                  std::string("Q2 2 x\0Alpha\n", 13) + "Q3 3 " + std::string(247, 'x') +
                  "Alpha\n"},
       .club = "Alpha",
       .count = 0},
  });
}

}  // namespace
}  // namespace tarnquill
