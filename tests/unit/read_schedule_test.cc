// The reading thread must never change what a run writes. Each schedule
// below holds the thread or the scanner at the hand-offs between them, so
// that the run takes one ordering on purpose (the thread far ahead and
// already on the next input, just ahead, behind; the scanner claiming each
// block first; the operators filter coming while the thread reads), and
// every run is compared byte for byte, report and standard error, with the
// same run read in one thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fault_in.h"
#include "memory_env.h"
#include "read_schedule.h"
#include "run.h"
#include "summary_maker.h"

namespace tarnquill {
namespace {

using testing::make_summary;
using testing::summary_shape;

bool thread_side(hand_off point) {
  return point == hand_off::thread_fills || point == hand_off::thread_indexes ||
         point == hand_off::thread_indexes_again || point == hand_off::thread_idles;
}

// What has happened so far, since the input last started.
class history {
 public:
  bool seen(hand_off point, std::size_t block) const {
    for (const auto& [p, b] : events_)
      if (p == point && b == block) return true;
    return false;
  }
  bool seen_since_input(hand_off point) const {
    for (std::size_t i = events_.size(); i-- > 0;) {
      if (events_[i].first == point) return true;
      if (events_[i].first == hand_off::caller_goes_on) return false;
    }
    return false;
  }
  // The thread's last step, or nothing yet.
  const std::pair<hand_off, std::size_t>* thread_last() const {
    for (std::size_t i = events_.size(); i-- > 0;)
      if (thread_side(events_[i].first)) return &events_[i];
    return nullptr;
  }
  bool thread_idle() const {
    auto* last = thread_last();
    return last != nullptr && last->first == hand_off::thread_idles;
  }
  // Idle, and idle again since the scanner last gave this input a filter:
  // done with all it could do.
  bool thread_done() const {
    return thread_idle() && (!seen_since_input(hand_off::caller_filters) ||
                             thread_idle_after(hand_off::caller_filters));
  }
  // Idle, and idle again since the scanner last reached `point`.
  bool thread_idle_after(hand_off point) const {
    for (std::size_t i = events_.size(); i-- > 0;) {
      if (thread_side(events_[i].first)) return events_[i].first == hand_off::thread_idles;
      if (events_[i].first == point) return false;
    }
    return false;
  }
  // The thread is busy indexing again for the operators section.
  bool thread_indexing_again() const {
    auto* last = thread_last();
    return last != nullptr && last->first == hand_off::thread_indexes_again;
  }
  void add(hand_off point, std::size_t block) { events_.emplace_back(point, block); }
  void clear() { events_.clear(); }
  const std::vector<std::pair<hand_off, std::size_t>>& events() const { return events_; }

 private:
  std::vector<std::pair<hand_off, std::size_t>> events_;
};

// Holds each side at a hand-off until the schedule's rule lets it go. A
// rule that could hold both sides for ever is a mistake of the test: after
// a generous wait the side goes on and the schedule says it was stuck.
class forced_schedule final : public read_schedule {
 public:
  using rule = std::function<bool(const history&, hand_off, std::size_t)>;
  explicit forced_schedule(rule may_go) : may_go_(std::move(may_go)) {}

  void at(hand_off point, std::size_t block) override {
    std::unique_lock lock(mutex_);
    // Once the reader lets go (an input ends early, or the run), nobody is
    // held: the thread may be waiting for a block nobody will take.
    if (point == hand_off::caller_stops) let_go_ = true;
    if (point == hand_off::caller_starts) {
      past_.clear();
      let_go_ = false;
    }
    if (!changed_.wait_for(lock, std::chrono::seconds(20),
                           [&] { return let_go_ || may_go_(past_, point, block); }))
    {
      // What happened up to here, to mend the rule.
      stuck_ = true;
      std::fprintf(stderr, "stuck at %d %zu after", int(point), block);
      for (auto& e : past_.events()) std::fprintf(stderr, " %d:%zu", int(e.first), e.second);
      std::fprintf(stderr, "\n");
    }
    past_.add(point, block);
    changed_.notify_all();
  }
  bool stuck() {
    std::lock_guard lock(mutex_);
    return stuck_;
  }

