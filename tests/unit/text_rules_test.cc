#include "text_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace tarnquill {
namespace {

// The first occurrence, as std::string_view::find finds it, in lines of
// every length up to a few registers: the needle at each place, alone or
// after near misses (its last byte, or all but its last byte), or absent.
TEST(FindText, FirstOccurrenceAtEveryPlace) {
  for (std::string_view needle : {"b", "ab", "Operators:", "Alpha Club", "aaab", "Twenty-char club nam"}) {
    const std::string misses[] = {std::string(1, needle.back()),
                                  std::string(needle.substr(0, needle.size() - 1))};
    for (std::size_t size = 0; size <= 80; ++size) {
      for (std::size_t at = 0; at <= size; ++at) {
        for (const std::string& miss : misses) {
          std::string line(size, '.');
          for (std::size_t i = 0; i + miss.size() <= at; i += miss.size() + 1) line.replace(i, miss.size(), miss);
          if (at + needle.size() <= size) line.replace(at, needle.size(), needle);
          const char* found = find_text(line.data(), line.data() + line.size(), needle);
          std::size_t want = line.find(needle);
          ASSERT_EQ(found == nullptr ? std::string::npos : static_cast<std::size_t>(found - line.data()),
                    want)
              << "needle \"" << needle << "\" in \"" << line << "\"";
        }
      }
    }
  }
}

TEST(TitleLine, LeadingIntegerOfAtLeast1991) {
  struct {
    const char* line;
    bool title;
  } cases[] = {
      {"2009 Sample Contest, CW", true},
      {"1991", true},
      {"1990 is too early", false},
      {"Results compiled from posted reports", false},
      {"", false},
      {"  \t\v\f2009 after white space", true},
      {"+2009", true},
      {"-2009", false},
      {"x2009", false},
      {"20 09", false},
      {"2009abc", true},
      {"99999999999999999999999999999999999999", true},
      {"-99999999999999999999999999999999999999", false},
      {"00000000000000000000002009", true},
      {"+ 2009", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.title, is_title_line(c.line)) << c.line;
}

TEST(OperatorsKey, FirstWordFromTheVeryStart) {
  struct {
    const char* line;
    const char* key;
  } cases[] = {
      {"Q1XX   Q1CC Q1DD", "Q1XX"},
      {"Q1XX", "Q1XX"},
      {"  Q1XX Q1CC", "  Q1XX"},
      {"Q1XX(Q1CC) Q1DD", "Q1XX(Q1CC)"},
      {"Q1XX\tQ1CC Q1DD", "Q1XX\tQ1CC"},
      {"   ", "   "},
      {"", ""},
      // Raw line bytes give the key of the line's text.
      {"Q1XX\r\n", "Q1XX"},
      {"  \rQ1XX", "  "},
      {"\rQ1XX", ""},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 tail", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"},
      // Sixteen bytes or more, the key ending at each kind of byte.
      {"Q1XX             Q1CC", "Q1XX"},
      {"Q1XX\r            Q1CC", "Q1XX"},
      {"Q1XX(Q1CC)\tQ1DD  ops", "Q1XX(Q1CC)\tQ1DD"},
      {"ABCDEFGHIJKLMNO\rP", "ABCDEFGHIJKLMNO"},
      {"ABCDEFGHIJKLMNOP ", "ABCDEFGHIJKLMNOP"},
      {"    Q1XX         Q1CC", "    Q1XX"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.key, operators_key(c.line)) << c.line;
}

TEST(EntryCallsign, FirstWordSeparatedBySpaceOrParenthesis) {
  struct {
    const char* entry;
    const char* call;
  } cases[] = {
      {"Q1XX (Q1CC)  2,000,000  3000  Alpha Club", "Q1XX"},
      {"Q1XX(Q1CC) 2,000", "Q1XX"},
      {"  ((Q1XX 2,000", "Q1XX"},
      {"Q1XX\t2,000", "Q1XX\t2,000"},
      {" ( ( ", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.call, entry_callsign(c.entry)) << c.entry;
}

TEST(ScoreColumn, LastLetterOfFirstScore) {
  EXPECT_EQ(std::optional<std::size_t>(16), score_column("Call        Score  QSOs  Club"));
  EXPECT_EQ(std::optional<std::size_t>(4), score_column("Score"));
  EXPECT_EQ(std::optional<std::size_t>(9), score_column("Call Score Score"));
  EXPECT_EQ(std::nullopt, score_column("Call        Points  QSOs"));
  EXPECT_EQ(std::nullopt, score_column("Call        score"));
}

TEST(MultiCategory, FourMarksCaseSensitive) {
  struct {
    const char* category;
    bool multi;
  } cases[] = {
      {"Multi-Op Two Transmitter (M/2)", true},
      {"Multi-Single (M/S)", true},
      {"(M/M)", true},
      {"Multi-Op", true},
      {"M/2", true},
      {"Single Op High Power", false},
      {"multi-op m/s", false},
      {"Multi-Operator", true},
      {"Multi Op", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.multi, is_multi_category(c.category)) << c.category;
}

TEST(ScoreWord, SearchesLeftFromTheScoreColumn) {
  struct {
    const char* entry;
    std::size_t column;
    std::optional<std::string> word;
  } cases[] = {
      {"Q1AA    1,234,567  1500  Alpha Club", 16, "1,234,567"},
      {"Q1XX (Q1CC)  2,000,000  3000  Alpha Club", 16, "2,000,000"},
      // A space at the column: the next word to its right.
      {"Q1AA            55  Alpha", 12, "55"},
      // An entry exactly as long as the column: its end counts as a non-space.
      {"Q1AA 1234", 9, "1234"},
      // Shorter than the column: search from its end.
      {"Q1AA 1234", 40, "1234"},
      // Trailing spaces stay in a line: searching from its end finds no word.
      {"Q1AA 1234   ", 40, std::nullopt},
      // A tab is part of a word, not a separator.
      {"Q1AA\t1234 Alpha", 6, std::nullopt},
      // No space at or left of the start, or no word after it.
      {"Q1AA,1234", 6, std::nullopt},
      {"", 0, std::nullopt},
      {"", 16, std::nullopt},
      {"Q1AA      ", 7, std::nullopt},
      {"Q1AA      ", 40, std::nullopt},
      // Column 0 holding a space: the first word.
      {" 77 x", 0, "77"},
  };
  for (const auto& c : cases) {
    std::optional<std::string_view> got = score_word(c.entry, c.column);
    std::optional<std::string> word;
    if (got) word = std::string(*got);
    EXPECT_EQ(c.word, word) << '"' << c.entry << "\" at " << c.column;
  }
}

// The rule spelled out byte by byte, for the test below.
std::optional<std::string> score_word_by_bytes(const std::string& entry, std::size_t column) {
  std::size_t at = std::min(column, entry.size());
  while (at == entry.size() || entry[at] != ' ') {
    if (at == 0) return std::nullopt;
    --at;
  }
  while (at < entry.size() && entry[at] == ' ') ++at;
  if (at == entry.size()) return std::nullopt;
  return entry.substr(at, entry.find(' ', at) - at);
}

// Entries long enough to be searched sixteen bytes at a time, the space
// before and after the word at every distance from the column, and the
// column anywhere in and past the entry.
TEST(ScoreWord, SameAsByteByByteInLongEntries) {
  const std::string words[] = {"1,234,567", "7", "a-long-word-of-more-than-sixteen-bytes", ""};
  for (const std::string& word : words) {
    for (std::size_t lead = 0; lead <= 40; ++lead) {
      for (std::size_t trail : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{17}, std::size_t{40}}) {
        for (const char* tail : {"", "x", "Alpha Club"}) {
          std::string entry = "Q1AA" + std::string(lead, ' ') + word + std::string(trail, ' ') + tail;
          for (std::size_t column = 0; column <= entry.size() + 2; ++column) {
            std::optional<std::string_view> got = score_word(entry, column);
            std::optional<std::string> want = score_word_by_bytes(entry, column);
            ASSERT_EQ(got.has_value(), want.has_value()) << '"' << entry << "\" at " << column;
            if (want) {
              ASSERT_EQ(*want, std::string(*got)) << '"' << entry << "\" at " << column;
            }
          }
        }
      }
    }
  }
}

TEST(GatherDigits, DigitsInOrderAnyLength) {
  struct {
    const char* word;
    std::optional<std::uint64_t> value;
    bool plain;  // nothing but digits, commas and points (when it fits)
  } cases[] = {
      {"1,234,567", 1234567, true},
      {"12.345", 12345, true},
      {"n/a", 0, false},
      {"", 0, true},
      {"0000000000000000000000000000000000042", 42, true},
      {"0000000000000000000000000000000000042x", 42, false},
      {"18446744073709551615", UINT64_MAX, true},
      {"18,446,744,073,709,551,615", UINT64_MAX, true},
      {"18446744073709551616", std::nullopt, true},
      {"99999999999999999999999", std::nullopt, true},
      {"a1b2c3", 123, false},
      {"1 234", 1234, false},
  };
  for (const auto& c : cases) {
    bool plain = !c.plain;
    EXPECT_EQ(c.value, gather_digits(c.word, plain)) << c.word;
    if (c.value) {
      EXPECT_EQ(c.plain, plain) << c.word;
    }
  }
}

TEST(GroupedTotal, MillionsThousandsUnits) {
  struct {
    std::uint64_t total;
    const char* text;
  } cases[] = {
      {0, "0"},
      {5, "5"},
      {999, "999"},
      {1000, "1,000"},
      {1234, "1,234"},
      {999999, "999,999"},
      {1000000, "1,000,000"},
      {1000567, "1,000,567"},
      {12000345, "12,000,345"},
      {999999999, "999,999,999"},
      {1234567890, "1234,567,890"},
      {UINT64_MAX, "18446744073709,551,615"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, grouped_total(c.total)) << c.total;
}

}  // namespace
}  // namespace tarnquill
