// A bit filter over callsign hashes: it rules out most keys that are not in
// the callsign set without reading the set's table. Two bits of one 64-bit
// word a callsign, chosen by hash bits the table's slot and key do not use;
// a key is ruled out unless both are set. With 16 bits a callsign, 1 key in
// 50 to 70 that is not in the set gets past it (with one bit, 1 in 17).
//
// A value: the set holds one, and a copy of it can be handed to the thread
// reading ahead, which rules out operator lines before the scanner sees
// them while the set itself stays the scanner's.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarnquill {

class callsign_filter {
 public:
  // Empties the filter and sizes it for a table of `slots` slots (a power
  // of two, at least 8): 8 bits a slot, so 16 a callsign at most half
  // the slots used.
  void reset(std::size_t slots) { words_.assign(slots / 8, 0); }
  void clear() { std::fill(words_.begin(), words_.end(), 0); }
  void add(std::uint64_t h) { words_[word(h)] |= bits(h); }
  // False when the callsign of hash `h` is surely not in the set.
  bool may_contain(std::uint64_t h) const {
    if (words_.empty()) return false;
    std::uint64_t wanted = bits(h);
    return (words_[word(h)] & wanted) == wanted;
  }
  // Asks for the word `h` would read to be fetched into the cache.
  void prefetch(std::uint64_t h) const {
    if (!words_.empty()) __builtin_prefetch(&words_[word(h)]);
  }

 private:
  std::size_t word(std::uint64_t h) const {
    return static_cast<std::size_t>(h >> 20) & (words_.size() - 1);
  }
  static std::uint64_t bits(std::uint64_t h) {
    return std::uint64_t{1} << (h >> 36 & 63) | std::uint64_t{1} << (h >> 42 & 63);
  }

  std::vector<std::uint64_t> words_;  // a power of two of them
};

}  // namespace tarnquill
