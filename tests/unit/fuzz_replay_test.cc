// Replays the fuzzer's seed corpus and every past finding through the same
// whole-run check the fuzzer makes: the tool against the plain reference.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "check_run.h"

namespace tarnquill {
namespace {

int replay(const std::string& folder) {
  int cases = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".md") continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ("", fuzz::check_run(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                  bytes.size()))
        << entry.path();
    ++cases;
  }
  return cases;
}

TEST(FuzzReplay, SeedCorpus) { EXPECT_LT(0, replay(TARNQUILL_FUZZ_DIR "/corpus")); }
TEST(FuzzReplay, PastFindings) { replay(TARNQUILL_FUZZ_DIR "/regressions"); }

}  // namespace
}  // namespace tarnquill

namespace tarnquill {
namespace {

// Whole runs of several inputs, each with its own club stations, entries
// and an operators section many blocks long, read ahead and indexed on the
// second thread: each input's section must be read by its own callsigns
// (another input's would lose its station lines or let others' in).
TEST(WholeRun, EachInputsOperatorsSectionByItsOwnCallsigns) {
  std::mt19937 random(7);
  auto summary = [&](int input) {
    std::string text = "2011 Test Contest\n~~~~\nCall        Score  Club\nM/S\n";
    // Entries many blocks long too, so that blocks of the operators
    // section are read only after the input before has been scanned.
    for (int i = 0; i < 300; ++i)
      text += i < 60 ? "Q" + std::to_string(input) + "X" + std::to_string(i) + "  " + std::to_string(i + 1) +
                           "  Alpha Club\n"
                     : "Q7Y" + std::to_string(i) + "  5  Other Club\n";
    text += "Operators:\n";
    for (int i = 0; i < 4000; ++i) {
      int station = static_cast<int>(random() % 3);  // this input's, another's, or none
      int number = static_cast<int>(random() % 60);
      text += "Q" + std::to_string(station == 0 ? input : station == 1 ? input % 3 + 1 : 8) + "X" +
              std::to_string(number) + " Q9OP\n";
    }
    return text;
  };
  for (int inputs : {2, 3}) {
    // Report to a file, `inputs` inputs, the smallest blocks.
    std::string bytes(1, static_cast<char>(1 | (inputs - 1) << 1));
    bytes += "Alpha Club";
    for (int input = 1; input <= inputs; ++input) bytes += "\x1e" + summary(input);
    if (bytes.size() % 2 != 0) bytes += "\n";  // even: read ahead on the second thread
    EXPECT_EQ("", fuzz::check_run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
        << inputs << " inputs";
  }
}

}  // namespace
}  // namespace tarnquill