 private:
  rule may_go_;
  std::mutex mutex_;
  std::condition_variable changed_;
  history past_;
  bool stuck_ = false;
  bool let_go_ = false;
};

struct schedule_case {
  const char* name;
  forced_schedule::rule may_go;
};

const std::vector<schedule_case> schedules = {
    {"as it comes", [](const history&, hand_off, std::size_t) { return true; }},
    // The scanner takes a block, gives the operators filter or goes on to
    // the next input only once the thread has done all it may: read up to
    // a full ring or the queued input's end, and indexed again with the
    // filter given.
    {"thread far ahead",
     [](const history& h, hand_off point, std::size_t) {
       if (point == hand_off::caller_takes || point == hand_off::caller_filters ||
           point == hand_off::caller_goes_on)
         return h.thread_done();
       return true;
     }},
    // The thread reads block b once the scanner has taken b - 3, and the
    // scanner takes b once the thread reads b + 2: the thread, never the
    // next block's reader, indexes every block before it is taken.
    {"thread ahead, indexing",
     [](const history& h, hand_off point, std::size_t block) {
       if (point == hand_off::thread_fills) return block < 3 || h.seen(hand_off::caller_took, block - 3);
       if (point == hand_off::caller_takes)
         return h.seen(hand_off::thread_fills, block + 2) || h.thread_idle() || h.thread_indexing_again();
       return true;
     }},
    // One block ahead: the scanner searches each block itself.
    {"thread just ahead",
     [](const history& h, hand_off point, std::size_t block) {
       if (point == hand_off::thread_fills) return block < 1 || h.seen(hand_off::caller_took, block - 1);
       if (point == hand_off::caller_takes) return h.seen(hand_off::thread_indexes, block) || block == 0;
       return true;
     }},
    // The thread reads a block only once the scanner waits for it.
    {"thread behind",
     [](const history& h, hand_off point, std::size_t block) {
       if (point == hand_off::thread_fills) return h.seen(hand_off::caller_takes, block);
       return true;
     }},
    // The thread reads ahead, but claims each block for indexing only
    // after the scanner has taken it.
    {"scanner claims first",
     [](const history& h, hand_off point, std::size_t block) {
       if (point == hand_off::thread_indexes) return h.seen(hand_off::caller_took, block);
       return true;
     }},
    // The operators filter comes while the thread is reading a block, and
    // the thread indexes that block only after it came (or once the
    // scanner wants the block, in an input without one).
    {"filter while the thread reads",
     [](const history& h, hand_off point, std::size_t block) {
       if (point == hand_off::caller_filters) {
         auto* last = h.thread_last();
         return last != nullptr &&
                (last->first == hand_off::thread_fills || last->first == hand_off::thread_idles);
       }
       if (point == hand_off::thread_indexes)
         return h.seen_since_input(hand_off::caller_filters) || h.seen(hand_off::caller_takes, block);
       return true;
     }},
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct inputs_case {
  const char* name;
  std::string club;
  std::vector<std::string> inputs;
  std::size_t block;
  bool to_file;
  // The input whose read fails where its bytes end (its number), if any:
  // the run ends there, with the next input already queued.
  int unreadable = -1;
  // Options before the club name: the season table reads a later input's
  // preamble up to its title line instead of skipping it by the index.
  std::vector<std::string> options = {};
};

// An input of exactly `size` bytes (a whole number of blocks): its
// preamble padded.
std::string sized(summary_shape shape, std::size_t size) {
  std::string text = make_summary(shape);
  EXPECT_LT(text.size() + 2, size);
  std::size_t first_block = text.find("~~~");
  text.insert(first_block, std::string(size - text.size() - 2, 'x') + "\r\n");
  return text;
}

// An input whose "Operators:" line ends at a block's last byte.
std::string operators_at_edge(summary_shape shape, std::size_t block) {
  std::string text = make_summary(shape);
  std::size_t line_end = text.find("Operators:\r\n") + 12;
  std::size_t want = (line_end / block + 1) * block;
  text.insert(text.find("~~~"), std::string(want - line_end - 2, 'p') + "\r\n");
  return text;
}

// A summary whose club station Q1AA is in each of three blocks, `apart`
// lines of other clubs' entries between them: named twice, with the lines
// counted by the block search.
std::string listed_again(std::size_t apart) {
  std::string text = "2026 Spring Sprint - Claimed Scores\r\n\r\n";
  for (int block = 0; block < 3; ++block) {
    text += "~~~~~~~~~~~~~~~~~~~~\r\nCall          Score  Club\r\nSingle Op " + std::to_string(block) + "\r\n";
    for (std::size_t i = 0; i < apart; ++i)
      text += "Q9" + std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i) + "       1,000  Beta Radio Society\r\n";
    text += "Q1AA          2,000  Alpha Club\r\n";
  }
  return text;
}

std::vector<inputs_case> inputs_cases() {
  std::string sample = read_file(TARNQUILL_SOURCE_DIR "/examples/sample-summary.txt");
  std::string later = read_file(TARNQUILL_SOURCE_DIR "/tests/e2e/fixtures/later_operators.txt");
  auto small = [](unsigned seed, bool operators = true) {
    return make_summary({.seed = seed, .blocks = 4, .entries = 5, .operators = operators});
  };
  auto large = [](unsigned seed, std::size_t filler) {
    return make_summary({.seed = seed, .blocks = 8, .entries = 12, .filler = filler});
  };
  const std::string northfield = "Northfield Contest Club";
  return {
      {"sample then a small summary", northfield, {sample, later}, 256 * 1024, false},
      {"sample then a small summary, small blocks", northfield, {sample, later, sample}, 1024, true},
      {"two small", "Alpha Club", {small(1), small(2)}, 256 * 1024, false},
      {"small ones, some without a section", "Alpha Club",
       {small(3), small(4, false), small(5), small(6), small(7, false), small(8)}, 4096, true},
      {"large then small", "Alpha Club", {large(9, 300), small(10)}, 1024, false},
      {"small, large, small", "Alpha Club", {small(11), large(12, 400), small(13)}, 512, true},
      {"large ones", "Alpha Club", {large(14, 200), large(15, 500), large(16, 50)}, 2048, false},
      {"exact blocks", "Alpha Club",
       {sized({.seed = 17}, 2048), sized({.seed = 18, .filler = 40}, 4096), small(19)}, 1024, false},
      {"operators line at a block's end", "Alpha Club",
       {operators_at_edge({.seed = 20, .filler = 60}, 1024), operators_at_edge({.seed = 21, .filler = 90}, 1024),
        small(22)},
       1024, true},
      {"last line without LF", "Alpha Club",
       {make_summary({.seed = 23, .filler = 10, .last_lf = false}),
        make_summary({.seed = 24, .filler = 30, .last_lf = false}), small(25)},
       600, false},
      {"a read error in the second of three", "Alpha Club", {small(26), large(27, 100), small(28)}, 1024, true, 1},
      {"a station listed again, far apart and near, in each input", "Alpha Club",
       {listed_again(300), listed_again(20), small(35)}, 512, true},
      {"season table: small, large, small", "Alpha Club", {small(29), large(30, 400), small(31)}, 512, true, -1,
       {"--season"}},
      {"season table as CSV: exact blocks, a preamble filling a block", "Alpha Club",
       {sized({.seed = 32}, 2048), sized({.seed = 33, .filler = 40}, 4096), small(34)}, 1024, false, -1,
       {"--season", "--csv"}},
  };
}

struct outcome {
  int status = 0;
  std::string out, err, report;
  bool operator==(const outcome&) const = default;
};

outcome run_case(const inputs_case& c, bool read_ahead, read_schedule* schedule) {
  memory_env env;
  env.blocks = c.block;
  env.read_ahead = read_ahead;
  env.follow = schedule;
  env.pages = fault_in;
  std::vector<std::string> args = c.options;
  args.push_back(c.club);
  if (c.to_file) args.insert(args.end(), {"-o", "report.txt"});
  for (std::size_t i = 0; i < c.inputs.size(); ++i) {
    std::string name = "in" + std::to_string(i) + ".txt";
    env.inputs[name] = c.inputs[i];
    if (static_cast<int>(i) == c.unreadable) env.unreadable.insert(name);
    args.push_back(name);
  }
  outcome got;
  got.status = run(args, env);
  got.out = env.out.data();
  got.err = env.err.data();
  if (c.to_file) got.report = env.reports["report.txt"].data();
  return got;
}

// Where two outputs part, rather than both whole.
std::string first_difference(const std::string& want, const std::string& got) {
  std::size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  if (at == want.size() && at == got.size()) return "";
  std::size_t line = want.rfind('\n', at);
  line = line == std::string::npos ? 0 : line + 1;
  return "from byte " + std::to_string(at) + ": want \"" + want.substr(line, at - line + 80) +
         "\", got \"" + got.substr(line, at - line + 80) + "\"";
}

TEST(ReadSchedule, EveryOrderingWritesWhatOneThreadWrites) {
  for (const inputs_case& c : inputs_cases()) {
    outcome plain = run_case(c, false, nullptr);
    ASSERT_EQ(c.unreadable < 0 ? 0 : 1, plain.status) << c.name;
    for (const schedule_case& s : schedules) {
      forced_schedule schedule(s.may_go);
      outcome threaded = run_case(c, true, &schedule);
      EXPECT_FALSE(schedule.stuck()) << s.name << ", " << c.name;
      EXPECT_EQ(plain.status, threaded.status) << s.name << ", " << c.name;
      EXPECT_EQ("", first_difference(plain.out, threaded.out)) << "out: " << s.name << ", " << c.name;
      EXPECT_EQ("", first_difference(plain.report, threaded.report)) << "report: " << s.name << ", " << c.name;
      EXPECT_EQ("", first_difference(plain.err, threaded.err)) << "err: " << s.name << ", " << c.name;
    }
  }
}

}  // namespace
}  // namespace tarnquill
