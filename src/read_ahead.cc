#include "read_ahead.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <system_error>

#include "entry_index.h"
#include "text_search.h"

namespace tarnquill {

namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// WebAssembly without shared memory has no threads (the web page): every
// input is read in the calling thread, and no thread code is linked in.
constexpr bool threads_available = false;
#else
constexpr bool threads_available = true;
#endif

// The bytes a read got: 0 at the end and on an error. Not inlined: where it
// is, the compiler may compare an empty optional's (unset) value in passing,
// which is harmless but is what valgrind reports as a use of uninitialised
// memory.
[[gnu::noinline]] std::size_t bytes_in(const std::optional<std::size_t>& got) {
  return got.has_value() ? *got : 0;
}

}  // namespace

read_ahead::read_ahead(std::size_t block_size, std::size_t carry_room)
    : block_size_(block_size), carry_room_(carry_room) {}

read_ahead::~read_ahead() {
  if constexpr (threads_available) {
    if (!thread_.joinable()) return;
    pass(hand_off::caller_stops, taken_);
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
      reading_ = nullptr;
    }
    work_.notify_one();
    thread_.join();
  }
}

void read_ahead::allocate(std::size_t count) {
  if (allocated_ >= count) return;
  std::unique_ptr<char[]>& memory = count == 1 ? single_memory_ : ring_memory_;
  memory = uninitialised_buffer(count * stride());
  for (std::size_t i = 0; i < count; ++i) buffers_[i].bytes = memory.get() + i * stride();
  allocated_ = count;
  if (count == ring_size) unbacked_ = 0;
}

void read_ahead::start(byte_source& source, bool in_background,
                       const std::optional<event_texts>& search) {
  stop();
  pass(hand_off::caller_starts, 0);
  ++input_;
  source_ = &source;
  ended_ = false;
  taken_ = 0;
  if constexpr (threads_available) {
    if (in_background && !thread_.joinable()) {
      allocate(ring_size);
      try {
        thread_ = std::thread(&read_ahead::read_in_background, this);
      } catch (const std::system_error&) {
        in_background = false;  // no thread to be had: read here
      }
    }
  }
  in_background_ = in_background;
  if (!background()) return;
  // The first block is read here, while the thread, idle, is woken (or
  // still starting): the scanner would wait for that first. The thread has
  // stopped, so the first buffer is this thread's until it is published.
  buffer& first = buffers_[0];
  first.got = source.read(block_start(0), block_size_);
  first.input = input_;
  first.state.store(buffer::unindexed);
  {
    std::lock_guard lock(mutex_);
    reading_ = &source;
    reading_input_ = input_;
    search_ = search;
    filled_.store(1);
    released_.store(0);
    source_done_ = bytes_in(first.got) == 0;
  }
  work_.notify_one();
}

bool read_ahead::background() const {
  // Constant where there are no threads, so no thread code is compiled in.
  return threads_available && in_background_;
}

void read_ahead::stop() {
  if (background()) {
    pass(hand_off::caller_stops, taken_);
    std::unique_lock lock(mutex_);
    reading_ = nullptr;
    queued_ = nullptr;
    forget_filter();
    // A read under way finishes; what it read is dropped.
    caller_waits_ = true;
    ready_.wait(lock, [&] { return !busy_; });
    caller_waits_ = false;
  }
  source_ = nullptr;
  next_source_ = nullptr;
  in_background_ = false;
}

bool read_ahead::queue(byte_source& next) {
  if (!background()) return false;
  {
    std::lock_guard lock(mutex_);
    queued_ = &next;
  }
  next_source_ = &next;
  work_.notify_one();
  return true;
}

void read_ahead::start_queued() {
  // The blocks of the queued source follow those of the current one. The
  // current one has ended, so the thread is done with it: if it has not
  // gone on to the queued one yet, it does now, which frees the queue for
  // the source after.
  if (background()) {
    pass(hand_off::caller_goes_on, taken_);
    {
      std::lock_guard lock(mutex_);
      if (queued_ != nullptr) go_on_to_queued();
      // The filter was this input's: no block of the next one is ever
      // indexed with it (index_block()), and it is not wanted any more.
      forget_filter();
    }
    work_.notify_one();
  }
  ++input_;
  source_ = next_source_;
  next_source_ = nullptr;
  ended_ = false;
}

void read_ahead::go_on_to_queued() {
  reading_ = queued_;
  queued_ = nullptr;
  source_done_ = false;
  ++reading_input_;
}

