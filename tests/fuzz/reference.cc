/*
 * Builds the expected report from the inputs one line at a time. numbered_lines_of cuts each input
 * into reads of at most 255 bytes, and run feeds each line to a run_state. Its line() walks from
 * the title through the preamble, then each block's marker, heading and category, its entries and
 * the operators section. Club entries wait in pending until the next marker, an "Operators:" line
 * or the input's end; flush then writes the block and adds up scores, the entry count,
 * duplicate-call warnings and repeated stations. end() must follow each input's last line: it
 * resets the per-input sets and opens the next input's repeats list.
 */
#include "reference.h"

#include <algorithm>
#include <optional>
#include <map>
#include <set>
#include <string_view>

#include "legacy_encoding.h"

namespace tarnquill::reference {

namespace {

// The states in reading order. Heading and category each take exactly one line, whatever it holds,
// before entries begin.
enum class state { seek_title, preamble, heading, category, entries, operators };

bool has(const std::string& line, const std::string& text) {
  return line.find(text) != std::string::npos;
}

// Reads a leading integer the way atoi would, but on a digit string, so no length can overflow.
// "2009 Contest" gives 2009 and is a title; "1990" and "-2009" are not; "000123456" strips to five
// digits and is a title without being parsed.
bool title(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size() && std::string(" \t\n\v\f\r").find(line[i]) != std::string::npos) ++i;
  bool minus = false;
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) minus = line[i++] == '-';
  std::string digits;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') digits += line[i++];
  while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
  if (minus || digits.empty()) return false;
  return digits.size() > 4 || std::stoi(digits) >= 1991;
}

struct run_state {
  std::string club, marker, heading, category, report, warnings;
  std::string other;  // the club name in an older code page, for this input
  std::uint64_t total = 0, count = 0;
  std::size_t line_number = 0;  // of the line being read
  std::vector<std::pair<std::string, std::size_t>> pending;  // entries and their lines
  std::set<std::string> calls;
  std::map<std::string, std::pair<std::size_t, std::size_t>> stations;  // first line, listings
  // Starts with one list so the first input has a place for its repeats; each end() opens another.
  std::vector<std::vector<listed_again>> repeats{{}};
  state now = state::seek_title;
  // Set after the first input, so later inputs' preamble lines are not copied.
  bool later = false;

  // Writes a block only when it has club entries, so blocks with none leave no trace in the
  // report.
  void flush() {
    if (pending.empty()) return;
    report += marker + "\r\n" + heading + "\r\n";
    // Scores are read around the column where "Score" ends. With the heading "Call        Score
    // QSOs  Club", at is 12 and score looks from column 16.
    std::size_t at = heading.find("Score");
    report += category + "\r\n";
    bool multi = has(category, "M/S") || has(category, "M/2") || has(category, "M/M") ||
                 has(category, "Multi-Op");
    for (const auto& [entry, line] : pending) {
      report += entry + "\r\n";
      // Every entry counts, even one whose score is missing or cannot be added.
      ++count;
      if (at != std::string::npos) score(entry, at + 4);
      // The callsign is the first word, with '(' treated like a space: "( (   7  Club" gives "7".
      // An entry of only spaces and parentheses has none, and adds no station or call.
      std::size_t b = entry.find_first_not_of(" (");
      if (b == std::string::npos) continue;
      std::string call = entry.substr(b, entry.find_first_of(" (", b) - b);
      // try_emplace keeps the line of a station's first listing. The second number counts listings
      // so far, so a third listing is recorded with times 3.
      auto [station, first] = stations.try_emplace(call, line, 0);
      if (++station->second.second > 1)
        repeats.back().push_back({line, call, station->second.first, station->second.second});
      // calls gathers callsigns from multi-operator blocks only, across every block of this input;
      // it feeds the duplicate warning and the operators section.
      if (multi && !calls.insert(call).second) warnings += "Duplicat call: " + call + "\n";
    }
    report += "\r\n";
    pending.clear();
  }

  // Walks left from the column to the last space at or before it, then takes the next word and
  // keeps only its digits. For "Q1AA    1,234,567  1500  Club" and column 16, it stops at index 7,
  // reads "1,234,567" and adds 1234567.
  void score(const std::string& entry, std::size_t column) {
    long i = static_cast<long>(std::min(column, entry.size()));
    while (i >= 0 && (static_cast<std::size_t>(i) == entry.size() || entry[static_cast<std::size_t>(i)] != ' ')) --i;
    std::size_t start = i < 0 ? entry.size() : entry.find_first_not_of(' ', static_cast<std::size_t>(i));
    if (i < 0 || start == std::string::npos) {
      return;  // warned about
    }
    std::string word = entry.substr(start, entry.find(' ', start) - start);
    std::string digits;
    for (char c : word)
      if (c >= '0' && c <= '9') digits += c;
    while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
    // The largest uint64 as text. A longer digit string, or an equally long one that compares
    // greater, could not be parsed by stoull.
    const std::string max = "18446744073709551615";
    if (digits.size() > max.size() || (digits.size() == max.size() && digits > max)) {
      return;  // warned about
    }
    std::uint64_t value = digits.empty() ? 0 : std::stoull(digits);
    // Reaching UINT64_MAX exactly is allowed; only going past it skips the score.
    if (value > UINT64_MAX - total) {
      return;  // warned about
    }
    total += value;
  }

