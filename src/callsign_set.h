// The club's multi-operator callsigns of one input. Only membership matters:
// a callsign is either new or a duplicate, and each line of the operators
// section asks whether its key is one of them. A large summary's operators
// section holds millions of lines and the club hundreds of thousands of
// stations, so this is built for lookups of keys that are mostly absent: a
// bit filter sized to the set answers most of them, and a flat
// open-addressing table holds the first eight bytes of each callsign in the
// slot itself (callsigns are short), so a lookup seldom reads anything else.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "callsign_filter.h"

namespace tarnquill {

class callsign_set {
 public:
  // Adds `call`; false when it is already there.
  bool insert(std::string_view call);
  // Adds `call` if it is not there; either way, its number, which names it
  // until the set is cleared (the place of its text, from 1).
  std::size_t number_of(std::string_view call);
  // The callsign that number_of() gave `number`.
  std::string_view callsign(std::size_t number) const { return text_at(std::uint64_t{number} << 24); }
  // Inline: most keys asked about are not here, and the filter says so for
  // the price of a hash and one load.
  bool contains(std::string_view call) const { return size_ != 0 && contains(call, hash(call)); }

  // A lookup in steps, for a caller with many keys at hand: the key's hash;
  // a request to fetch its filter word; whether the filter lets it through;
  // a request to fetch the table slot it would read; then the lookup itself.
  // With a large table, filter words and slots are cache misses, so asking
  // for those of several keys before using any of them lets the misses
  // overlap.
  static std::uint64_t hash(std::string_view call);
  bool may_contain(std::uint64_t h) const { return size_ != 0 && filter_.may_contain(h); }
  // The filter as it stands. A copy of it says what it says of every key
  // for as long as the set gains no callsign.
  const callsign_filter& filter() const { return filter_; }
  void prefetch(std::uint64_t h) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[h & (slots_.size() - 1)]);
  }
  bool contains(std::string_view call, std::uint64_t h) const {
    return may_contain(h) && slots_[find_slot(call, h)].meta != 0;
  }
  // Makes room for `more` callsigns, so that inserting them moves nothing.
  void reserve(std::size_t more);
  // Notes that `call` (of hash `h`, which must be hash(call): a wrong one
  // would lose the line in silence) had an operator line; false when it is
  // not here.
  bool mark_seen(std::string_view call, std::uint64_t h);
  // How many callsigns are not marked seen; `first` gets the first `shown`
  // of them in byte order.
  std::size_t unseen(std::size_t shown, std::vector<std::string>& first) const;
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  // Empties the set; its memory is kept for the next input's callsigns.
  void clear();

 private:
  struct slot {
    std::uint64_t head = 0;  // the callsign's first 8 bytes, zero-padded
    // 0 for an empty slot; else the offset (+1) of the callsign's entry in
    // text_ (40 bits), its length up to 255 (8 bits), the seen mark (1 bit)
    // and 15 bits of hash.
    std::uint64_t meta = 0;
  };

  static std::uint64_t head_of(std::string_view call) {
    std::uint64_t head = 0;
    std::memcpy(&head, call.data(), std::min<std::size_t>(call.size(), 8));
    return head;
  }
  static std::uint64_t meta_key(std::string_view call, std::uint64_t h);
  bool holds(const slot& s, std::string_view call, std::uint64_t h) const;
  // The slot holding `call`, or the empty slot where it would go.
  std::size_t find_slot(std::string_view call, std::uint64_t h) const;
  // The callsign of an entry of text_: its length in 4 bytes, then its bytes.
  std::string_view text_at(std::uint64_t meta) const;
  // Rehashes into a table of `slots` slots (a power of two).
  void grow(std::size_t slots);

  std::vector<slot> slots_;
  callsign_filter filter_;
  std::string text_;
  std::size_t size_ = 0;
};

namespace callsign_hash {

inline std::uint64_t load8(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

inline std::uint64_t load4(const char* p) {
  std::uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}

// The last bytes of a text, fewer than eight, read without a byte loop:
// overlapping reads are fine for a hash, as equal texts read equally.
inline std::uint64_t tail_bits(const char* p, std::size_t n) {
  if (n >= 4) return load4(p) | load4(p + n - 4) << 32;
  if (n == 0) return 0;
  return static_cast<std::uint64_t>(static_cast<unsigned char>(p[0])) << 16 |
         static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
         static_cast<unsigned char>(p[n - 1]);
}

}  // namespace callsign_hash

// A multiply-and-fold hash over 8-byte words: callsigns are short. Inline,
// for the operators section's hundreds of thousands of lookups.
inline std::uint64_t callsign_set::hash(std::string_view call) {
  using namespace callsign_hash;
  std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ call.size();
  std::size_t i = 0;
  for (; i + 8 <= call.size(); i += 8) {
    h = (h ^ load8(call.data() + i)) * 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 29;
  }
  h = (h ^ tail_bits(call.data() + i, call.size() - i)) * 0x94d049bb133111ebULL;
  h ^= h >> 32;
  h *= 0xbf58476d1ce4e5b9ULL;
  return h ^ (h >> 29);
}

}  // namespace tarnquill
