// Writes realistic score summaries for the benchmarks, the same bytes for
// the same seed on every machine.
//
//   make_summaries SIZE_BYTES SEED FILE
//
// A title and preamble; category blocks of 1 to 300 entries under a "~"
// marker line and a column heading whose "Score" stands at varying columns;
// single-operator and multi-operator categories; comma-grouped scores; about
// forty clubs, of which "Alpha Club" holds about 7% of the entries; an
// operators section listing every multi-operator station; CR LF line ends.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// splitmix64: tiny, fast and the same everywhere.
struct random_source {
  // Each next() first adds a fixed constant to this, so the output depends only on the seed and on
  // the number of draws made before.
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // A value in [0, n) by remainder; n must not be 0. Adding or reordering any draw changes
  // everything drawn after it for a given seed.
  std::uint64_t below(std::uint64_t n) { return next() % n; }
};

const char* const clubs[] = {
    "Alpha Club", "Beta Contest Group", "Gamma DX Society", "Delta Radio Club",
    "Lakeshore DX Association", "Granite State Radio Club", "Desert Rats DX Group",
    "Keystone Contesters", "Northfield Contest Club", "Pacific Coast Contesters",
    "Prairie Fire Radio Club", "Blue Ridge Amateurs", "Tidewater DX Club",
    "Mountain Goats Contest Club", "River Valley ARC", "Harbor Lights Radio",
    "Cactus Flat Contesters", "Pine Barrens DX", "Iron Range Radio Club",
    "Bayou Contest Club", "Big Sky Amateurs", "High Plains DX", "Canyon Radio Club",
    "Green Mountain Contesters", "Sunset Coast DX", "Old Colony ARA",
    "Twin Cities DX Association", "Great Lakes Contesters", "Redwood Empire DX",
    "Ozark Contest Club", "Chesapeake Radio Club", "Appalachian Amateurs",
    "Gulf Coast DX", "Snake River Radio", "Black Hills Contesters",
    "Cape Cod Radio Club", "Mohawk Valley DX", "Piedmont Contest Club",
    "Sierra Nevada DX", "Hudson Valley Contesters"};
// 40 names: the entry loop picks the first one time in fourteen, about 7%, and otherwise one of
// the other 39 evenly.
constexpr std::size_t club_count = sizeof clubs / sizeof clubs[0];

const char* const single_categories[] = {
    "Single Op High Power", "Single Op Low Power", "Single Op QRP",
    "Single Op Assisted High Power", "Single Op Assisted Low Power",
    "Single Op Single Band 20m", "Single Op Single Band 40m", "Single Op Rookie"};
const char* const multi_categories[] = {
    "Multi-Single (M/S)", "Multi-Op Two Transmitter (M/2)",
    "Multi-Multi (M/M)", "Multi-Op Distributed", "Multi-Single Low Power (M/S)"};

// A comma goes before each digit that has a multiple of three digits to its right: 1234567 gives
// 1,234,567, and 999 stays 999.
std::string grouped(std::uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The last decimal digit, then the rest of the serial in base 26, lowest letter first: 1234 gives
// Q4, then 123 = 19 + 4*26 gives TE. The loop writes at least one letter and none past the highest
// nonzero one, so distinct serials give distinct callsigns.
std::string callsign(std::uint64_t serial) {
  std::string call = "Q" + std::to_string(serial % 10);
  serial /= 10;
  do {
    call += static_cast<char>('A' + serial % 26);
    serial /= 26;
  } while (serial != 0);
  return call;
}

// Never shortens: a long "CALL (CALL)" pushes the rest of its entry to the right.
std::string pad(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_summaries SIZE_BYTES SEED FILE\n");
    return 2;
  }
  std::uint64_t target = std::stoull(argv[1]);
  random_source random{std::stoull(argv[2])};
  std::FILE* out = std::fopen(argv[3], "wb");
  if (out == nullptr) {
    std::perror(argv[3]);
    return 1;
  }
  std::string text;
  std::uint64_t written = 0;
  // Flushes every 1 MiB; `written` counts only flushed bytes, so written plus text.size() is
  // everything produced.
  auto line = [&](const std::string& l) {
    text += l;
    text += "\r\n";
    if (text.size() >= (1 << 20)) {
      std::fwrite(text.data(), 1, text.size(), out);
      written += text.size();
      text.clear();
    }
  };

  line("Summary of claimed scores, compiled from reports posted by the entrants");
  line(std::to_string(1995 + random.below(30)) + " Benchmark DX Contest, CW - Claimed Scores");
  line("Scores are as claimed and subject to log checking.");
  line("");

  std::vector<std::string> operator_lines;
  std::uint64_t serial = random.below(1000);
  // The target is checked only between blocks, so the file passes SIZE_BYTES by up to one block
  // plus the operators section.
  while (written + text.size() < target) {
    bool multi = random.below(5) == 0;
    // "Score" ends at column call_width+12, and so does each right-aligned 12-wide score after its
    // padded call, so the score column moves with call_width, from 10 to 17.
    std::size_t call_width = 10 + random.below(8);
    line(std::string(40 + random.below(40), '~'));
    line(pad("Call", call_width) + "       Score   QSOs  Mults  Club");
    line(multi ? multi_categories[random.below(5)] : single_categories[random.below(8)]);
    std::uint64_t entries = 1 + random.below(300);
    for (std::uint64_t i = 0; i < entries; ++i) {
      std::string call = callsign(serial++);
      std::string shown = call;
      if (multi && random.below(2) == 0) shown += " (" + callsign(serial++) + ")";
      const char* club = random.below(14) == 0 ? clubs[0] : clubs[1 + random.below(club_count - 1)];
      // The largest score is 19,999,999, ten characters once grouped, so the 12-wide field's
      // padding never goes negative.
      std::uint64_t score = random.below(8) == 0 ? random.below(1000) : random.below(20000000);
      std::string entry = pad(shown, call_width);
      std::string score_text = grouped(score);
      entry += std::string(12 - score_text.size(), ' ') + score_text;
      entry += "  " + pad(std::to_string(random.below(9000)), 5);
      entry += "  " + pad(std::to_string(random.below(900)), 5) + "  " + club;
      line(entry);
      // Every multi-operator entry gets an operator line: its own call and two new ones, each from
      // the next serial, so no callsign repeats.
      if (multi) {
        // At least one space after the callsign, however long it is.
        std::string operators = pad(call + ' ', 7) + callsign(serial++);
        operators += ' ';
        operators += callsign(serial++);
        operator_lines.push_back(operators);
      }
    }
  }
  // Placed after every block, and holds all the operator lines gathered over the run.
  line("Operators:");
  for (const std::string& l : operator_lines) line(l);
  std::fwrite(text.data(), 1, text.size(), out);
  // The exit status is 1 when closing fails, including its final flush.
  return std::fclose(out) == 0 ? 0 : 1;
}
