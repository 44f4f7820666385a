// The season at a glance: over a run's summaries, the club's entries and
// score in each summary, and each of its stations' season. A score keeper
// runs a whole season of summaries at once; a newsletter prints the club's
// score per contest and each member's season, which the report, one block
// after another and one grand total, does not show.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "streams.h"

namespace tarnquill {

class season_table {
 public:
  // One club entry of the summary being read: its station's callsign and
  // the score it added to the total. `call` must stay valid until
  // end_block(): the entries of a block are looked up together, so that
  // their cache misses overlap.
  void add_entry(std::string_view call, std::uint64_t score) { block_.push_back({call, score, 0, {}}); }
  void end_block();
  // The summary just read: its title line (empty when it has none: its
  // file name stands instead), and the entries and score it added.
  void end_summary(std::string_view title, std::string_view file, std::uint64_t entries,
                   std::uint64_t score);

  // The two tables as aligned text, CR LF line ends as in the report.
  void write_text(text_stream& out) const;
  // The two tables as comma-separated values (RFC 4180), each with its
  // header row, one after the other with an empty line between them.
  void write_csv(text_stream& out) const;

 private:
  struct summary_row {
    std::string name;  // the title line, or the file name
    std::uint64_t entries = 0;
    std::uint64_t score = 0;
  };
  struct station_row {
    std::string call;
    std::uint64_t summaries = 0;  // how many summaries list it
    std::uint64_t season = 0;     // its scores added up
    std::uint64_t best = 0;       // its best single score
  };
  // The stations by season score, highest first, ties by callsign.
  std::vector<station_row> stations() const;

  // Both tables, header rows first, as cells of text; `number` writes a
  // score.
  using cells = std::vector<std::vector<std::string>>;
  std::array<cells, 2> tables(std::string (*number)(std::uint64_t)) const;

  // A station's season so far. A season of many summaries lists hundreds
  // of thousands of stations, each entry looked up once: the callsigns
  // share one buffer, and a flat table of indexes finds them.
  struct station {
    std::uint64_t hash = 0;
    std::uint64_t head = 0;   // its callsign's first 8 bytes, zero-padded
    std::size_t text_at = 0;  // where its callsign starts in text_
    std::uint32_t text_size = 0;
    std::uint32_t last_summary = UINT32_MAX;  // the summary it was last listed in
    std::uint64_t summaries = 0, season = 0, best = 0;
  };
  std::string_view call_of(const station& s) const { return std::string_view(text_).substr(s.text_at, s.text_size); }
  station& find_or_add(std::string_view call, std::uint64_t h);
  void grow();

  struct entry {
    std::string_view call;
    std::uint64_t score;
    std::uint64_t hash = 0;
    std::string spelled;  // the callsign as the table keys it, when not `call` itself
  };
  void add(const entry& e);

  std::vector<entry> block_;          // the block's entries, not yet added
  std::vector<summary_row> summaries_;
  std::vector<station> stations_;     // in the order first listed
  std::string text_;                  // their callsigns, one after another
  std::vector<std::uint32_t> slots_;  // index + 1 into stations_, 0 when empty
};

}  // namespace tarnquill
