// A read_schedule that holds either side at random at the hand-offs between
// the reading thread and the scanner: most points pass at once, some yield
// the processor, spin a little or sleep up to a few hundred microseconds.
// The delays come from a seed (the fuzz case's bytes, or a test's random
// numbers) and the order in which the two sides reach their hand-offs, so a
// run lands on orderings a plain run seldom takes (a seed does not replay
// one exactly).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "read_schedule.h"

namespace tarnquill::fuzz {

class random_delays final : public read_schedule {
 public:
  explicit random_delays(std::uint64_t seed) : seed_(seed) {}

  void at(hand_off point, std::size_t block) override {
    std::uint64_t x = mix(seed_ ^ static_cast<std::uint64_t>(point) << 56 ^ block << 24 ^
                          calls_.fetch_add(1, std::memory_order_relaxed));
    switch (x % 8) {
      case 0:
      case 1:
        std::this_thread::yield();
        return;
      case 2:
        for (std::uint64_t i = 0, n = x >> 8 & 1023; i < n; ++i) spun_.fetch_add(1, std::memory_order_relaxed);
        return;
      case 3:
        std::this_thread::sleep_for(std::chrono::microseconds(x >> 8 & 255));
        return;
      default:
        return;
    }
  }

  // FNV-1a, to seed from a fuzz case's bytes.
  static std::uint64_t seed_of(const std::uint8_t* data, std::size_t size) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
  }

 private:
  static std::uint64_t mix(std::uint64_t x) {  // splitmix64's finaliser
    x = (x ^ x >> 30) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ x >> 27) * 0x94d049bb133111ebull;
    return x ^ x >> 31;
  }
  std::uint64_t seed_;
  std::atomic<std::uint64_t> calls_ = 0;
  std::atomic<std::uint64_t> spun_ = 0;
};

}  // namespace tarnquill::fuzz
