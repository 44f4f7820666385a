// Whole runs in memory: the command line, the streams and the exit status.
#include "run.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "memory_env.h"

namespace tarnquill {
namespace {

const std::string worked_example =
    "Results compiled from posted reports\r\n"
    "2009 Sample Contest, CW\r\n"
    "Claimed scores\r\n"
    "\r\n"
    "~~~~~~~~~~~~~~~~~~~~\r\n"
    "Call        Score  QSOs  Club\r\n"
    "Single Op High Power\r\n"
    "Q1AA    1,234,567  1500  Alpha Club\r\n"
    "Q2BB      765,432  1000  Beta Club\r\n"
    "~~~~~~~~~~~~~~~~~~~~\r\n"
    "Call        Score  QSOs  Club\r\n"
    "Multi-Op Two Transmitter (M/2)\r\n"
    "Q1XX (Q1CC)  2,000,000  3000  Alpha Club\r\n"
    "Operators:\r\n"
    "Q1XX   Q1CC Q1DD\r\n"
    "Q2YY   Q2EE\r\n";

const std::string worked_report =
    "2009 Sample Contest, CW\r\n"
    "Claimed scores\r\n"
    "\r\n"
    "~~~~~~~~~~~~~~~~~~~~\r\n"
    "Call        Score  QSOs  Club\r\n"
    "Single Op High Power\r\n"
    "Q1AA    1,234,567  1500  Alpha Club\r\n"
    "\r\n"
    "~~~~~~~~~~~~~~~~~~~~\r\n"
    "Call        Score  QSOs  Club\r\n"
    "Multi-Op Two Transmitter (M/2)\r\n"
    "Q1XX (Q1CC)  2,000,000  3000  Alpha Club\r\n"
    "\r\n"
    "Operators:\r\n"
    "\r\n"
    "Q1XX   Q1CC Q1DD\r\n"
    "\r\n";

const std::string banner =
    "\nPrint Club Scores from 3830 Summary - Version 1.9\nQuennick - STAMP\n\n";
const std::string usage =
    "Usage:\tTarnquill \"Club\" [-o <output.txt>] <input1.txt> [<input2.txt> ...]\n";

struct outcome {
  int status;
  std::string out;
  std::string err;
};

outcome run_with(memory_env& env, const std::vector<std::string>& args) {
  int status = run(args, env);
  // The build stamp changes with every build.
  std::string err = std::regex_replace(
      env.err.data(), std::regex("Quennick - [A-Z][a-z]{2} [ 0-9]\\d \\d{4} \\d\\d:\\d\\d:\\d\\d\n"),
      "Quennick - STAMP\n");
  return {status, env.out.data(), err};
}

TEST(Run, WorkedExample) {
  memory_env env;
  env.inputs["worked.txt"] = worked_example;
  outcome got = run_with(env, {"Alpha Club", "worked.txt"});
  EXPECT_EQ(0, got.status);
  EXPECT_EQ(worked_report + "Total Alpha Club club score is 3,234,567\r\n", got.out);
  EXPECT_EQ(banner + "\r\nWrote 2 Alpha Club scores to stdout\r\n", got.err);
}

TEST(Run, ReportFileGetsTheTotalTwice) {
  memory_env env;
  env.inputs["worked.txt"] = worked_example;
  outcome got = run_with(env, {"Alpha Club", "-o", "club.txt", "worked.txt"});
  EXPECT_EQ(0, got.status);
  EXPECT_EQ("", got.out);
  EXPECT_EQ(worked_report + "Total Alpha Club club score is 3,234,567\r\n",
            env.reports["club.txt"].data());
  EXPECT_EQ(banner +
                "Total Alpha Club club score is 3,234,567\r\n"
                "\r\nWrote 2 Alpha Club scores to club.txt\r\n",
            got.err);
}

TEST(Run, CommandLineErrors) {
  struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {"nothing", {}, 1, "", usage},
      {"club alone", {"Alpha"}, 1, "", usage},
      {"-o without a name", {"Alpha", "-o"}, 1, "", banner + usage},
      {"missing input", {"Alpha", "nope.txt"}, 1, "", banner + "Can't open input file nope.txt\n\n"},
      {"report is an input", {"Alpha", "-o", "worked.txt", "a.txt", "worked.txt"}, 1, "",
       banner + "Report file worked.txt is also an input file\n\n"},
  };
  for (auto& c : cases) {
    memory_env env;
    env.inputs["worked.txt"] = worked_example;
    env.inputs["a.txt"] = "";
    outcome got = run_with(env, c.args);
    EXPECT_EQ(c.status, got.status) << c.name;
    EXPECT_EQ(c.err, got.err) << c.name;
    EXPECT_EQ(c.out, got.out) << c.name;
    EXPECT_TRUE(env.reports.empty()) << c.name;
  }
}

TEST(Run, DashOElsewhereIsAnInputName) {
  memory_env env;
  env.inputs["worked.txt"] = worked_example;
  outcome got = run_with(env, {"Alpha Club", "worked.txt", "-o", "club.txt"});
  EXPECT_EQ(1, got.status);
  // The first input is reported; no total and no closing message.
  EXPECT_EQ(worked_report, got.out);
  EXPECT_EQ(banner + "Can't open input file -o\n\n"
                     "tarnquill: \"-o\" names the report file only directly after the club "
                     "name; here it was taken for an input file\n",
            got.err);
}

TEST(Run, ReportOfNoSummaryIsRefused) {
  // An empty batch variable after the report's name: no report of nothing
  // stands as a good one.
  memory_env env;
  outcome got = run_with(env, {"Alpha Club", "-o", "club.txt"});
  EXPECT_EQ(1, got.status);
  EXPECT_EQ(0u, env.reports.count("club.txt"));
  EXPECT_EQ(banner + "Usage:\tTarnquill \"Club\" [-o <output.txt>] <input1.txt> [<input2.txt> ...]\n"
                     "tarnquill: no summary file given after -o FILE\n",
            got.err);
}

TEST(Run, ReportFileIsReplacedOnlyBySuccess) {
  // A failed run (a mistyped input name, an unreadable input) leaves the
  // report of an earlier run as it was, and says so; a good run replaces it.
  const std::string kept = "club.txt: Left as it was before this run: the report file was not replaced\n";
  struct {
    const char* what;
    bool earlier;  // club.txt holds an earlier report
    std::vector<std::string> inputs;
    int status;
    bool replaced;
    bool says_kept;
  } cases[] = {
      {"a good run replaces it", true, {"s.txt"}, 0, true, false},
      {"a good run makes it", false, {"s.txt"}, 0, true, false},
      {"an input that cannot be opened", true, {"s.txt", "s.tx"}, 1, false, true},
      {"an input that cannot be read", true, {"s.txt", "bad.txt"}, 1, false, true},
      {"a failed run makes none", false, {"s.txt", "s.tx"}, 1, false, false},
  };
  for (const auto& c : cases) {
    memory_env env;
    env.inputs["s.txt"] = worked_example;
    env.inputs["bad.txt"] = worked_example;
    env.unreadable.insert("bad.txt");
    if (c.earlier) env.reports["club.txt"].write("an earlier report\r\n");
    std::vector<std::string> args{"Alpha Club", "-o", "club.txt"};
    args.insert(args.end(), c.inputs.begin(), c.inputs.end());
    outcome got = run_with(env, args);
    EXPECT_EQ(c.status, got.status) << c.what;
    if (c.replaced) {
      EXPECT_TRUE(env.reports["club.txt"].data().ends_with("Total Alpha Club club score is 3,234,567\r\n"))
          << c.what;
    } else if (c.earlier) {
      EXPECT_EQ("an earlier report\r\n", env.reports["club.txt"].data()) << c.what;
    } else {
      EXPECT_EQ(0u, env.reports.count("club.txt")) << c.what;
    }
    EXPECT_EQ(c.says_kept, got.err.ends_with(kept)) << c.what << ": " << got.err;
  }
}

// What a run says when no entry in any input holds the club name.
std::string nothing_matched(const std::string& club) {
  return "tarnquill: No entry holds the club name " + diagnostics::quote(club) +
         " in any input: check its spelling\n";
}

TEST(Run, ClubNameIsTextKeptWhole) {
  // The club name is text, never a format, and is kept whole at any length
  // in every line that names it.
  const std::string format = "%s%n%x";
  const std::string long_club(10000, 'C');
  // Longer than the report's buffer (one block) and standard error's: the
  // total line and the closing line each hand it over in one write.
  const std::string longest(memory_env().blocks + 4096, 'C');
  const std::string entries = "2009 T\n~\nCall Score\nSingle\n";
  struct {
    const char* what;
    std::string club;
    std::string input;
    bool to_file;        // "-o club.txt"
    std::string report;  // on standard output or in club.txt
    std::string err;     // after the banner
  } cases[] = {
      {"a club name that is a printf format", format, entries + "Q1       7 " + format + "\n",
       false,
       "2009 T\r\n~\r\nCall Score\r\nSingle\r\nQ1       7 " + format +
           "\r\n\r\n\r\nTotal " + format + " club score is 7\r\n",
       "s.txt:5: Club name found inside \"7 " + format +
           "\": its 1 entry was counted; check the club name, or give -w before it to count only "
           "entries whose club field is the name itself\n"
           "\r\nWrote 1 " + format + " scores to stdout\r\n"},
      // 10,000 characters never fit a 255-byte line: no entry, total 0,
      // and a word that nothing matched.
      {"a club name of 10,000 characters", long_club, entries + "Q1  7 " + long_club + "\n", false,
       "2009 T\r\n\r\nTotal " + long_club + " club score is 0\r\n",
       nothing_matched(long_club) + "\r\nWrote 0 " + long_club + " scores to stdout\r\n"},
      {"a club name longer than every buffer", longest, worked_example, true,
       "2009 Sample Contest, CW\r\nClaimed scores\r\n\r\n\r\nTotal " + longest +
           " club score is 0\r\n",
       nothing_matched(longest) + "Total " + longest + " club score is 0\r\n\r\nWrote 0 " + longest +
           " scores to club.txt\r\n"},
  };
  for (auto& c : cases) {
    memory_env env;
    env.inputs["s.txt"] = c.input;
    std::vector<std::string> args{c.club};
    if (c.to_file) args.insert(args.end(), {"-o", "club.txt"});
    args.push_back("s.txt");
    outcome got = run_with(env, args);
    EXPECT_EQ(0, got.status) << c.what;
    EXPECT_EQ(c.to_file ? "" : c.report, got.out) << c.what;
    if (c.to_file) {
      EXPECT_EQ(c.report, env.reports["club.txt"].data()) << c.what;
    }
    EXPECT_EQ(banner + c.err, got.err) << c.what;
  }
}

TEST(Run, ReadErrorWhileLinesAreSkippedEndsTheRun) {
  // Each input ends in far more lines than one block holds, all of a kind
  // the run skips without looking at them one by one; the read that fails
  // comes while they are skipped.
  auto many = [](const std::string& line) {
    std::string text;
    for (int i = 0; i < 400; ++i) text += line + std::to_string(i) + "\r\n";
    return text;
  };
  const std::string title = "2009 Contest\r\n~~~~\r\nCall        Score  Club\r\n";
  struct {
    const char* where;
    std::vector<std::string> inputs;  // the last one fails
  } cases[] = {
      {"among entries", {title + "Single Op\r\nQ1AA  12  Alpha Club\r\n" + many("Q2BB 7 Beta ")}},
      {"operators section, club stations",
       {title + "Multi-Op (M/S)\r\nQ1AA  12  Alpha Club\r\nOperators:\r\n" + many("Q2BB ops ")}},
      {"operators section, no club stations",
       {title + "Single Op\r\nQ1AA  12  Alpha Club\r\nOperators:\r\n" + many("Q2BB ops ")}},
      {"operators section, no club stations, after a block warned about there",
       {title + "Single Op\r\nQ1AA  12  Alpha Club\r\nOperators:\r\n~~~~\r\n" + many("Q2BB ops ")}},
      {"a later input's preamble", {worked_example, "2010 Contest\r\n" + many("Preamble ")}},
  };
  for (auto& c : cases) {
    for (bool ahead : {true, false}) {
      memory_env env;
      env.blocks = 510;
      env.read_ahead = ahead;
      std::vector<std::string> args{"Alpha Club"};
      for (std::size_t i = 0; i < c.inputs.size(); ++i) {
        std::string name = "input" + std::to_string(i) + ".txt";
        env.inputs[name] = c.inputs[i];
        args.push_back(name);
      }
      env.unreadable.insert(args.back());
      EXPECT_EQ(1, run(args, env)) << c.where << (ahead ? ", read ahead" : "");
      const std::string& err = env.err.data();
      std::string expected = "Can't read input file " + args.back() + "\n\n";
      EXPECT_TRUE(err.ends_with(expected)) << c.where << ": " << err;
      EXPECT_EQ(std::string::npos, env.out.data().find("Total")) << c.where;
    }
  }
}

TEST(Run, OutOfMemoryEndsTheRunKeepingTheReport) {
  // Runs out of memory when asked for its second input, whether it is
  // opened early (while the first is read) or in its turn: said after the
  // first input's report either way.
  for (bool ahead : {true, false}) {
    memory_env env;
    env.read_ahead = ahead;
    env.exhausting.insert("second.txt");
    env.inputs["worked.txt"] = worked_example;
    EXPECT_EQ(1, run({"Alpha Club", "worked.txt", "second.txt"}, env));
    EXPECT_EQ(worked_report, env.out.data());
    EXPECT_TRUE(env.err.data().ends_with("\n\nOut of memory\n")) << env.err.data();
  }
}

}  // namespace
}  // namespace tarnquill
