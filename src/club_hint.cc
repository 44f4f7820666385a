#include "club_hint.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "byte_vectors.h"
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

// The entry lines of one input, as the scanner tells entry lines apart:
// after a marker, its heading and category lines, up to the operators
// section. With a `search`, only those it stops at (at least every line
// that may matter); without, every one.
template <class Found>
void each_entry_line(line_reader& reader, const event_texts* search, Found&& found) {
  enum { before_block, heading, category, entries } where = before_block;
  std::string_view line;
  for (;;) {
    if (search != nullptr && reader.at_line_start() && (where == before_block || where == entries))
      reader.skip_lines(*search);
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

// Texts found in the inputs, each with where it was first seen and on how
// many lines; at most `most` different ones.
class sightings {
 public:
  explicit sightings(std::size_t most) : most_(most) {}
  void add(std::string_view text, const std::string& file, std::size_t line) {
    // Kept in order of their texts, looked up by the line's own bytes: no
    // string is made for a text seen before, which most are (a summary
    // names a few dozen clubs).
    auto at = std::lower_bound(order_.begin(), order_.end(), text,
                               [&](std::size_t i, std::string_view t) { return list_[i].text < t; });
    if (at != order_.end() && list_[*at].text == text) {
      ++list_[*at].lines;
      return;
    }
    if (list_.size() == most_) return;
    order_.insert(at, list_.size());
    list_.push_back({std::string(text), file, line, 1});
  }
  // The one seen on most lines among those `wanted` keeps; nullptr if none.
  template <class Wanted>
  const near_miss* most_seen(Wanted&& wanted) const {
    const near_miss* best = nullptr;
    for (const near_miss& s : list_)
      if ((best == nullptr || s.lines > best->lines) && wanted(s.text)) best = &s;
    return best;
  }

 private:
  std::size_t most_;
  std::vector<near_miss> list_;     // in the order first seen
  std::vector<std::size_t> order_;  // list_'s indexes, by text
};

// The fields of an entry line that may be a club's name: after the first
// (the callsign), bounded by a tab, a comma or two spaces, holding a
// letter. Every entry line of the inputs is split so when the name matched
// nothing: the bounds are found sixteen bytes at a time where the line
// searches use vectors.
template <class Field>
void each_named_field(std::string_view line, Field&& field) {
  std::size_t start = 0, index = 0;
  auto field_ends = [&](std::size_t at) {
    std::string_view text = line.substr(start, at - start);
    start = at + 1;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty() || index++ == 0) return;
    if (std::any_of(text.begin(), text.end(),
                    [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }))
      field(text);
  };
  std::size_t at = 0;
  if (vectors::line_vectors()) {
    using ops = vectors::line_ops;
    const ops::vec space = ops::splat(' '), tab = ops::splat('\t'), comma = ops::splat(',');
    for (; at + vectors::line_width + 1 <= line.size(); at += vectors::line_width) {
      const char* p = line.data() + at;
      const ops::vec bytes = ops::load(p);
      vectors::bits bounds = ops::mask(ops::either(ops::either(ops::eq(bytes, tab), ops::eq(bytes, comma)),
                                                   ops::both(ops::eq(bytes, space), ops::eq(ops::load(p + 1), space))));
      for (; bounds != 0; bounds &= bounds - 1) field_ends(at + vectors::lowest_bit(bounds));
    }
  }
  for (; at < line.size(); ++at) {
    char c = line[at];
    if (c == '\t' || c == ',' || (c == ' ' && at + 1 < line.size() && line[at + 1] == ' ')) field_ends(at);
  }
  field_ends(line.size());
}

}  // namespace

void suggest_club_name(run_env& env, std::span<const std::string> inputs,
                       const club_matcher& club, diagnostics& diag) {
  if (!club.loose_lines()) return;  // a name of blanks alone
  sightings loose(20), fields(5000);
  std::optional<near_miss> exact;  // the first line holding the name as given, and how many do
  line_reader reader(env.block_size());
  // Each pass reads the inputs again, and only when the one before found
  // nothing to say.
  auto read_all = [&](const event_texts* search, auto&& found) {
    for (const std::string& name : inputs) {
      if (!env.reads_again(name)) continue;
      std::unique_ptr<byte_source> source = env.open_input(name);
      if (!source) continue;
      reader.start(std::move(source));
      each_entry_line(reader, search, [&](std::string_view line, std::size_t number) { found(line, name, number); });
    }
  };
  // The name in another case or spacing, or as given: only lines with its
  // rarest letter can hold either.
  read_all(&*club.loose_lines(), [&](std::string_view line, const std::string& name, std::size_t number) {
    if (club.find(line) != std::string_view::npos) {
      if (!exact) exact = near_miss{std::string(line), name, number, 0};
      ++exact->lines;
    } else if (std::optional<std::string_view> text = club.find_loosely(line)) {
      loose.add(*text, name, number);
    }
  });
  const near_miss* best = loose.most_seen([](const std::string&) { return true; });
  // A name mistyped may lack the letters of the real one: every entry
  // line's fields, compared with the name.
  if (best == nullptr && !exact) {
    read_all(nullptr, [&](std::string_view line, const std::string& name, std::size_t number) {
      each_named_field(line, [&](std::string_view field) { fields.add(field, name, number); });
    });
    best = fields.most_seen([&](const std::string& field) { return club.resembles(field); });
  }
  const std::string quoted = diagnostics::quote(club.name());
  if (best != nullptr) {
    diag.in_file(best->file, best->line,
                 std::string(messages::did_you_mean_head) + quoted + std::string(messages::did_you_mean_middle) +
                     diagnostics::quote(best->text) + "? (" + std::to_string(best->lines) +
                     std::string(messages::did_you_mean_tail));
  } else if (exact) {
    // The name is there, and no entry was counted: say why, as far as the
    // line shows it.
    std::string message = std::string(messages::name_not_counted_head) + quoted +
                          std::string(messages::name_not_counted_middle) + std::to_string(exact->lines) +
                          std::string(messages::name_not_counted_tail);
    message += is_comma_separated_row(exact->text) ? messages::comma_separated
               : is_tab_separated_row(exact->text) ? messages::tab_separated
                                                   : messages::see_warnings_above;
    diag.in_file(exact->file, exact->line, message);
  } else {
    diag.on_command_line(std::string(messages::did_you_mean_head) + quoted + std::string(messages::in_no_input));
  }
}

}  // namespace tarnquill