void read_ahead::forget_filter() {
  kept_.reset();
  reindex_wanted_.store(false);
}

void read_ahead::keep_lines(std::shared_ptr<const line_filter> filter) {
  if (!background()) return;
  pass(hand_off::caller_filters, taken_);
  {
    std::lock_guard lock(mutex_);
    kept_ = input_filter{input_, std::move(filter)};
    // The blocks after the one the caller holds are often read ahead
    // already (all of an input of a few megabytes), indexed for the search
    // or not at all: the thread, idle or nearly, goes over those again
    // (what it is worth: BENCHMARKS.md).
    reindex_from_ = taken_;
    reindex_wanted_.store(true);
  }
  work_.notify_one();
}

void read_ahead::index_block(std::size_t at, const std::optional<event_texts>& search,
                             const std::optional<input_filter>& kept) {
  buffer& claimed = buffers_[at];
  std::size_t got = bytes_in(claimed.got);
  if (kept && kept->input == claimed.input)
    index_kept_lines(block_start(at), got, *kept->filter, block_size_ / 32, claimed.index);
  else if (search)
    index_entry_lines(block_start(at), got, *search, block_size_ / 32, claimed.index);
  else
    claimed.index = block_index{};  // an empty index: the caller reads every line
}

void read_ahead::index_again(std::size_t from, std::size_t to, const input_filter& kept) {
  for (std::size_t filled = from; filled < to; ++filled) {
    std::size_t at = filled % ring_size;
    buffer& again = buffers_[at];
    // This thread filled the block, and fills none while here.
    if (again.input != kept.input || bytes_in(again.got) == 0) continue;
    int state = again.state.load();
    if (state == buffer::indexed && again.index.kind == block_index::lines::kept) continue;
    if ((state == buffer::open || state == buffer::indexed) &&
        again.state.compare_exchange_strong(state, buffer::indexing)) {
      index_block(at, std::nullopt, kept);
      again.state.store(buffer::indexed);
    }
  }
}

template <class Ready>
bool read_ahead::spin_until(Ready ready) {
  for (int round = 0; round < spin_rounds; ++round) {
    if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
  }
  return ready();
}

bool read_ahead::has_work() const { return may_fill() || reindex_wanted_.load(); }

bool read_ahead::may_fill() const {
  return quit_ || (reading_ != nullptr && (!source_done_ || queued_ != nullptr) &&
                   filled_ < released_ + ring_size);
}

void read_ahead::read_in_background() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!has_work()) {
      // A block is usually handed back within microseconds: wait awake for
      // it. Past that, sleep until several are free, as waking a thread
      // costs more than reading a block.
      lock.unlock();
      spin_until([&] {
        return filled_.load() < released_.load() + ring_size || reindex_wanted_.load();
      });
      lock.lock();
      if (!has_work() && schedule_ != nullptr) {
        std::size_t next = filled_;
        lock.unlock();
        pass(hand_off::thread_idles, next);
        lock.lock();
      }
      if (!has_work()) {
        thread_waits_ = true;
        work_.wait(lock, [&] {
          return quit_ || reindex_wanted_.load() ||
                 (may_fill() && filled_ + wake_batch <= released_ + ring_size);
        });
        thread_waits_ = false;
      }
    }
    if (quit_) return;
    if (reindex_wanted_.load()) {
      reindex_wanted_.store(false);
      std::size_t from = reindex_from_;
      std::size_t to = filled_;
      std::optional<input_filter> kept = kept_;
      busy_ = true;
      lock.unlock();
      pass(hand_off::thread_indexes_again, from);
      if (kept) index_again(from, to, *kept);
      lock.lock();
      busy_ = false;
      if (caller_waits_) ready_.notify_one();
      continue;
    }
    // The current source has ended: on with the queued one.
    if (source_done_) go_on_to_queued();
    byte_source* source = reading_;
    std::size_t input = reading_input_;
    std::size_t filling = filled_;
    std::size_t index = filling % ring_size;
    std::optional<event_texts> search = search_;
    std::optional<input_filter> kept;
    if (kept_ && kept_->input == input) kept = kept_;
    busy_ = true;
    lock.unlock();
    pass(hand_off::thread_fills, filling);
    buffer& into = buffers_[index];
    std::optional<std::size_t> got = source->read(block_start(index), block_size_);
    bool to_index = (search || kept) && bytes_in(got) != 0;
    // Nobody else has this block yet: it can be readied without the lock.
    into.input = input;
    into.state.store(to_index ? buffer::open : buffer::unindexed);
    lock.lock();
    // stop() clears reading_ before it waits for this read to finish.
    bool published = reading_ == source;
    if (published) {
      into.got = got;
      if (bytes_in(got) == 0) source_done_ = true;
      filled_.store(filling + 1);
    }
    if (caller_waits_) ready_.notify_one();
    lock.unlock();
    // Index the block while its bytes are in this processor's cache, unless
    // the caller wants it next (it holds the block before, or already waits
    // for this one): then the caller searches the block itself, and this
    // thread reads on. So while the thread is only just ahead, the two
    // share the search instead of the caller waiting for every index.
    pass(hand_off::thread_indexes, filling);
    int open = buffer::open;
    bool wanted_next = wanted_.load() == filling || filling <= released_.load() + 1;
    if (published && to_index && !wanted_next &&
        into.state.compare_exchange_strong(open, buffer::indexing)) {
      index_block(index, search, kept);
      into.state.store(buffer::indexed);
    }
    lock.lock();
    busy_ = false;
    if (caller_waits_) ready_.notify_one();
  }
}

