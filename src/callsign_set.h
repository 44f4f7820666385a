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
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnquill {

class callsign_set {
 public:
  // Adds `call`; false when it is already there.
  bool insert(std::string_view call);
  bool contains(std::string_view call) const;
  // Notes that `call` had an operator line; false when it is not here.
  bool mark_seen(std::string_view call);
  // The callsigns not marked seen, in no particular order.
  std::vector<std::string> unseen() const;
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  // Empties the set; its memory is kept for the next input's callsigns.
  void clear();

  // Every callsign, in no particular order.
  std::vector<std::string> list() const;

 private:
  struct slot {
    std::uint64_t head = 0;  // the callsign's first 8 bytes, zero-padded
    // 0 for an empty slot; else the offset (+1) of the callsign's entry in
    // text_ (40 bits), its length up to 255 (8 bits), the seen mark (1 bit)
    // and 15 bits of hash.
    std::uint64_t meta = 0;
  };

  static std::uint64_t hash(std::string_view call);
  static std::uint64_t head_of(std::string_view call);
  static std::uint64_t meta_key(std::string_view call, std::uint64_t h);
  bool holds(const slot& s, std::string_view call, std::uint64_t h) const;
  // The slot holding `call`, or the empty slot where it would go.
  std::size_t find_slot(std::string_view call, std::uint64_t h) const;
  // The callsign of an entry of text_: its length in 4 bytes, then its bytes.
  std::string_view text_at(std::uint64_t meta) const;
  void grow();
  void set_filter_bit(std::uint64_t h);
  bool filter_has(std::uint64_t h) const;

  std::vector<slot> slots_;
  std::vector<std::uint64_t> filter_;  // 8 bits per slot, a power of two
  std::string text_;
  std::size_t size_ = 0;
};

}  // namespace tarnquill
