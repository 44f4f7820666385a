#include "listed_stations.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text_rules.h"

namespace tarnquill {
namespace {

using repeat = listed_stations::repeat;

// What the repeats must be: every entry's callsign looked up in a map.
std::string by_map(const std::vector<std::pair<std::string, std::size_t>>& entries) {
  std::map<std::string, std::pair<std::size_t, std::size_t>, std::less<>> seen;  // first line, times
  std::string found;
  for (const auto& [entry, line] : entries) {
    const std::string_view call = entry_callsign(entry);
    if (call.empty()) continue;
    auto [it, added] = seen.try_emplace(std::string(call), line, 1);
    if (!added)
      found += std::string(call) + " line " + std::to_string(line) + " first " + std::to_string(it->second.first) +
               " times " + std::to_string(++it->second.second) + "\n";
  }
  return found;
}

std::vector<repeat> noted(listed_stations& stations,
                          const std::vector<std::pair<std::string, std::size_t>>& entries) {
  for (const auto& [entry, line] : entries) stations.note_entry(entry, line);
  return stations.repeats();
}

std::string shown(const std::vector<repeat>& repeats) {
  std::string text;
  for (const repeat& r : repeats) {
    for (char c : r.call()) text += c == '\0' ? std::string("\\0") : std::string(1, c);
    text += " line " + std::to_string(r.line) + " first " + std::to_string(r.first_line) + " times " +
            std::to_string(r.times) + "\n";
  }
  return text;
}

// Entries of every shape the callsign can take: shorter than eight bytes,
// cut by "(", exactly seven and eight bytes long, after spaces, with a 0
// byte inside, or with no callsign at all.
TEST(ListedStations, EveryShapeOfCallsign) {
  using namespace std::string_literals;
  struct {
    const char* what;
    std::vector<std::pair<std::string, std::size_t>> entries;
    std::string want;
  } cases[] = {
      {"a short line and a long one", {{"Q1A 5", 3}, {"Q1A        5,000 Alpha", 9}}, "Q1A line 9 first 3 times 2\n"},
      {"cut by \"(\"", {{"Q1AA(Q2BB) 10 A", 4}, {"Q1AA (Q3CC) 20 A", 5}}, "Q1AA line 5 first 4 times 2\n"},
      {"seven bytes, then eight with the same start",
       {{"Q1ABCDE 5 A", 1}, {"Q1ABCDEF 5 A", 2}, {"Q1ABCDE 6 A", 3}, {"Q1ABCDEF 7 A", 4}},
       "Q1ABCDE line 3 first 1 times 2\nQ1ABCDEF line 4 first 2 times 2\n"},
      {"spaces and \"(\" first", {{"Q1AA     1 A", 6}, {" Q1AA    2 A", 7}, {"((Q1AA   4 A", 8}},
       "Q1AA line 7 first 6 times 2\nQ1AA line 8 first 6 times 3\n"},
      {"a 0 byte is part of the callsign",
       {{"Q1\0A    1 A"s, 1}, {"Q1      2 A", 2}, {"Q1\0A    3 A"s, 3}, {"Q1\0\0   4 A"s, 4}},
       "Q1\\0A line 3 first 1 times 2\n"},
      {"no callsign", {{"   (( ", 1}, {"(", 2}, {"", 3}}, ""},
      {"a tab is part of the callsign", {{"Q1\tAA 5 A", 1}, {"Q1 6 A", 2}, {"Q1\tAA 7 A", 3}},
       "Q1\tAA line 3 first 1 times 2\n"},
      {"\"(\" then a space, in the first eight bytes", {{"Q1A(B 5 A", 1}, {"Q1A 6 A", 2}}, "Q1A line 2 first 1 times 2\n"},
      {"bytes above 0x7F", {{"\xC3\xA9Q1 5 A", 1}, {"\xC3\xA9Q2 5 A", 2}, {"\xC3\xA9Q1 6 A", 3}},
       "\xC3\xA9Q1 line 3 first 1 times 2\n"},
      {"two pieces of one long line", {{"Q1AA 1 A", 7}, {"Q1AA 2 A", 7}}, "Q1AA line 7 first 7 times 2\n"},
      {"lines far apart", {{"Q1AA 1 A", 1}, {"Q1AA 1 A", 100000}, {"Q1AA 1 A", 100254}, {"Q1AA 1 A", 100255}},
       "Q1AA line 100000 first 1 times 2\nQ1AA line 100254 first 1 times 3\n"
       "Q1AA line 100255 first 1 times 4\n"},
  };
  for (const auto& c : cases) {
    listed_stations stations;
    EXPECT_EQ(c.want, shown(noted(stations, c.entries))) << c.what;
  }
}

// Hundreds of thousands of stations, past a chunk and a few sizes of the
// bit sets, so that many differ only in bits the sets do not keep, with a
// few listed two or three times, far apart or not: the same repeats as a
// map finds. Then the next summary, smaller, sees none of them.
TEST(ListedStations, AsManyAsAMapFinds) {
  std::mt19937_64 random(20261214);
  auto call_of = [&](std::uint64_t serial) {
    std::string call = "Q" + std::to_string(serial % 10);
    for (serial /= 10; serial != 0; serial /= 26) call += static_cast<char>('A' + serial % 26);
    return call;
  };
  listed_stations stations;
  for (const std::size_t summary : {std::size_t{300000}, std::size_t{5000}}) {
    std::vector<std::pair<std::string, std::size_t>> entries;
    std::vector<std::string> calls;
    std::size_t line = 5;
    for (std::size_t i = 0; i < summary; ++i) {
      std::string call;
      if (!calls.empty() && random() % 500 == 0) call = calls[random() % calls.size()];
      else call = call_of(i * 7919 % 1000003 + (summary == 5000 ? 2000000 : 0));
      if (random() % 50 == 0) call = "VP2V/" + call;
      calls.push_back(call);
      line += random() % 20 == 0 ? 255 + random() % 1000 : 1 + random() % 30;
      entries.push_back({call + std::string(1 + random() % 3, ' ') + "1,234  Alpha Club", line});
    }
    const std::string want = by_map(entries);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(want, shown(noted(stations, entries))) << summary << " stations";
    stations.clear();
  }
}

}  // namespace
}  // namespace tarnquill
