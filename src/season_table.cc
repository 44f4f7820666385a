#include "season_table.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "callsign_set.h"
#include "legacy_encoding.h"
#include "text_rules.h"

namespace tarnquill {

namespace {

constexpr std::string_view crlf = "\r\n";

// How many columns a terminal gives a text: a character of UTF-8 is one,
// whatever its bytes; text in another encoding, a byte each.
std::size_t columns_of(std::string_view text) {
  if (!is_valid_utf8(text)) return text.size();
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A table of text cells, written with each column as wide as its widest
// cell: the first column to the left, the numbers to the right.
class aligned_table {
 public:
  void add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }
  void write(text_stream& out) const {
    std::vector<std::size_t> widths;
    for (const auto& row : rows_) {
      widths.resize(std::max(widths.size(), row.size()));
      for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], columns_of(row[i]));
    }
    for (const auto& row : rows_) {
      std::string line;
      for (std::size_t i = 0; i < row.size(); ++i) {
        const std::string pad(widths[i] - columns_of(row[i]), ' ');
        line += i == 0 ? row[i] + pad : "  " + pad + row[i];
      }
      // No spaces after the last cell.
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out.write(line);
      out.write(crlf);
    }
  }

 private:
  std::vector<std::vector<std::string>> rows_;
};

// A field as RFC 4180 writes it: in quotes, its quotes doubled, when it
// holds a comma, a quote or a line end.
std::string csv_field(std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

void write_csv_row(text_stream& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i != 0) out.write(",");
    out.write(csv_field(fields[i]));
  }
  out.write(crlf);
}

// A title or callsign as the tables write it: in UTF-8, whatever the
// summary was saved in, so that one table (and one CSV file) is in one
// encoding. Text that is not UTF-8 is read as Windows-1252, the code page
// such summaries are mostly saved in.
std::string in_utf8(std::string_view text) {
  if (is_valid_utf8(text)) return std::string(text);
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const char32_t code = byte < 0x80 ? byte : legacy_tables::windows_1252[byte - 0x80];
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

// The station an entry's callsign names: the callsign ends at a tab or a
// non-breaking space as well as at a space, and "q1rx" is Q1RX. Empty when
// `call` needs no change.
std::string station_spelling(std::string_view call) {
  const bool plain = std::none_of(call.begin(), call.end(), [](char c) {
    return c == '\t' || c == '\xC2' || (c >= 'a' && c <= 'z');
  });
  if (plain) return {};
  std::string spelled(call.substr(0, std::min(call.find('\t'), call.find("\xC2\xA0"))));
  for (char& c : spelled)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return spelled.empty() ? std::string(call) : spelled;
}

}  // namespace

season_table::station& season_table::find_or_add(std::string_view call, std::uint64_t h) {
  // Most callsigns are eight bytes or less: compared as one number, with
  // no call and no look at text_.
  std::uint64_t head = 0;
  std::memcpy(&head, call.data(), std::min<std::size_t>(call.size(), 8));
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = h & mask;; at = (at + 1) & mask) {
    const std::uint32_t held = slots_[at];
    if (held == 0) {
      slots_[at] = static_cast<std::uint32_t>(stations_.size() + 1);
      station& added = stations_.emplace_back();
      added.hash = h;
      added.head = head;
      added.text_at = text_.size();
      added.text_size = static_cast<std::uint32_t>(call.size());
      text_.append(call);
      return added;
    }
    station& s = stations_[held - 1];
    if (s.hash == h && s.head == head && s.text_size == call.size() &&
        (call.size() <= 8 || call_of(s).substr(8) == call.substr(8)))
      return s;
  }
}

void season_table::grow() {
  slots_.assign(slots_.empty() ? 1024 : 2 * slots_.size(), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = 0; i < stations_.size(); ++i) {
    std::size_t at = stations_[i].hash & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = static_cast<std::uint32_t>(i + 1);
  }
}

void season_table::end_block() {
  // Room for the whole block first: then no slot moves while the block's
  // slots are being fetched.
  while (2 * (stations_.size() + block_.size()) > slots_.size()) grow();
  for (entry& e : block_) {
    e.spelled = station_spelling(e.call);
    if (!e.spelled.empty()) e.call = e.spelled;
    e.hash = callsign_set::hash(e.call);
  }
  // Two steps ahead: the slot of the entry eight on, then the station its
  // home slot names four on (most stations are found there, at once).
  constexpr std::size_t ahead = 8, station_ahead = 4;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = 0; i < block_.size(); ++i) {
    if (i + ahead < block_.size()) __builtin_prefetch(&slots_[block_[i + ahead].hash & mask]);
    if (i + station_ahead < block_.size()) {
      const std::uint32_t held = slots_[block_[i + station_ahead].hash & mask];
      if (held != 0) __builtin_prefetch(&stations_[held - 1]);
    }
    add(block_[i]);
  }
  block_.clear();
}

void season_table::add(const entry& e) {
  // An entry of only spaces and "(" has no station to name.
  if (e.call.empty()) return;
  station& s = find_or_add(e.call, e.hash);
  const auto summary = static_cast<std::uint32_t>(summaries_.size());
  if (s.last_summary != summary) {
    s.last_summary = summary;
    ++s.summaries;
  }
  // No sum here can overflow: each score is one the total took.
  s.season += e.score;
  s.best = std::max(s.best, e.score);
}

void season_table::end_summary(std::string_view title, std::string_view file, std::uint64_t entries,
                               std::uint64_t score) {
  summaries_.push_back({in_utf8(title.empty() ? file : title), entries, score});
}

std::vector<season_table::station_row> season_table::stations() const {
  std::vector<station_row> rows;
  rows.reserve(stations_.size());
  for (const station& s : stations_) rows.push_back({in_utf8(call_of(s)), s.summaries, s.season, s.best});
  std::sort(rows.begin(), rows.end(), [](const station_row& a, const station_row& b) {
    return a.season != b.season ? a.season > b.season : a.call < b.call;
  });
  return rows;
}

std::array<season_table::cells, 2> season_table::tables(std::string (*number)(std::uint64_t)) const {
  std::array<cells, 2> both;
  cells& by_summary = both[0];
  by_summary.push_back({"Summary", "Entries", "Score", "Running total"});
  std::uint64_t entries = 0, running = 0;
  for (const summary_row& row : summaries_) {
    entries += row.entries;
    running += row.score;
    by_summary.push_back({row.name, std::to_string(row.entries), number(row.score), number(running)});
  }
  by_summary.push_back({"Season total", std::to_string(entries), number(running), ""});
  cells& by_station = both[1];
  by_station.push_back({"Station", "Summaries", "Season score", "Best score"});
  for (const station_row& row : stations())
    by_station.push_back({row.call, std::to_string(row.summaries), number(row.season), number(row.best)});
  return both;
}

void season_table::write_text(text_stream& out) const {
  const std::array<cells, 2> both = tables(grouped_total);
  for (const cells& table : both) {
    if (&table != &both[0]) out.write(crlf);
    aligned_table aligned;
    for (const std::vector<std::string>& row : table) aligned.add(row);
    aligned.write(out);
  }
}

void season_table::write_csv(text_stream& out) const {
  // A byte-order mark: without one, spreadsheets read a CSV file in the
  // system's code page, not UTF-8.
  out.write("\xEF\xBB\xBF");
  const std::array<cells, 2> both = tables([](std::uint64_t n) { return std::to_string(n); });
  for (const cells& table : both) {
    if (&table != &both[0]) out.write(crlf);
    for (const std::vector<std::string>& row : table) write_csv_row(out, row);
  }
}

}  // namespace tarnquill