read_ahead::block read_ahead::hand_out(std::size_t index, std::string_view carry) {
  // The line reader carries less than a line's read, or the few bytes it
  // looks at before the first line: never more than the room.
  assert(carry.size() <= carry_room_);
  char* start = block_start(index);
  char* front = start - carry.size();
  std::memmove(front, carry.data(), carry.size());
  std::memset(front - lf_room, '\n', lf_room);
  return {start, buffers_[index].got, nullptr};
}

void read_ahead::fault_in_ahead(std::size_t wanted) {
  // The thread fills the buffer of block filled_ now: the buffers after it
  // are backed one by one, for as long as the caller would wait anyway.
  if (back_pages_ == nullptr) return;
  while (filled_.load() <= wanted) {
    unbacked_ = std::max(unbacked_, filled_.load() + 1);
    if (unbacked_ >= ring_size) return;
    if (!back_pages_(buffers_[unbacked_].bytes, stride())) unbacked_ = ring_size;  // never will
    ++unbacked_;
  }
}

const block_index* read_ahead::index_of(buffer& taken) {
  for (int round = 0;; ++round) {
    int state = taken.state.load();
    if (state == buffer::open) {
      // Claimed here first: no index, the caller searches.
      if (taken.state.compare_exchange_strong(state, buffer::unindexed)) return nullptr;
    } else if (state == buffer::indexed) {
      // The caller's now: the thread never indexes it again.
      if (taken.state.compare_exchange_strong(state, buffer::handed)) return &taken.index;
    } else if (state == buffer::indexing) {
      // The thread is indexing it now: a few microseconds (a whole block's
      // worth when it indexes it again with a line filter).
      if (round >= spin_rounds) std::this_thread::yield();
    } else {
      return nullptr;
    }
  }
}

read_ahead::block read_ahead::next(std::string_view carry) {
  if (ended_) return hand_out(last_, carry);
  block handed;
  if (!background()) {
    allocate(1);
    last_ = 0;
    // The carried bytes lie in this same buffer: moved in front first, then
    // the block is read behind them.
    handed = hand_out(0, carry);
    handed.got = source_ != nullptr ? source_->read(handed.start, block_size_) : 0;
    buffers_[0].got = handed.got;
  } else {
    std::size_t taken = taken_++;
    pass(hand_off::caller_takes, taken);
    if (filled_.load() <= taken) {
      wanted_.store(taken);
      fault_in_ahead(taken);
      if (!spin_until([&] { return filled_.load() > taken; })) {
        std::unique_lock lock(mutex_);
        caller_waits_ = true;
        ready_.wait(lock, [&] { return filled_.load() > taken; });
        caller_waits_ = false;
      }
      wanted_.store(nothing_wanted);
    }
    last_ = taken % ring_size;
    // The carried bytes lie in the block handed out before, still held.
    handed = hand_out(last_, carry);
    handed.index = index_of(buffers_[last_]);
    bool wake = false;
    {
      std::lock_guard lock(mutex_);
      released_.store(taken);
      wake = thread_waits_ && filled_ + wake_batch <= taken + ring_size;
    }
    if (wake) work_.notify_one();
    pass(hand_off::caller_took, taken);
  }
  if (bytes_in(handed.got) == 0) ended_ = true;
  return handed;
}

}  // namespace tarnquill
