// Where the time goes: the line reader alone, the block search alone and the
// whole scan, over a summary made in memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "event_search.h"
#include "club_matcher.h"
#include "line_reader.h"
#include "memory_env.h"
#include "scanner.h"

namespace {

using namespace tarnquill;

// About 8 MB: blocks of 100 entries, one in fourteen the club's, CR LF.
const std::string& sample() {
  // Built once, on the first call, and shared by every benchmark, so making the text is never
  // timed.
  static const std::string text = [] {
    std::string s = "2026 Benchmark Contest\r\nPreamble\r\n\r\n";
    unsigned serial = 0;
    // The size is checked between blocks, so the text ends after the first block that passes 8
    // MiB.
    while (s.size() < 8 * 1024 * 1024) {
      bool multi = serial % 5 == 0;
      s += "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n";
      s += "Call              Score   QSOs  Mults  Club\r\n";
      s += multi ? "Multi-Single (M/S)\r\n" : "Single Op High Power\r\n";
      for (int i = 0; i < 100; ++i, ++serial) {
        char line[128];
        // Scores are ungrouped and right-aligned in nine characters; the club is "Alpha Club" when
        // the serial is a multiple of 14 and "Gamma DX Society" otherwise.
        std::snprintf(line, sizeof line, "Q%uAB%05u     %9u   %4u    %3u  %s\r\n", serial % 10,
                      serial, serial * 7919u % 20000000u, serial % 9000u, serial % 900u,
                      serial % 14 == 0 ? "Alpha Club" : "Gamma DX Society");
        s += line;
      }
    }
    s += "Operators:\r\n";
    return s;
  }();
  return text;
}

void BM_LineReaderNext(benchmark::State& state) {
  line_reader reader;
  for (auto _ : state) {
    // A new source over the same text each iteration; counting the lines and passing the count to
    // DoNotOptimize keeps the loop from being dropped.
    reader.start(std::make_unique<unhurried_source>(sample()));
    std::string_view line;
    std::size_t lines = 0;
    while (reader.next(line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sample().size()));
}
BENCHMARK(BM_LineReaderNext);

void BM_FindEventLine(benchmark::State& state) {
  // Searching for a club that is not there: the pass over every byte.
  std::string text = "\n" + sample();
  event_texts search;
  // "Zeta Club" appears nowhere in the sample; each size must equal its text's length.
  search.texts[0] = "Zeta Club";
  search.sizes[0] = 9;
  search.texts[1] = "Operators:";
  search.sizes[1] = 10;
  search.count = 2;
  for (auto _ : state) {
    const char* from = text.data() + 1;
    // The 12 bytes are "Operators:" and its CR LF.
    const char* limit = text.data() + text.size() - 12;  // before "Operators:"
    std::size_t line_ends = 0;
    benchmark::DoNotOptimize(find_event_line(from, limit, search, line_ends));
    benchmark::DoNotOptimize(line_ends);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_FindEventLine);

// Each iteration makes fresh sinks, diagnostics, report and scanner, so no total or callsign
// carries over; `fast` chooses scan_input over the whole reader instead of handing each line to
// scan_line, and end_input closes both paths.
void scan(benchmark::State& state, bool fast) {
  line_reader reader;
  for (auto _ : state) {
    string_sink out_sink, err_sink;
    text_stream out(out_sink), err(err_sink);
    diagnostics diag(err);
    const club_matcher club("Alpha Club");
    club_report report(out, diag, club);
    scanner scanner_state;
    reader.start(std::make_unique<unhurried_source>(sample()));
    if (fast) {
      scan_input(scanner_state, report, reader);
    } else {
      std::string_view line;
      while (reader.next(line)) scan_line(scanner_state, report, line);
    }
    end_input(scanner_state, report);
    benchmark::DoNotOptimize(report.total);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sample().size()));
}

void BM_ScanLineByLine(benchmark::State& state) { scan(state, false); }
void BM_ScanInput(benchmark::State& state) { scan(state, true); }
BENCHMARK(BM_ScanLineByLine);
BENCHMARK(BM_ScanInput);

}  // namespace

BENCHMARK_MAIN();
