// The club's stations of one summary, each with the line it was listed on.
// A station listed twice (an overlay category beside its own, a block
// pasted twice) has its score counted twice; naming it means comparing
// every entry's callsign with all the others of the summary.
//
// Every club entry passes through here, and a large summary has hundreds
// of thousands, so noting one is an 8-byte append and little else: nearly
// every entry line starts with a callsign of one to seven bytes and a
// space, so its first eight bytes, cut at the first space or "(", are the
// callsign. Shifted up a byte, they leave the lowest byte for the step from
// the line of the station noted before, so no line number is stored beside
// them. A callsign found the slow way (after spaces, or with a tab in its
// first eight bytes) is keyed the same; a longer one is numbered, and
// keyed by its number.
//
// The comparing is done once, at the summary's end: a bit set of 16 bits
// a station (in the cache up to a few hundred thousand of them) finds the
// few stations whose bit another set first and that may have been listed
// before; a second pass over the stations, with the lines added up from
// the steps, names those that were.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "callsign_set.h"

namespace tarnquill {

class listed_stations {
 public:
  // Notes the station of the club entry `entry`, listed on `line`.
  void note_entry(std::string_view entry, std::size_t line) {
    if constexpr (std::endian::native == std::endian::little) {
      if (entry.size() >= 8) {
        std::uint64_t word;
        std::memcpy(&word, entry.data(), 8);
        // The high bit of each byte below "(" that no such byte precedes
        // (exact for the first, which is all that is used): a space or a
        // "(" ends the callsign; anything else there (a 0 inside would
        // make two callsigns one key, a tab) goes the slow way.
        const std::uint64_t low = (word - 0x2929292929292929ULL) & ~word & 0x8080808080808080ULL;
        const unsigned end = static_cast<unsigned>(std::countr_zero(low)) - 7;  // in bits
        // One to seven bytes, ended by a space or "(".
        if (end - 8 <= 48 && ((word >> end & 0xFF) | 0x08) == 0x28) {
          append((word & ((std::uint64_t{1} << end) - 1)) << 8, line);
          return;
        }
      }
    }
    note_other(entry, line);
  }

  // One listing of a station listed before it in the summary: the line of
  // its first listing, and how many listings it has up to this one (2 for
  // the first repeat).
  struct repeat {
    std::size_t line = 0;
    std::size_t first_line = 0;
    std::size_t times = 0;
    // The callsign: up to seven bytes held here, or a longer one held by
    // the stations until they are cleared.
    std::array<char, 7> short_call{};
    std::size_t short_size = 0;
    std::string_view long_call;
    std::string_view call() const {
      return short_size != 0 ? std::string_view(short_call.data(), short_size) : long_call;
    }
  };
  // The repeats, in line order. Not const: the bit sets it works in are
  // kept for the next summary.
  std::vector<repeat> repeats();

  // Forgets the stations; their memory is kept for the next summary.
  void clear();

 private:
  static constexpr std::size_t far = 255;  // a step to a line this far or more is kept aside
  static constexpr std::uint64_t key_bits = ~std::uint64_t{0xFF};

  // 64 Ki stations a chunk: the noted stations are never moved, so each
  // chunk is written once.
  static constexpr std::size_t chunk_size = 65536;

  // `key`: the callsign's bytes, zero-padded, at most seven, above a zero
  // byte, which takes the step from the line of the station noted before
  // (`far` when it is that or more: the line is then kept aside).
  void append(std::uint64_t key, std::size_t line) {
    std::size_t step = line - last_line_;
    last_line_ = line;
    if (step >= far) [[unlikely]] {
      far_lines_.push_back(line);
      step = far;
    }
    if (next_ == end_) [[unlikely]] new_chunk();
    *next_++ = key | step;
  }
  // How many stations are noted as keys.
  std::size_t count() const {
    if (next_ == nullptr) return 0;
    return (filled_ - 1) * chunk_size + static_cast<std::size_t>(next_ - chunks_[filled_ - 1].get());
  }
  void new_chunk();
  // The keys of the stations that may have been listed before them.
  std::vector<std::uint64_t> maybe_listed_again();
  // Adds to `found` the stations of `maybe` that were.
  void name_repeats(std::vector<std::uint64_t>& maybe, std::vector<repeat>& found);
  void note_other(std::string_view entry, std::size_t line);
  // The repeat of the station of `key`.
  repeat repeat_of(std::uint64_t key, std::size_t line, std::size_t first_line, std::size_t times) const;

  std::vector<std::unique_ptr<std::uint64_t[]>> chunks_;
  std::size_t filled_ = 0;            // chunks written to, the last one being filled
  std::uint64_t* next_ = nullptr;     // where the next station goes
  std::uint64_t* end_ = nullptr;      // the end of the chunk being filled
  std::size_t last_line_ = 0;         // the line of the last station
  std::vector<std::size_t> far_lines_;  // the lines reached by a step of `far`, in order
  // The longer callsigns, and their numbers.
  callsign_set long_calls_;
  // The comparing's memory, kept for the next summary: a bit per place
  // for the stations, then for those that may be listed again, and the
  // latter's first lines and listings so far.
  std::vector<std::uint64_t> seen_bits_, maybe_bits_, listings_;
};

// The warning's text for one repeat: the station, the line it was first
// listed on, and how many times its score was counted so far.
std::string listed_again_message(const listed_stations::repeat& again);

}  // namespace tarnquill
