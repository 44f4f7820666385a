#include "callsign_set.h"

#include <algorithm>
#include <cstring>

namespace tarnquill {

namespace {

constexpr std::uint64_t tag_mask = 0xffff;

}  // namespace

std::uint64_t callsign_set::hash(std::string_view call) {
  // A multiply-and-fold hash over 8-byte words: callsigns are short.
  std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ call.size();
  std::size_t i = 0;
  for (; i + 8 <= call.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, call.data() + i, 8);
    h = (h ^ word) * 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 29;
  }
  std::uint64_t rest = 0;
  if (i < call.size()) std::memcpy(&rest, call.data() + i, call.size() - i);
  h = (h ^ rest) * 0x94d049bb133111ebULL;
  h ^= h >> 32;
  h *= 0xbf58476d1ce4e5b9ULL;
  return h ^ (h >> 29);
}

std::string_view callsign_set::text_of(slot s) const {
  std::size_t offset = (s >> tag_bits) - 1;
  std::uint32_t length = 0;
  std::memcpy(&length, text_.data() + offset, sizeof length);
  return std::string_view(text_).substr(offset + sizeof length, length);
}

std::size_t callsign_set::find_slot(std::string_view call, std::uint64_t h) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t tag = h >> 48;
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    slot s = slots_[i];
    if (s == 0) return i;
    if ((s & tag_mask) == tag && text_of(s) == call) return i;
  }
}

bool callsign_set::contains(std::string_view call) const {
  if (size_ == 0) return false;
  std::uint64_t h = hash(call);
  std::size_t bit = filter_bit(h);
  if ((filter_[bit / 64] >> (bit % 64) & 1) == 0) return false;
  return slots_[find_slot(call, h)] != 0;
}

bool callsign_set::insert(std::string_view call) {
  if ((size_ + 1) * 2 > slots_.size()) grow();
  std::uint64_t h = hash(call);
  std::size_t i = find_slot(call, h);
  if (slots_[i] != 0) return false;
  // Callsigns are cut from lines of at most 255 bytes.
  auto length = static_cast<std::uint32_t>(call.size());
  std::uint64_t offset = text_.size() + 1;
  text_.append(reinterpret_cast<const char*>(&length), sizeof length);
  text_.append(call);
  slots_[i] = offset << tag_bits | (h >> 48);
  if (filter_.empty()) filter_.resize((std::size_t{1} << filter_bits_log2) / 64);
  std::size_t bit = filter_bit(h);
  filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
  ++size_;
  return true;
}

void callsign_set::grow() {
  std::vector<slot> old = std::move(slots_);
  slots_.assign(std::max<std::size_t>(64, old.size() * 2), 0);
  const std::size_t mask = slots_.size() - 1;
  for (slot s : old) {
    if (s == 0) continue;
    std::size_t i = hash(text_of(s)) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void callsign_set::clear() {
  if (size_ == 0) return;
  std::fill(slots_.begin(), slots_.end(), 0);
  std::fill(filter_.begin(), filter_.end(), 0);
  text_.clear();
  size_ = 0;
}

std::vector<std::string> callsign_set::list() const {
  std::vector<std::string> calls;
  for (slot s : slots_)
    if (s != 0) calls.emplace_back(text_of(s));
  return calls;
}

}  // namespace tarnquill
