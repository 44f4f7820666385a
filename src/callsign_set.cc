/*
 * Each callsign's bytes are stored once in text_, behind a 4-byte length, and a linear-probing
 * table of slots points into that text by offset plus one. Each slot also keeps the callsign's
 * first 8 bytes, its length and 15 hash bits, so most comparisons never read text_. Every add
 * updates the bit filter, and every grow rebuilds it. mark_seen and contains check the filter
 * before touching the table. Lookups depend on reserve() keeping at most half the slots used, so
 * every probe run reaches an empty slot.
 */
#include "callsign_set.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace tarnquill {

namespace {

// The length and hash bits of a slot's meta, and its seen mark.
constexpr std::uint64_t seen_bit = std::uint64_t{1} << 15;
// These are bits 0 to 23 without the seen mark, that is the hash and length bits, so a slot
// already marked seen still matches its key.
constexpr std::uint64_t key_bits = 0xffffff & ~seen_bit;

}  // namespace

std::uint64_t callsign_set::meta_key(std::string_view call, std::uint64_t h) {
  // The length is capped at 255 in bits 16 to 23, above the top 15 hash bits; longer callsigns
  // that share the capped length are told apart by the text comparison in holds().
  return std::min<std::uint64_t>(call.size(), 255) << 16 | h >> 49;
}

std::string_view callsign_set::text_at(std::uint64_t meta) const {
  // Offsets are stored plus one so that a used slot's meta is never 0; the first entry therefore
  // has number 1.
  auto offset = static_cast<std::size_t>((meta >> 24) - 1);
  std::uint32_t length = 0;
  std::memcpy(&length, text_.data() + offset, sizeof length);
  return std::string_view(text_).substr(offset + sizeof length, length);
}

bool callsign_set::holds(const slot& s, std::string_view call, std::uint64_t h) const {
  if ((s.meta & key_bits) != meta_key(call, h) || s.head != head_of(call)) return false;
  // For callsigns of up to 8 bytes, an equal zero-padded head and an equal length mean equal text,
  // so only longer callsigns read text_.
  return call.size() <= 8 || text_at(s.meta) == call;
}

std::size_t callsign_set::find_slot(std::string_view call, std::uint64_t h) const {
  const std::size_t mask = slots_.size() - 1;
  // The loop ends only because an empty slot exists, so slots_ must not be empty; callers ensure
  // this through size_ or reserve().
  for (auto i = static_cast<std::size_t>(h & mask);; i = (i + 1) & mask) {
    const slot& s = slots_[i];
    if (s.meta == 0 || holds(s, call, h)) return i;
  }
}

bool callsign_set::mark_seen(std::string_view call, std::uint64_t h) {
  assert(h == hash(call));
  if (size_ == 0) return false;
  if (!filter_.may_contain(h)) return false;
  slot& s = slots_[find_slot(call, h)];
  if (s.meta == 0) return false;
  s.meta |= seen_bit;
  return true;
}

std::size_t callsign_set::unseen(std::size_t shown, std::vector<std::string>& first) const {
  // One pass keeping the few first in byte order: a summary whose operator
  // lines are all missing has hundreds of thousands, and only a few are named.
  std::vector<std::string_view> least;
  std::size_t count = 0;
  for (const slot& s : slots_) {
    if (s.meta == 0 || (s.meta & seen_bit) != 0) continue;
    ++count;
    std::string_view call = text_at(s.meta);
    // With shown 0, callsigns are only counted. For example, with shown 2 and least holding A and
    // C, B is inserted between them and C is then dropped.
    if (least.size() == shown && (shown == 0 || call >= least.back())) continue;
    least.insert(std::upper_bound(least.begin(), least.end(), call), call);
    if (least.size() > shown) least.pop_back();
  }
  first.assign(least.begin(), least.end());
  return count;
}

bool callsign_set::insert(std::string_view call) {
  const std::size_t before = size_;
  number_of(call);
  return size_ != before;
}

std::size_t callsign_set::number_of(std::string_view call) {
  reserve(1);
  std::uint64_t h = hash(call);
  std::size_t i = find_slot(call, h);
  if (slots_[i].meta == 0) {
    // Callsigns are cut from lines of at most 255 bytes.
    auto length = static_cast<std::uint32_t>(call.size());
    // For example, the first callsign K1AB gets number 1, and its entry takes 8 bytes, so the next
    // callsign gets number 9.
    std::uint64_t offset = text_.size() + 1;
    text_.append(reinterpret_cast<const char*>(&length), sizeof length);
    text_.append(call);
    slots_[i] = {head_of(call), offset << 24 | meta_key(call, h)};
    filter_.add(h);
    ++size_;
  }
  return static_cast<std::size_t>(slots_[i].meta >> 24);
}

void callsign_set::reserve(std::size_t more) {
  // At most half the slots are used, so runs of used slots stay short.
  if ((size_ + more) * 2 <= slots_.size()) return;
  // For example, with 1024 slots, 512 used and one more wanted, the table doubles to 2048.
  std::size_t slots = std::max<std::size_t>(1024, slots_.size() * 2);
  while ((size_ + more) * 2 > slots) slots *= 2;
  grow(slots);
}

void callsign_set::grow(std::size_t slots) {
  std::vector<slot> old = std::move(slots_);
  slots_.assign(slots, slot{});
  filter_.reset(slots_.size());
  const std::size_t mask = slots_.size() - 1;
  for (const slot& s : old) {
    if (s.meta == 0) continue;
    // Slots keep only 15 hash bits, so the full hash is recomputed from the text, and the filter
    // is rebuilt because the word it picks depends on the table size.
    std::uint64_t h = hash(text_at(s.meta));
    auto i = static_cast<std::size_t>(h & mask);
    while (slots_[i].meta != 0) i = (i + 1) & mask;
    slots_[i] = s;
    filter_.add(h);
  }
}

void callsign_set::clear() {
  if (size_ == 0) return;
  // Numbers given out before this call no longer name any callsign once the text is emptied.
  std::fill(slots_.begin(), slots_.end(), slot{});
  filter_.clear();
  text_.clear();
  size_ = 0;
}

}  // namespace tarnquill
