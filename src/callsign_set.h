// The club's multi-operator callsigns of one input. Only membership matters:
// a callsign is either new or a duplicate, and each line of the operators
// section asks whether its key is one of them. An operators section can hold
// hundreds of thousands of lines, so this is a flat open-addressing table
// over one buffer of callsign bytes (no allocation per callsign), with a
// small bit filter in front, so most lookups of a key that is not there end
// after one read of memory that stays in the cache.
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
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  void clear();

  // Every callsign, in no particular order.
  std::vector<std::string> list() const;

 private:
  // A slot is empty (0) or holds the offset (+1) of a callsign's entry in
  // text_ and 16 bits of its hash, packed so a probe reads one word. An
  // entry is the callsign's length in 4 bytes, then its bytes.
  using slot = std::uint64_t;
  static constexpr unsigned tag_bits = 16;

  static std::uint64_t hash(std::string_view call);
  // The slot holding `call`, or the empty slot where it would go.
  std::size_t find_slot(std::string_view call, std::uint64_t h) const;
  std::string_view text_of(slot s) const;
  void grow();

  static constexpr unsigned filter_bits_log2 = 19;  // 64 KiB
  static std::size_t filter_bit(std::uint64_t h) {
    return (h >> 20) & ((std::size_t{1} << filter_bits_log2) - 1);
  }

  std::vector<slot> slots_;
  std::vector<std::uint64_t> filter_;
  std::string text_;
  std::size_t size_ = 0;
};

}  // namespace tarnquill
