#include "club_hint.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "event_search.h"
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

// The entry lines of one input that may hold the club name, as the scanner
// tells entry lines apart: after a marker, its heading and category lines,
// up to the operators section.
// `search` stops at least at every line that may matter.
template <class Found>
void each_entry_line(line_reader& reader, const event_texts& search, Found&& found) {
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
                       const club_matcher& club, diagnostics& diag) {
  constexpr std::size_t most_kept = 20;
  if (!club.loose_lines()) return;
  std::vector<near_miss> misses;
  line_reader reader(env.block_size());
  for (const std::string& name : inputs) {
    std::unique_ptr<byte_source> source = env.open_input(name);
    if (!source) continue;
    reader.start(std::move(source));
    each_entry_line(reader, *club.loose_lines(), [&](std::string_view line, std::size_t number) {
      std::optional<std::string_view> text = club.find_loosely(line);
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
               std::string(messages::did_you_mean_head) + diagnostics::quote(club.name()) +
                   std::string(messages::did_you_mean_middle) + diagnostics::quote(best->text) +
                   "? (" + std::to_string(best->lines) + std::string(messages::did_you_mean_tail));
}

}  // namespace tarnquill
