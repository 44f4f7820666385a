#include "listed_stations.h"

#include <algorithm>
#include <type_traits>
#include <unordered_map>

#include "text_rules.h"

namespace tarnquill {

namespace {

// A station's place in a bit set of 2^`bits` bits: the top bits of a
// multiply, which every byte of the key reaches.
std::size_t place(std::uint64_t key, unsigned bits) {
  return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ULL) >> (64 - bits));
}

// Another place, unrelated to the first: the stations that share a bit
// with one that may be listed again do not share its bit here.
std::size_t other_place(std::uint64_t key, unsigned bits) {
  return static_cast<std::size_t>((key * 0xbf58476d1ce4e5b9ULL) >> (64 - bits));
}

// The size, as a power of two, of a bit set with at least `per` bits for
// each of `n` stations.
unsigned set_bits(std::size_t n, std::size_t per) {
  return std::max(12u, static_cast<unsigned>(std::bit_width(n * per - 1)));
}

}  // namespace

void listed_stations::new_chunk() {
  // Chunks are kept from summary to summary. A chunk is written before it
  // is read, so it is not zeroed first.
  if (filled_ == chunks_.size()) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    chunks_.push_back(std::make_unique_for_overwrite<std::uint64_t[]>(chunk_size));
#else
    chunks_.push_back(std::make_unique<std::uint64_t[]>(chunk_size));
#endif
  }
  next_ = chunks_[filled_++].get();
  end_ = next_ + chunk_size;
}

void listed_stations::note_other(std::string_view entry, std::size_t line) {
  // An entry of only spaces and "(" has no station to name.
  std::string_view call = entry_callsign(entry);
  if (call.empty()) return;
  // A short callsign is keyed as on the usual way in, so that the two
  // listings of one station meet whichever way each came.
  if (call.size() <= 7 && call.find('\0') == std::string_view::npos) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < call.size(); ++i)
      key |= std::uint64_t{static_cast<unsigned char>(call[i])} << (8 * i);
    append(key << 8, line);
    return;
  }
  others_.push_back({std::string(call), line});
}

std::string listed_stations::call_of(std::uint64_t key) {
  std::string call;
  for (key >>= 8; key != 0; key >>= 8) call += static_cast<char>(key & 0xFF);
  return call;
}

void listed_stations::clear() {
  filled_ = 0;
  next_ = end_ = nullptr;
  last_line_ = 0;
  far_lines_.clear();
  others_.clear();
}

std::vector<std::uint64_t> listed_stations::maybe_listed_again() {
  // A station whose bit is already set, in a set with 16 bits or more for
  // each, may have been listed before; about one in 32 or fewer of those
  // that were not gets through.
  const std::size_t count = this->count();
  const unsigned bits = set_bits(count, 16);
  seen_bits_.assign(std::size_t{1} << (bits - 6), 0);
  std::uint64_t* const seen = seen_bits_.data();
  std::vector<std::uint64_t> maybe;
  // A set larger than the cache keeps makes nearly every bit a miss: the
  // words of the stations a few ahead are then asked for early.
  auto sift = [&](auto fetch_ahead) {
    constexpr std::size_t ahead = 16;
    for (std::size_t c = 0, done = 0; done < count; ++c) {
      const std::uint64_t* record = chunks_[c].get();
      const std::uint64_t* const end = record + std::min(chunk_size, count - done);
      done += static_cast<std::size_t>(end - record);
      for (; record != end; ++record) {
        if constexpr (fetch_ahead)
          if (end - record > static_cast<std::ptrdiff_t>(ahead))
            __builtin_prefetch(&seen[place(record[ahead] & key_bits, bits) >> 6], 1);
        const std::uint64_t key = *record & key_bits;
        const std::size_t at = place(key, bits);
        const std::uint64_t bit = std::uint64_t{1} << (at & 63);
        if (seen[at >> 6] & bit) [[unlikely]] maybe.push_back(key);
        seen[at >> 6] |= bit;
      }
    }
  };
  if (bits > 22) sift(std::true_type{});
  else sift(std::false_type{});
  return maybe;
}

void listed_stations::name_repeats(const std::vector<std::uint64_t>& maybe, std::vector<repeat>& found) {
  // Every listing of those stations, in order, each line found from the
  // steps between them: a small bit set of theirs passes nearly nothing
  // else on to the table of their listings, twice their number at least.
  const unsigned maybe_size = set_bits(maybe.size(), 64);
  maybe_bits_.assign(std::size_t{1} << (maybe_size - 6), 0);
  std::uint64_t* const maybe_bits = maybe_bits_.data();
  const unsigned table_bits = std::max(3u, static_cast<unsigned>(std::bit_width(2 * maybe.size() - 1)));
  listings_.assign(std::size_t{1} << table_bits, listings{});
  listings* const table = listings_.data();
  const std::size_t last_slot = listings_.size() - 1;
  auto slot_of = [&](std::uint64_t key) -> listings& {
    std::size_t at = place(key, table_bits);
    while (table[at].key != 0 && table[at].key != key) at = (at + 1) & last_slot;
    return table[at];
  };
  for (const std::uint64_t key : maybe) {
    const std::size_t at = other_place(key, maybe_size);
    maybe_bits[at >> 6] |= std::uint64_t{1} << (at & 63);
    slot_of(key).key = key;
  }
  std::size_t line = 0;
  const std::size_t* far_line = far_lines_.data();
  const std::size_t count = this->count();
  for (std::size_t c = 0, done = 0; done < count; ++c) {
    const std::uint64_t* record = chunks_[c].get();
    const std::uint64_t* const end = record + std::min(chunk_size, count - done);
    done += static_cast<std::size_t>(end - record);
    for (; record != end; ++record) {
      const std::size_t step = static_cast<std::size_t>(*record & 0xFF);
      line = step == far ? *far_line++ : line + step;
      const std::uint64_t key = *record & key_bits;
      const std::size_t at = other_place(key, maybe_size);
      if ((maybe_bits[at >> 6] >> (at & 63) & 1) == 0) [[likely]] continue;
      listings& station = slot_of(key);
      if (station.key != key) continue;
      if (station.times++ == 0) station.first_line = line;
      else found.push_back({call_of(key), line, station.first_line, station.times});
    }
  }
}

std::vector<listed_stations::repeat> listed_stations::repeats() {
  std::vector<repeat> found;
  if (count() >= 2) {
    const std::vector<std::uint64_t> maybe = maybe_listed_again();
    if (!maybe.empty()) name_repeats(maybe, found);
  }
  if (!others_.empty()) {
    std::unordered_map<std::string_view, std::pair<std::size_t, std::size_t>> first;  // line, times
    for (const other& o : others_) {
      auto [it, added] = first.try_emplace(o.call, o.line, 1);
      if (!added) found.push_back({o.call, o.line, it->second.first, ++it->second.second});
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const repeat& a, const repeat& b) { return a.line < b.line; });
  return found;
}

}  // namespace tarnquill
