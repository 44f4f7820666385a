// Many multi-input runs read ahead with random delays at the reading
// thread's hand-offs, each checked against the plain reference
// implementation: 2 to 6 summaries, small ones and ones of many blocks,
// with and without an operators section, the report to a file or to
// standard output. The forced schedules (read_schedule_test.cc) take the
// orderings known to matter; this looks for the ones nobody thought of.
// TARNQUILL_STRESS_RUNS sets the number of runs (for a long look).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "check_run.h"
#include "random_delays.h"
#include "summary_maker.h"

namespace tarnquill {
namespace {

std::size_t stress_runs() {
  const char* runs = std::getenv("TARNQUILL_STRESS_RUNS");
  return runs != nullptr ? static_cast<std::size_t>(std::strtoull(runs, nullptr, 10)) : 150;
}

TEST(ReadStress, RandomDelaysNeverChangeTheRun) {
  std::mt19937 random(20261213);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const std::size_t blocks[] = {510, 1024, 4096, 65536};
  for (std::size_t run = 0; run < stress_runs(); ++run) {
    fuzz::run_case c;
    c.club = "Alpha Club";
    c.to_file = pick(2) == 0;
    c.block = blocks[pick(4)];
    for (std::size_t i = 0, n = 2 + pick(5); i < n; ++i) {
      bool large = pick(3) == 0;
      testing::summary_shape shape{.seed = static_cast<unsigned>(random()),
                                   .blocks = large ? 4 + pick(8) : 1 + pick(4),
                                   .entries = 2 + pick(large ? 20 : 6),
                                   .operators = pick(4) != 0,
                                   .filler = large ? pick(600) : pick(20),
                                   .preamble = pick(3),
                                   .last_lf = pick(5) != 0};
      c.inputs.push_back(testing::make_summary(shape, c.club));
    }
    fuzz::random_delays delays(random());
    c.schedule = &delays;
    EXPECT_EQ("", fuzz::check_case(c)) << "run " << run << ", block " << c.block;
  }
}

}  // namespace
}  // namespace tarnquill
