#include "scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan_helpers.h"

namespace tarnquill {
namespace {

using testing::scan;
using testing::scanned;

// Report lines joined, each with its CR LF.
std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

const std::string title = "2009 Test Contest\nPreamble\n";
const std::string block =
    "~~~~\nCall  Score Club\nSingle Op\nQ1AA  1,000 Alpha\nQ2BB      5 Beta\n";

TEST(Scanner, NoClubEntryLeavesTitlePreambleAndEmptyLine) {
  scanned got = scan({title + block}, "Gamma");
  EXPECT_EQ(crlf({"2009 Test Contest", "Preamble", ""}), got.report);
  EXPECT_EQ(0u, got.total);
  EXPECT_EQ(0u, got.count);
}

TEST(Scanner, LinesBeforeTheTitleAreSkipped) {
  scanned got = scan({"junk\n1990 too early\n" + title + block}, "Alpha");
  EXPECT_EQ(crlf({"2009 Test Contest", "Preamble", "~~~~", "Call  Score Club",
                  "Single Op", "Q1AA  1,000 Alpha", "", ""}),
            got.report);
  EXPECT_EQ(1000u, got.total);
  EXPECT_EQ(1u, got.count);
}

TEST(Scanner, LaterInputsGiveOnlyTheirBlocks) {
  scanned got = scan({title + block, "2010 Other\nIts preamble\n" + block}, "Alpha");
  std::string block_report = crlf({"~~~~", "Call  Score Club", "Single Op",
                                   "Q1AA  1,000 Alpha", ""});
  EXPECT_EQ(crlf({"2009 Test Contest", "Preamble"}) + block_report + "\r\n" +
                block_report + "\r\n",
            got.report);
  EXPECT_EQ(2000u, got.total);
}

TEST(Scanner, FirstInputWithoutTitleStillLetsLaterBlocksThrough) {
  scanned got = scan({"no title here\n" + block, block}, "Alpha");
  EXPECT_EQ(crlf({"", "~~~~", "Call  Score Club", "Single Op", "Q1AA  1,000 Alpha", "", ""}),
            got.report);
}

TEST(Scanner, OperatorsLineOnlyAfterInMultiOpEntries) {
  std::string multi =
      "~~~~\nCall  Score Club\nMulti-Op (M/S)\nQ1XX (Q1CC) 2,000 Alpha\n"
      "Q3ZZ  7 Beta\nOperators: list\nQ1XX Q1CC Q1DD\nQ3ZZ Q3AA\n Q1XX lead\n";
  scanned got = scan({title + multi}, "Alpha");
  EXPECT_EQ(crlf({"2009 Test Contest", "Preamble", "~~~~", "Call  Score Club",
                  "Multi-Op (M/S)", "Q1XX (Q1CC) 2,000 Alpha", "", "Operators: list",
                  "", "Q1XX Q1CC Q1DD", ""}),
            got.report);

  // Single-operator club entries only: the section is read silently.
  std::string single = block + "Operators:\nQ1AA Q1AA\n";
  got = scan({title + single}, "Alpha");
  EXPECT_EQ(crlf({"2009 Test Contest", "Preamble", "~~~~", "Call  Score Club",
                  "Single Op", "Q1AA  1,000 Alpha", "", ""}),
            got.report);
}

TEST(Scanner, MarkerAndOperatorsWinOverTheClubName) {
  std::string text = title +
                     "~~ Alpha\nCall  Score Club\nMulti-Op\nQ1XX     10 Alpha\n"
                     "~ Alpha again\nCall  Score Club\nM/M\nQ2XX     20 Alpha\n"
                     "Operators: Alpha\nQ2XX ops\n~ marker in section\nQ1XX ops\n";
  scanned got = scan({text}, "Alpha");
  EXPECT_EQ(crlf({"2009 Test Contest", "Preamble", "~~ Alpha", "Call  Score Club",
                  "Multi-Op", "Q1XX     10 Alpha", "", "~ Alpha again", "Call  Score Club",
                  "M/M", "Q2XX     20 Alpha", "", "Operators: Alpha", "", "Q2XX ops",
                  "Q1XX ops", ""}),
            got.report);
  EXPECT_EQ(30u, got.total);
}

TEST(Scanner, OperatorsLineInThePreambleIsPreamble) {
  scanned got = scan({"2009 T\nOperators: none\n" + block}, "Alpha");
  EXPECT_EQ(crlf({"2009 T", "Operators: none", "~~~~", "Call  Score Club", "Single Op",
                  "Q1AA  1,000 Alpha", "", ""}),
            got.report);
}

TEST(Scanner, InputEndingInsideABlockWritesItThere) {
  scanned got = scan({title + block, "~~~~\nCall  Score Club\nM/2\nQ9XX      3 Alpha\n"},
                     "Alpha");
  EXPECT_EQ(crlf({"2009 Test Contest", "Preamble", "~~~~", "Call  Score Club",
                  "Single Op", "Q1AA  1,000 Alpha", "", "", "~~~~", "Call  Score Club",
                  "M/2", "Q9XX      3 Alpha", "", ""}),
            got.report);
  EXPECT_EQ(1003u, got.total);
}

TEST(Scanner, BlockCutOffBeforeItsCategoryIsAbandoned) {
  scanned got = scan({title + "~~~~\nCall  Score Club\n", "x Alpha\n" + block}, "Alpha");
  EXPECT_EQ(crlf({"2009 Test Contest", "Preamble", "", "~~~~", "Call  Score Club",
                  "Single Op", "Q1AA  1,000 Alpha", "", ""}),
            got.report);
}

TEST(Scanner, DuplicateCallsignsPerInput) {
  std::string multi =
      "~~~~\nCall  Score Club\nM/S\nQ1XX      1 Alpha\nQ1XX      2 Alpha\n"
      "~~~~\nCall  Score Club\nM/2\nQ1XX      3 Alpha\n";
  scanned got = scan({title + multi}, "Alpha");
  const std::string no_operators =
      "input: No \"Operators:\" section: no operator line of the club's multi-operator "
      "stations is reported\n";
  EXPECT_EQ("Duplicat call: Q1XX\nDuplicat call: Q1XX\n" + no_operators, got.err);
  EXPECT_EQ(6u, got.total);
  EXPECT_EQ(3u, got.count);
  // The callsigns are forgotten between inputs.
  std::string once = "~~~~\nCall  Score Club\nM/S\nQ1XX      1 Alpha\nOperators:\nQ1XX Q1XX\n";
  got = scan({title + once, once}, "Alpha");
  EXPECT_EQ("", got.err);
}

TEST(Scanner, EmptyClubNameMatchesEveryEntryLine) {
  scanned got = scan({title + block}, "");
  EXPECT_EQ(2u, got.count);
  EXPECT_EQ(1005u, got.total);
}

TEST(Scanner, TheClubNameIsMatchedOnlyInALineText) {
  // After a CR, past a NUL, or across a 255-byte piece boundary, the name
  // is not in any line.
  std::string text = title + "~~~~\nCall  Score Club\nSingle\nQ1 1 x\rAlpha\n" +
                     std::string("Q2 2 x\0Alpha\n", 13) + "Q3 3 " +
                     std::string(247, 'x') + "Alpha\n";
  scanned got = scan({text}, "Alpha");
  EXPECT_EQ(0u, got.count);
}

}  // namespace
}  // namespace tarnquill