  void line(const std::string& text) {
    switch (now) {
      case state::seek_title:
        if (title(text)) {
          report += text + "\r\n";
          now = state::preamble;
        }
        break;
      case state::preamble:
        if (!text.empty() && text[0] == '~') {
          marker = text;
          now = state::heading;
        } else if (!later) {
          report += text + "\r\n";
        }
        break;
      case state::heading:
        heading = text;
        now = state::category;
        break;
      case state::category:
        category = text;
        now = state::entries;
        break;
      case state::entries:
        if (!text.empty() && text[0] == '~') {
          flush();
          marker = text;
          now = state::heading;
        } else if (has(text, "Operators:")) {
          flush();
          // The operators line and a blank line are kept only when a multi-operator block gave
          // callsigns to look for.
          if (!calls.empty()) report += text + "\r\n\r\n";
          now = state::operators;
        } else if (has(text, club) || (!other.empty() && has(text, other))) {
          pending.emplace_back(text, line_number);
        }
        break;
      // No line leaves this state: the rest of the input is read as operators lines until end().
      case state::operators: {
        std::size_t i = text.find_first_not_of(' ');
        // The key is the first word with its leading spaces kept, so an indented line never
        // matches a callsign.
        std::string key = text.substr(0, i == std::string::npos ? text.size() : text.find(' ', i));
        if (!text.empty() && calls.count(key) != 0) report += text + "\r\n";
        break;
      }
    }
  }

  // Returns to preamble, not seek_title, so later inputs need no title line; their text before the
  // first marker is dropped.
  void end() {
    flush();
    report += "\r\n";
    now = state::preamble;
    later = true;
    calls.clear();
    stations.clear();
    repeats.emplace_back();
  }
};

}  // namespace

// Each read takes up to 255 bytes, ending after an LF, and its text stops at the first CR, LF or
// NUL. The number grows only after a read that ended with an LF. A 300-byte line plus LF gives a
// 255-byte piece and a 45-byte piece, both numbered 1. A 255-byte line plus LF gives that line and
// then an empty one with the same number.
std::vector<std::pair<std::string, std::size_t>> numbered_lines_of(const std::string& input) {
  std::vector<std::pair<std::string, std::size_t>> lines;
  std::size_t number = 1;
  // A UTF-8 byte-order mark is no part of the first line.
  std::size_t i = input.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (i < input.size()) {
    std::size_t j = i;
    bool ended = false;
    while (j < input.size() && j - i < 255) {
      if (input[j++] == '\n') {
        ended = true;
        break;
      }
    }
    std::string piece = input.substr(i, j - i);
    // Built with length 3 so that the NUL is among the characters searched for.
    lines.emplace_back(piece.substr(0, piece.find_first_of(std::string("\r\n\0", 3))), number);
    if (ended) ++number;
    i = j;
  }
  return lines;
}

std::vector<std::string> lines_of(const std::string& input) {
  std::vector<std::string> lines;
  for (auto& [text, number] : numbered_lines_of(input)) lines.push_back(std::move(text));
  return lines;
}

result run(const std::string& club, const std::vector<std::string>& inputs) {
  run_state run;
  // A summary whose first 4 KiB are not UTF-8, or all ASCII, is searched
  // for the club name as given and as an older code page holds it, when the
  // name has letters outside ASCII.
  const std::optional<legacy_form> legacy = legacy_club_name(club);
  run.club = club;
  for (const std::string& input : inputs) {
    const std::string_view head = std::string_view(input).substr(0, 4096);
    const bool ascii = std::all_of(head.begin(), head.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    run.other = legacy && (ascii || !is_valid_utf8(head)) ? legacy->bytes : std::string();
    for (const auto& [text, number] : numbered_lines_of(input)) {
      run.line_number = number;
      run.line(text);
    }
    run.end();
  }
  run.repeats.pop_back();  // the one opened after the last input
  return {run.report, run.warnings, run.total, run.count, run.repeats};
}

// Only thousands and units are padded to three digits; the millions part is written whole. So
// 1234567890 gives "1234,567,890" and 1000 gives "1,000".
std::string grouped(std::uint64_t total) {
  std::string units = std::to_string(total % 1000), thousands = std::to_string(total / 1000 % 1000);
  auto three = [](std::string s) { return std::string(3 - s.size(), '0') + s; };
  if (total >= 1000000) return std::to_string(total / 1000000) + "," + three(thousands) + "," + three(units);
  if (total >= 1000) return thousands + "," + three(units);
  return units;
}

}  // namespace tarnquill::reference
