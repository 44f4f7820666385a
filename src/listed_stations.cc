#include "listed_stations.h"

#include <algorithm>
#include <array>

#include "diagnostics.h"
#include "messages.h"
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
  return std::max(12u, static_cast<unsigned>(std::bit_width(std::uint64_t{n} * per - 1)));
}

// Sorts `keys` by their bytes above the lowest (0 in every key), a byte
// at a time from the lowest up, through `scratch`: the time never depends
// on the keys, and no branch does.
void sort_keys(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch) {
  scratch.assign(keys.size(), 0);
  for (unsigned shift = 8; shift < 64; shift += 8) {
    std::array<std::size_t, 257> starts{};
    for (const std::uint64_t key : keys) ++starts[(key >> shift & 0xFF) + 1];
    if (starts[(keys[0] >> shift & 0xFF) + 1] == keys.size()) continue;  // one byte in all
    for (std::size_t byte = 0; byte < 256; ++byte) starts[byte + 1] += starts[byte];
    for (const std::uint64_t key : keys) scratch[starts[key >> shift & 0xFF]++] = key;
    keys.swap(scratch);
  }
}

// The index of `key` in the sorted `keys` (the last, if there are more),
// or keys.size(). Halved without a branch on the keys, which a processor
// could not guess.
std::size_t find_key(const std::vector<std::uint64_t>& keys, std::uint64_t key) {
  if (keys.empty()) return 0;
  const std::uint64_t* base = keys.data();
  for (std::size_t n = keys.size(); n > 1;) {
    const std::size_t half = n / 2;
    base = base[half] <= key ? base + half : base;
    n -= half;
  }
  return *base == key ? static_cast<std::size_t>(base - keys.data()) : keys.size();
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
  // A longer one is numbered: its key holds the number above a zero byte
  // where a short callsign has its first byte.
  append(std::uint64_t{long_calls_.number_of(call)} << 16, line);
}

listed_stations::repeat listed_stations::repeat_of(std::uint64_t key, std::size_t line, std::size_t first_line,
                                                   std::size_t times) const {
  repeat again;
  again.line = line;
  again.first_line = first_line;
  again.times = times;
  if ((key >> 8 & 0xFF) == 0) {
    again.long_call = long_calls_.callsign(static_cast<std::size_t>(key >> 16));
    return again;
  }
  for (key >>= 8; key != 0; key >>= 8) again.short_call[again.short_size++] = static_cast<char>(key & 0xFF);
  return again;
}

void listed_stations::clear() {
  filled_ = 0;
  next_ = end_ = nullptr;
  last_line_ = 0;
  far_lines_.clear();
  long_calls_.clear();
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
  constexpr std::size_t ahead = 16;
  const bool fetch_ahead = bits > 22;
  for (std::size_t c = 0, done = 0; done < count; ++c) {
    const std::uint64_t* record = chunks_[c].get();
    const std::uint64_t* const end = record + std::min(chunk_size, count - done);
    done += static_cast<std::size_t>(end - record);
    const std::uint64_t* const fetch_end = fetch_ahead && end - record > static_cast<std::ptrdiff_t>(ahead) ? end - ahead : record;
    for (; record != end; ++record) {
      if (record < fetch_end) __builtin_prefetch(&seen[place(record[ahead] & key_bits, bits) >> 6], 1);
      const std::uint64_t key = *record & key_bits;
      const std::size_t at = place(key, bits);
      const std::uint64_t bit = std::uint64_t{1} << (at & 63);
      if (seen[at >> 6] & bit) [[unlikely]] maybe.push_back(key);
      seen[at >> 6] |= bit;
    }
  }
  return maybe;
}

void listed_stations::name_repeats(std::vector<std::uint64_t>& maybe, std::vector<repeat>& found) {
  // Every listing of those stations, in order, each line found from the
  // steps between them: a small bit set of theirs passes nearly nothing
  // else on to the search among them, sorted. (A table found by a hash
  // would be faster, but callsigns chosen to crowd one part of it would
  // make the search as slow as the stations squared.)
  sort_keys(maybe, listings_);
  const unsigned maybe_size = set_bits(maybe.size(), 64);
  maybe_bits_.assign(std::size_t{1} << (maybe_size - 6), 0);
  std::uint64_t* const maybe_bits = maybe_bits_.data();
  for (const std::uint64_t key : maybe) {
    const std::size_t at = other_place(key, maybe_size);
    maybe_bits[at >> 6] |= std::uint64_t{1} << (at & 63);
  }
  // For each of them, the line of its first listing and its listings so far.
  listings_.assign(2 * maybe.size(), 0);
  std::uint64_t* const first_lines = listings_.data();
  std::uint64_t* const times = first_lines + maybe.size();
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
      const std::size_t i = find_key(maybe, key);
      if (i == maybe.size()) continue;
      if (times[i]++ == 0) first_lines[i] = line;
      else found.push_back(repeat_of(key, line, static_cast<std::size_t>(first_lines[i]), static_cast<std::size_t>(times[i])));
    }
  }
}

std::vector<listed_stations::repeat> listed_stations::repeats() {
  std::vector<repeat> found;
  if (count() < 2) return found;
  std::vector<std::uint64_t> maybe = maybe_listed_again();
  if (!maybe.empty()) name_repeats(maybe, found);
  return found;
}

std::string listed_again_message(const listed_stations::repeat& again) {
  std::string message(messages::listed_twice_head);
  message += diagnostics::quote(again.call());
  const std::string first = std::to_string(again.first_line);
  if (again.times == 2) {
    message += messages::listed_twice_middle;
    message += first;
    message += messages::listed_twice_tail;
    return message;
  }
  const std::string times = std::to_string(again.times);
  for (std::string_view part : {messages::listed_times_head, std::string_view(times), messages::listed_times_middle,
                                std::string_view(first), messages::listed_times_tail, std::string_view(times),
                                messages::times})
    message += part;
  return message;
}

}  // namespace tarnquill
