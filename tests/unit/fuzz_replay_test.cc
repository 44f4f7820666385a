// Replays the fuzzer's seed corpus and every past finding through the same
// whole-run check the fuzzer makes: the tool against the plain reference.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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
