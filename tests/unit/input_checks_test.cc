// The signs of a likely miscount, each on the smallest text that shows it,
// beside the well-formed text that must stay quiet.
#include "input_checks.h"
#include "text_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnquill {
namespace {

// Each case is a file's first bytes with the doubt expected; a byte order mark or NULs between the
// characters name UTF-16 or UTF-32, a NUL after readable lines gives nul_bytes, and lines ended by
// CR alone give cr_only.
TEST(InputChecks, Encodings) {
  using std::string_literals::operator""s;
  struct {
    // The s literals keep their embedded NULs; converted from a plain char pointer, each head
    // would end at its first NUL.
    std::string head;
    encoding_doubt doubt;
    // The 1-based line holding the first NUL, and 0 for every other doubt.
    std::size_t line;
  } cases[] = {
      {"2009 Contest\r\n~~~~\r\n", encoding_doubt::none, 0},
      {"", encoding_doubt::none, 0},
      {"\xFF\xFE" "2\0" "0\0"s, encoding_doubt::utf16, 0},
      {"\xFE\xFF\0" "2\0" "0"s, encoding_doubt::utf16, 0},
      {"2\0" "0\0" "0\0" "9\0"s, encoding_doubt::utf16, 0},
      {"\xFF\xFE\0\0" "2\0\0\0"s, encoding_doubt::utf32, 0},
      {"2\0\0\0" "0\0\0\0" "0\0\0\0"s, encoding_doubt::utf32, 0},
      {"2009 Contest\nPreamble\nQ1AA  12\0junk\n"s, encoding_doubt::nul_bytes, 3},
      // An empty first line is a line: the NUL is on the third.
      {"\n2009 Contest\nQ1AA  12\0junk\n"s, encoding_doubt::nul_bytes, 3},
      {"2009 Contest\r~~~~\rCall Score\r", encoding_doubt::cr_only, 0},
  };
  // A failure shows the head too, so the case can be told apart.
  for (const auto& c : cases) {
    encoding_finding got = check_encoding(c.head);
    EXPECT_EQ(c.doubt, got.doubt) << c.head;
    EXPECT_EQ(c.line, got.line) << c.head;
  }
}

// The rule is the column the score is read at, not where the word sits: "1,234,567" at 8 to 16
// ends on it, while "150" in the right_of_column case starts at 17, beyond it; "707" also starts
// at 17 but stays quiet, the callsign in parentheses having pushed it right.
TEST(InputChecks, ScoresTheColumnRuleProbablyMisread) {
  // "Call        Score  QSOs  Club": the score column is 16.
  struct {
    const char* entry;
    // Found at its first occurrence in the entry.
    const char* word;
    score_doubt doubt;
  } cases[] = {
      {"Q1AA    1,234,567  1500  Alpha Club", "1,234,567", score_doubt::none},
      {"Q1AA        12.345  150  Alpha Club", "12.345", score_doubt::none},
      {"Q1AA (Q1BB)      707  7478  Alpha Club", "707", score_doubt::none},  // pushed right
      {"Q1AA    1234     150     Alpha Club", "150", score_doubt::right_of_column},
      {"Q1AA     12a4  150  Alpha Club", "12a4", score_doubt::not_a_number},
      // Tabs at the word's ends (columns lined up with tabs): counted as
      // read, nothing to say; a tab inside splits what a reader sees.
      {"Q1AA     \t1234  150  Alpha Club", "\t1234", score_doubt::none},
      {"Q1AA  3,412,880\t 150  Alpha Club", "3,412,880\t", score_doubt::none},
      {"Q1AA  3,412\t880  150  Alpha Club", "3,412\t880", score_doubt::not_a_number},
      {"Q1AA     \t\t  150  Alpha Club", "\t\t", score_doubt::not_a_number},
      {"Q1AA  3,412,880\xC2\xA0 150  Alpha Club", "3,412,880\xC2\xA0", score_doubt::none},
      {"Q1AA   1\xC2\xA0" "234  150  Alpha Club", "1\xC2\xA0" "234", score_doubt::not_a_number},
      {"Q1AA      n/a  150  Alpha Club", "n/a", score_doubt::not_a_number},
      {"Q1AA  2 100 000  150  Alpha Club", "000", score_doubt::digit_groups},
      {"Q1AA       xy 000  150  Alpha Club", "000", score_doubt::none},
  };
  for (const auto& c : cases) {
    std::string_view entry = c.entry;
    // The word stays a view into the entry itself, so its place on the line goes along with its
    // text.
    std::string_view word = entry.substr(entry.find(c.word), std::string_view(c.word).size());
    // Starts true and goes by reference to gather_digits; what that leaves in it is what
    // check_score then weighs.
    bool plain = true;
    gather_digits(word, plain);
    EXPECT_EQ(c.doubt, check_score(entry, 16, word, plain)) << c.entry;
  }
}

TEST(InputChecks, NonBreakingSpacesBetweenColumns) {
  // C2 A0 is the UTF-8 non-breaking space; used as padding beside or between spaces, it marks
  // columns lined up with it.
  EXPECT_TRUE(has_nbsp_columns("Q1RX\xC2\xA0 \xC2\xA0 3,412,880"));
  EXPECT_TRUE(has_nbsp_columns("Q1RX \xC2\xA0" "3,412,880"));
  EXPECT_FALSE(has_nbsp_columns("Caf\xC3\xA9 Club  3,412,880"));      // UTF-8 text, no padding
  EXPECT_FALSE(has_nbsp_columns("Q1RX  1\xC2\xA0" "234  Alpha Club"));  // one inside a number
  // Each C2 A0 pair becomes one space: four pairs and spaces give the four spaces expected.
  EXPECT_EQ("Q1RX    3,412,880", without_nbsp("Q1RX\xC2\xA0 \xC2\xA0 3,412,880"));
  // A lead byte with nothing after it is left as it is.
  EXPECT_EQ("\xC2", without_nbsp("\xC2"));
}

TEST(InputChecks, SpreadsheetExports) {
  // Quoted title, empty rows and a comma per empty cell, as a spreadsheet saves them.
  const std::string csv =
      "\"2026 Test - Claimed Scores\",,,,\r\n,,,,\r\n~~~~,,,,\r\nCall,Score,QSOs,Mults,Club\r\n"
      "Q1AA,1234567,1500,300,Alpha Club\r\nQ2BB,765432,1000,250,Beta Club\r\n";
  // Saved as "Text (Tab delimited)": a tab per empty cell too.
  const std::string tsv =
      "2026 Test - Claimed Scores\t\t\t\t\r\n\t\t\t\t\r\n~~~~\t\t\t\t\r\nCall\tScore\tQSOs\tMults\tClub\r\n"
      "Q1AA\t1234567\t1500\t300\tAlpha Club\r\nQ2BB\t765432\t1000\t250\tBeta Club\r\n";
  // Columns lined up with spaces, with commas only inside numbers: neither kind of export.
  const std::string summary =
      "2026 Test - Claimed Scores\r\nSorted by category, then by score.\r\n~~~~\r\n"
      "Call          Score   QSOs  Club\r\nSingle Op\r\nQ1AA      1,234,567   1500  Alpha Club\r\n"
      "Q2BB        765,432   1000  Beta Club\r\n";
  // The same columns with their runs of spaces turned into tabs where
  // they reach a tab stop.
  const std::string unexpanded =
      "2026 Test - Claimed Scores\r\nSorted by category, then by score.\r\n~~~~\r\n"
      "Call\t      Score   QSOs  Club\r\nSingle Op\r\nQ1AA\t  1,234,567   1500  Alpha Club\r\n"
      "Q2BB\t    765,432\t  1000\t  Beta Club\r\nQ3CC\t    765,432\t  1000\t  Beta Club\r\n";
  std::string prose = "2026 Test - Claimed Scores\r\n";
  // Twenty lines full of commas inside figures, enough to judge by, yet not a table.
  for (int i = 0; i < 20; ++i) prose += "Note: 1,234 logs, 2,345,678 QSOs, scores as claimed.\r\n";
  const struct {
    // Views into the strings above, which outlive the cases.
    std::string_view name, head;
    bool comma, tab;
  } cases[] = {
      {"comma-separated", csv, true, false},
      {"tab-separated", tsv, false, true},
      {"a summary", summary, false, false},
      {"a summary lined up with tabs", unexpanded, false, false},
      {"a preamble with figures", prose, false, false},
      {"too few lines to tell", std::string_view(csv).substr(0, 40), false, false},
      {"too few lines to tell, tabs", std::string_view(tsv).substr(0, 40), false, false},
      {"nothing", "", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(looks_comma_separated(c.head), c.comma) << c.name;
    EXPECT_EQ(looks_tab_separated(c.head), c.tab) << c.name;
  }
}

TEST(InputChecks, NumberLeftOfTheScoreTaken) {
  struct {
    const char* entry;
    const char* word;  // the word taken, found in the entry from the right
    // What number_left_of gives when only digit-grouped numbers count (true) and when any number
    // does (false).
    std::optional<std::string_view> grouped, any;
  } cases[] = {
      {"Q1NEW    250,000    400    120  Club", "400", "250,000", "250,000"},
      {"Q1NEW  1.250.000  17 400  Club", "400", "1.250.000", "17"},
      {"Q1NEW    250000    400    120  Club", "400", std::nullopt, "250000"},
      {"Q1AB          412    90  Club", "412", std::nullopt, std::nullopt},
      {"1,000      400  Club", "400", std::nullopt, std::nullopt},  // the first word is the callsign
      {"Q1AA  ,5,  400  Club", "400", std::nullopt, std::nullopt},
      {"Q1NF (Q1RX)  400  Club", "400", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    std::string_view entry = c.entry;
    std::string_view word = entry.substr(entry.rfind(c.word), std::string_view(c.word).size());
    EXPECT_EQ(c.grouped, number_left_of(entry, word, true)) << c.entry;
    EXPECT_EQ(c.any, number_left_of(entry, word, false)) << c.entry;
  }
}

TEST(InputChecks, DigitGroups) {
  // A separator, comma or dot, followed by exactly three digits makes a group: "12,34" has none.
  for (const char* yes : {"1,234", "250.000", "1,234,567", "12,345"}) EXPECT_TRUE(has_digit_groups(yes)) << yes;
  for (const char* no : {"1234", "400", "1234567", "12,34", ""}) EXPECT_FALSE(has_digit_groups(no)) << no;
}

TEST(InputChecks, CategoriesThatReadAsMultiOperator) {
  // Case does not matter, and a space may stand for the hyphen.
  for (const char* yes : {"Multi-Single", "MULTI-OP", "Multi-Two", "multi op low", "m/s low power"})
    EXPECT_TRUE(looks_multi_operator(yes)) << yes;
  // Anything added after, a parenthesised abbreviation or "Distributed", makes these false.
  for (const char* no : {"Multi-Single (M/S)", "Multi-Op Distributed", "Single Op", "M/2", ""})
    EXPECT_FALSE(looks_multi_operator(no)) << no;
}

TEST(InputChecks, ReportTotalLines) {
  EXPECT_TRUE(is_total_line("Total Alpha Club club score is 3,234,567"));
  // The club name may be empty, leaving two spaces.
  EXPECT_TRUE(is_total_line("Total  club score is 0"));
  EXPECT_FALSE(is_total_line("Total Alpha Club club score is "));
  // The number must end the line and the line must start with "Total".
  EXPECT_FALSE(is_total_line("Total Alpha Club club score is 12 points"));
  EXPECT_FALSE(is_total_line("Q1AA  Total Alpha Club club score is 12"));
}

}  // namespace
}  // namespace tarnquill
