// The run's record: where the report and the warnings go, the club, and
// what the run has counted so far over all its inputs.
#pragma once

#include <cstdint>

#include "club_matcher.h"
#include "diagnostics.h"
#include "season_table.h"
#include "streams.h"

namespace tarnquill {

// One record for the whole run. Made only by its constructor, so a new field
// gets its start value here and never shifts another one.
struct club_report {
  club_report(text_stream& report, diagnostics& warnings, const club_matcher& club_name)
      : out(report), diag(warnings), club(club_name) {}

  text_stream& out;          // the report: standard output or the "-o" file
  diagnostics& diag;         // warnings, on standard error
  const club_matcher& club;  // the club name, and how it is found
  // How it is found in the input being read: `club`, or the name in an
  // older code page for a summary saved in one (legacy_encoding.h).
  const club_matcher* matching = &club;
  const club_matcher& match() const { return *matching; }
  std::uint64_t count = 0;   // club entries reported so far
  std::uint64_t total = 0;   // the club's score over all inputs
  // With --season: each entry's station and score, gathered for the table.
  season_table* season = nullptr;
};

}  // namespace tarnquill
