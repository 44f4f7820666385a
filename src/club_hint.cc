#include "club_hint.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "event_search.h"
#include "input_checks.h"
#include "line_reader.h"
#include "messages.h"
#include "text_rules.h"

namespace tarnquill {

namespace {

struct near_miss {
  std::string text;  // as found in the input
  std::string file;
  std::size_t line = 0;
  std::uint64_t lines = 0;
};

// The letter of the club name least common in English text, in both cases:
// an entry line that holds the name in any case holds one of them, and the
// block search skips the lines that hold neither.
struct rare_letter {
  char lower = 0;
  char upper = 0;
};

rare_letter rarest_letter(std::string_view club) {
  constexpr std::string_view rarest_first = "zqxjkvbpygfwmucldrhsnioate";
  for (char letter : rarest_first) {
    for (char c : club) {
      if (ascii_lower(c) == letter) return {letter, static_cast<char>(letter - 'a' + 'A')};
    }
  }
  for (char c : club)
    if (c != ' ' && c != '\t') return {c, c};
  return {};
}

// The entry lines of one input that may hold the club name, as the scanner
// tells entry lines apart: after a marker, its heading and category lines,
// up to the operators section.
template <class Found>
void each_entry_line(line_reader& reader, const rare_letter& letter, Found&& found) {
  event_texts search;
  search.texts[0] = &letter.lower;
  search.texts[1] = &letter.upper;
  search.sizes[0] = search.sizes[1] = 1;
  search.count = letter.lower == letter.upper ? 1 : 2;
  search.markers = true;
  enum { before_block, heading, category, entries } where = before_block;
  std::string_view line;
  for (;;) {
    if (reader.at_line_start() && (where == before_block || where == entries))
      reader.skip_lines(search);
    if (!reader.next(line)) return;
    if (is_marker_line(line)) {
      where = heading;
    } else if (where == heading) {
      where = category;
    } else if (where == category) {
      where = entries;
    } else if (where == entries) {
      if (contains(line, "Operators:")) return;
      found(line, reader.line_number());
    }
  }
}

}  // namespace

void suggest_club_name(run_env& env, std::span<const std::string> inputs,
                       const std::string& club, diagnostics& diag) {
  constexpr std::size_t most_kept = 20;
  rare_letter letter = rarest_letter(club);
  if (letter.lower == 0) return;
  std::vector<near_miss> misses;
  line_reader reader(env.block_size());
  for (const std::string& name : inputs) {
    std::unique_ptr<byte_source> source = env.open_input(name);
    if (!source) continue;
    reader.start(std::move(source));
    each_entry_line(reader, letter, [&](std::string_view line, std::size_t number) {
      std::optional<std::string_view> text = loose_match(line, club);
      if (!text) return;
      for (near_miss& miss : misses) {
        if (miss.text == *text) {
          ++miss.lines;
          return;
        }
      }
      if (misses.size() < most_kept) misses.push_back({std::string(*text), name, number, 1});
    });
  }
  if (misses.empty()) return;
  const near_miss* best = &misses.front();
  for (const near_miss& miss : misses)
    if (miss.lines > best->lines) best = &miss;
  diag.in_file(best->file, best->line,
               std::string(messages::did_you_mean_head) + diagnostics::quote(club) +
                   std::string(messages::did_you_mean_middle) + diagnostics::quote(best->text) +
                   "? (" + std::to_string(best->lines) + std::string(messages::did_you_mean_tail));
}

}  // namespace tarnquill
