#include "line_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "memory_env.h"

namespace tarnquill {
namespace {

// Hands out its bytes a few at a time, as a pipe may; read ahead on the
// reader's second thread, if `ahead`, as a file is.
class trickle_source final : public byte_source {
 public:
  trickle_source(std::string data, std::size_t step, bool ahead = false)
      : data_(std::move(data)), step_(step), ahead_(ahead) {}
  std::optional<std::size_t> read(char* buffer, std::size_t size) override {
    std::size_t n = std::min({size, step_, data_.size() - at_});
    data_.copy(buffer, n, at_);
    at_ += n;
    return n;
  }
  bool may_read_ahead() const override { return ahead_; }

 private:
  std::string data_;
  std::size_t step_;
  bool ahead_;
  std::size_t at_ = 0;
};

// Gives some bytes, then fails.
class failing_source final : public byte_source {
 public:
  explicit failing_source(bool ahead = false) : ahead_(ahead) {}
  bool may_read_ahead() const override { return ahead_; }
  std::optional<std::size_t> read(char* buffer, std::size_t size) override {
    if (done_) return std::nullopt;
    done_ = true;
    std::string first = "first\nsecond\npart";
    std::size_t n = std::min(size, first.size());
    first.copy(buffer, n);
    return n;
  }

 private:
  bool ahead_;
  bool done_ = false;
};

std::vector<std::string> read_all(std::unique_ptr<byte_source> source, std::size_t block) {
  line_reader reader(block);
  reader.start(std::move(source));
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.next(line)) lines.emplace_back(line);
  EXPECT_FALSE(reader.failed());
  return lines;
}

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

using lines = std::vector<std::string>;

TEST(LineReader, PiecesOfAtMost255BytesCutAtCrLfNul) {
  std::string a254 = repeat('a', 254), a255 = repeat('a', 255);
  struct {
    const char* name;
    std::string input;
    lines expected;
  } cases[] = {
      {"empty input", "", {}},
      {"lf ends", "one\ntwo\n", {"one", "two"}},
      {"crlf ends", "one\r\ntwo\r\n", {"one", "two"}},
      {"no last line end", "one\ntwo", {"one", "two"}},
      {"empty lines", "\n\r\n\n", {"", "", ""}},
      {"only crs", "\r\r\r\r", {""}},
      {"cr inside a line", "ab\rcd\n", {"ab"}},
      {"trailing blanks kept", "ab \t\n", {"ab \t"}},
      {"nul ends the text", std::string("ab\0cd\nef\n", 9), {"ab", "ef"}},
      {"254 and lf", a254 + "\n", {a254}},
      {"254, cr and lf", a254 + "\r\n", {a254, ""}},
      {"253, cr and lf", repeat('a', 253) + "\r\n", {repeat('a', 253)}},
      {"255 and lf", a255 + "\nx\n", {a255, "", "x"}},
      {"256 and lf", a255 + "b\n", {a255, "b"}},
      {"300 characters", a255 + repeat('b', 45) + "\n", {a255, repeat('b', 45)}},
      {"600 characters", a255 + a255 + repeat('c', 90) + "\n",
       {a255, a255, repeat('c', 90)}},
      {"510 characters", a255 + a255 + "\n", {a255, a255, ""}},
      {"long without lf", a255 + "tail", {a255, "tail"}},
      {"cr in the first piece", "ab\r" + repeat('z', 300) + "\n",
       {"ab", repeat('z', 300 - 252)}},
  };
  for (const auto& c : cases) {
    // The same lines whatever the block size, however the bytes arrive and
    // whether a second thread reads them ahead.
    for (std::size_t block : {std::size_t{0}, std::size_t{600}, std::size_t{1} << 20}) {
      for (std::size_t step : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
        for (bool ahead : {false, true}) {
          EXPECT_EQ(c.expected, read_all(std::make_unique<trickle_source>(c.input, step, ahead), block))
              << c.name << ", block " << block << ", step " << step << (ahead ? ", read ahead" : "");
        }
      }
    }
  }
}

TEST(LineReader, ReadErrorEndsTheInputAndIsReported) {
  for (bool ahead : {false, true}) {
    line_reader reader;
    reader.start(std::make_unique<failing_source>(ahead));
    std::string_view line;
    ASSERT_TRUE(reader.next(line)) << ahead;
    EXPECT_EQ("first", line);
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ("second", line);
    EXPECT_FALSE(reader.next(line));
    EXPECT_TRUE(reader.failed());
    // The error stays: asking again reads nothing more.
    EXPECT_FALSE(reader.next(line));
    EXPECT_TRUE(reader.failed());
  }
}

TEST(LineReader, StartsAfreshForEachInput) {
  line_reader reader;
  reader.start(std::make_unique<unhurried_source>("a\nunfinished"));
  std::string_view line;
  ASSERT_TRUE(reader.next(line));
  EXPECT_EQ("a", line);
  reader.start(std::make_unique<unhurried_source>("b\n"));
  ASSERT_TRUE(reader.next(line));
  EXPECT_EQ("b", line);
  EXPECT_FALSE(reader.next(line));
}

TEST(LineReader, LeavesAnInputReadAheadForTheNext) {
  // The thread is still reading the first input ahead (many small blocks)
  // when the reader moves on: it lets go of it, and nothing of it shows.
  line_reader reader(600);
  std::string many;
  for (int i = 0; i < 2000; ++i) many += "line " + std::to_string(i) + "\n";
  reader.start(std::make_unique<trickle_source>(many, 1 << 20, true));
  std::string_view line;
  ASSERT_TRUE(reader.next(line));
  EXPECT_EQ("line 0", line);
  reader.start(std::make_unique<trickle_source>("b\nc", 1 << 20, true));
  ASSERT_TRUE(reader.next(line));
  EXPECT_EQ("b", line);
  ASSERT_TRUE(reader.next(line));
  EXPECT_EQ("c", line);
  EXPECT_FALSE(reader.next(line));
  EXPECT_FALSE(reader.failed());
  EXPECT_EQ("c", reader.last_line());
}

TEST(LineReader, GoesOnToAQueuedInputAsReadAheadOrNot) {
  // Each input is queued while the one before is read, as a run does; the
  // thread goes on to it when both may be read ahead, and not otherwise.
  std::string long_input;
  for (int i = 0; i < 300; ++i) long_input += "long " + std::to_string(i) + "\n";
  struct input {
    std::string text;
    bool ahead;
  };
  const std::vector<std::vector<input>> runs = {
      {{"a\nb\n", true}, {"c\n", true}, {"d", true}},
      {{long_input, true}, {"x\n", true}, {long_input, true}, {"", true}, {"y\n", true}},
      {{"a\n", true}, {"b\n", false}, {"c\n", true}, {long_input, false}, {"d\n", true}},
      // Read here first (one buffer), then ahead (the ring): the reader
      // moves its blocks to the ring's memory between inputs.
      {{long_input, false}, {long_input, true}, {"e", false}, {long_input, true}},
  };
  for (std::size_t run = 0; run < runs.size(); ++run) {
    line_reader reader(600);
    std::vector<std::string> got, want;
    for (std::size_t i = 0; i < runs[run].size(); ++i) {
      const input& in = runs[run][i];
      if (i == 0) reader.start(std::make_unique<trickle_source>(in.text, 1 << 20, in.ahead));
      else reader.start_queued();
      if (i + 1 < runs[run].size()) {
        const input& next = runs[run][i + 1];
        reader.queue(std::make_unique<trickle_source>(next.text, 1 << 20, next.ahead));
      }
      std::string_view line;
      while (reader.next(line)) got.emplace_back(line);
      EXPECT_FALSE(reader.failed());
      std::size_t at = 0;
      while (at < in.text.size()) {
        std::size_t lf = in.text.find('\n', at);
        if (lf == std::string::npos) lf = in.text.size();
        want.push_back(in.text.substr(at, lf - at));
        at = lf + 1;
      }
    }
    EXPECT_EQ(want, got) << "run " << run;
  }
}

}  // namespace
}  // namespace tarnquill
