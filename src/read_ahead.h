// Where the line reader's blocks come from. A summary is read in large
// blocks. For a regular file (or memory) a second thread reads the next
// blocks while the scanner works on the current one, so copying the file
// into memory, a quarter of a run, overlaps the scanning instead of adding
// to it; and right after reading a block, while its bytes are in that
// processor's cache, the thread also finds the lines among entries that
// matter (block_index), which is most of the rest. An input that may keep a
// read waiting (a pipe, a terminal, a device) is read in the calling thread,
// only when the next block is wanted, and its blocks are not indexed.
//
// Either way the blocks come in file order with the same bytes, a read error
// or the input's end comes after every byte read before it, and the bytes of
// the current block not yet used are carried in front of the next one, so a
// line cut by a block's end reads as one line.
//
// What the reading thread may do, so that it never changes what a run
// writes (each kept by the code's shape, not by a case of its own):
//
// 1. A block belongs to one input: the thread tags every block it fills
//    with the number of the input it was read from; inputs are numbered in
//    the order the caller reads them (start(), start_queued()).
// 2. A block is indexed only for what the caller will use it for: for the
//    search given to start(), the same for every input; or with a line
//    filter, only when the filter was given for the block's own input. A
//    filter travels with its input's number (input_filter), and
//    index_block() is the one place a block is indexed.
// 3. Whoever claims a block first decides whether it is indexed: the thread
//    after reading it, or the caller on taking it, which then searches it
//    itself. The claim is one atomic state a block:
//      any -> open, unindexed the thread refills a block handed back: open
//                             when it may be indexed
//      open -> indexing       the thread claims it (-> indexed when done),
//                             unless the caller wants it next
//      open -> unindexed      the caller claims it first: no index
//      open, indexed -> indexing  the thread indexes it again with a filter
//      indexed -> handed      the caller takes it: never indexed again
//    A block's index is written only in `indexing`, by the thread, and read
//    by the caller only once `handed`. (The thread indexing every block,
//    with the caller only waiting, is slower at every size: BENCHMARKS.md.)
// 4. The caller holds the block it took last; the thread fills only blocks
//    handed back, at most ring_size ahead of the caller.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "block_index.h"
#include "event_search.h"
#include "kept_index.h"
#include "page_backer.h"
#include "read_schedule.h"
#include "streams.h"

namespace tarnquill {

class read_ahead {
 public:
  // Blocks of `block_size` bytes, with room for `carry_room` carried bytes
  // (and an LF) in front of each.
  read_ahead(std::size_t block_size, std::size_t carry_room);
  // Stops the thread, if one was started.
  ~read_ahead();
  read_ahead(const read_ahead&) = delete;
  read_ahead& operator=(const read_ahead&) = delete;

  // Starts on `source`, from its first block, after letting go of the
  // source before. With `in_background`, a thread reads ahead (when the
  // system cannot start one, this thread reads, as without), and with
  // `search` it also indexes each block for that search.
  void start(byte_source& source, bool in_background,
             const std::optional<event_texts>& search = std::nullopt);
  // Lets go of the source: once it returns, no thread touches it.
  void stop();
  // From the next block handed out on, up to the current input's end, the
  // thread indexes the lines `filter` keeps instead of indexing for the
  // search: the blocks of this input it reads from now on, and again those
  // it has read ahead already and the caller has not taken yet. Never a
  // block of another input. Nothing without a thread.
  void keep_lines(std::shared_ptr<const line_filter> filter);
  // Tells `schedule` of every hand-off from now on (tests; read_schedule.h).
  void follow(read_schedule* schedule) { schedule_ = schedule; }
  // Backs the ring's fresh buffers with `backer` while the caller would
  // only wait for the thread (see fault_in_ahead()); none by default.
  void back_pages_with(page_backer backer) { back_pages_ = backer; }

  // The source that comes after the current one, read ahead by the thread
  // as soon as the current one has ended, so a run of many small inputs
  // never waits for a first block. False (and nothing queued) when the
  // current source is not read in the background.
  bool queue(byte_source& next);
  // Goes on with the queued source, once every block of the current one,
  // its end included, has been handed out.
  void start_queued();

  struct block {
    // The block's first byte; the carried bytes lie just before it, and an
    // LF just before them.
    char* start = nullptr;
    // The bytes read into the block: 0 at the end of the input, nothing on a
    // read error.
    std::optional<std::size_t> got;
    // The block's index (for the search start() was given, or of the lines
    // a filter kept), or nothing.
    const block_index* index = nullptr;
  };
  // The next block, with `carry` (the unused end of the block handed out
  // before, at most carry_room bytes) copied in front of it. The block
  // handed out before is handed back; `carry` may point into it. Call it
  // again after the end or an error and it tells the same.
  block next(std::string_view carry);

 private:
  // One block's memory (LFs, the carry room, the block) and what was read.
  struct buffer {
    char* bytes = nullptr;  // in single_memory_ or ring_memory_
    std::optional<std::size_t> got;
    std::size_t input = 0;  // the number of the input it was read from
    // The claim (at the top of this file). The thread leaves open the block
    // the caller wants next (the thread being only just ahead, or behind).
    enum claim : int { open, indexing, indexed, unindexed, handed };
    std::atomic<int> state = unindexed;
    block_index index;
  };
  // A line filter and the one input it was given for.
  struct input_filter {
    std::size_t input = 0;
    std::shared_ptr<const line_filter> filter;
  };
  // Eight blocks ahead at most (2 MiB of 256 KiB blocks): enough to even
  // out the scanner's pace, which varies from block to block.
  static constexpr std::size_t ring_size = 8;
  static constexpr std::size_t wake_batch = 4;
  // The sleeping thread is woken when the caller, taking a block, leaves
  // wake_batch free; the caller always holds one, so with as many as the
  // ring the thread would never be woken, and the caller would wait for it
  // for ever.
  static_assert(wake_batch < ring_size);
  static constexpr std::size_t lf_room = 64;
  static constexpr std::size_t nothing_wanted = static_cast<std::size_t>(-1);

  // Each buffer from a cache line's start.
  std::size_t stride() const { return (lf_room + carry_room_ + block_size_ + 63) / 64 * 64; }
  char* block_start(std::size_t index) {
    return buffers_[index].bytes + lf_room + carry_room_;
  }
  // Memory for the first `count` buffers (one, or the whole ring), in one
  // piece: one allocation and one release rather than one a buffer, each a
  // system call, and each release with a second thread alive an
  // interruption of the other processor.
  void allocate(std::size_t count);
  // The thread's loop: fills free blocks of the current source in order.
  void read_in_background();
  // A thread reads the current source ahead.
  bool background() const;
  // Under mutex_: the thread has a block to fill, or is to quit.
  bool may_fill() const;
  // Under mutex_: that, or blocks to index again with a line filter.
  bool has_work() const;
  // Waits awake a little for `ready`; false if it is still not.
  template <class Ready>
  static bool spin_until(Ready ready);
  static constexpr int spin_rounds = 4000;
  block hand_out(std::size_t index, std::string_view carry);
  // While the caller waits for block `wanted`: backs the ring buffers the
  // thread has not reached yet with pages, so that its first read into each
  // is a copy alone. Once round the ring at most. Counts on summaries of a
  // few megabytes, which one thread alone would read in the time the
  // system takes to back the pages.
  void fault_in_ahead(std::size_t wanted);
  // The index of a block just taken, when the thread made (or is making) it.
  const block_index* index_of(buffer& taken);
  // The thread, having claimed the block in buffer `at`: indexes it with
  // `kept` when that was given for the block's input, else for `search`.
  // The one place a block is indexed.
  void index_block(std::size_t at, const std::optional<event_texts>& search,
                   const std::optional<input_filter>& kept);
  // The thread: indexes again with `kept` the blocks of its input from
  // `from` up to `to` that the caller has not taken yet.
  void index_again(std::size_t from, std::size_t to, const input_filter& kept);
  // Under mutex_: the thread goes on to the queued source.
  void go_on_to_queued();
  // Under mutex_: the line filter is no one's any more.
  void forget_filter();

  void pass(hand_off point, std::size_t number) {
    if (schedule_ != nullptr) schedule_->at(point, number);
  }
  read_schedule* schedule_ = nullptr;
  page_backer back_pages_ = nullptr;
  std::size_t block_size_;
  std::size_t carry_room_;
  std::array<buffer, ring_size> buffers_;
  std::size_t allocated_ = 0;
  // The buffers' memory. A ring allocated after a single buffer (a pipe
  // read, then a file) leaves the single one be, so that no view of the
  // input before is ever left pointing at freed memory.
  std::unique_ptr<char[]> single_memory_;
  std::unique_ptr<char[]> ring_memory_;
  byte_source* source_ = nullptr;
  byte_source* next_source_ = nullptr;  // queued, for start_queued()
  bool in_background_ = false;
  bool ended_ = false;      // the end or an error was handed out
  std::size_t input_ = 0;   // the number of the caller's current input
  std::size_t taken_ = 0;   // blocks handed out since start(), queued inputs' too
  std::size_t last_ = 0;    // the buffer handed out last
  // The ring's buffers from here on may still be without pages (the caller's).
  std::size_t unbacked_ = 0;

  // Shared with the thread, under mutex_. The thread holds the lock only to
  // take or record a block, never while it reads. The two counts are also
  // read without the lock, to wait awake for a block.
  std::mutex mutex_;
  std::condition_variable work_;   // the thread waits: a free block, a source, quit
  std::condition_variable ready_;  // the caller waits: a filled block, the thread idle
  byte_source* reading_ = nullptr;  // the source the thread fills blocks from
  byte_source* queued_ = nullptr;   // the one to go on with after it
  std::size_t reading_input_ = 0;   // the number of the input reading_ is
  std::optional<event_texts> search_;  // what it indexes blocks for
  // Or, for the blocks of its input, what the caller's filter keeps.
  std::optional<input_filter> kept_;
  // The blocks filled before the filter came, from reindex_from_ on, are to
  // be indexed again with it. Also read without the lock, to wait awake.
  std::atomic<bool> reindex_wanted_ = false;
  std::size_t reindex_from_ = 0;
  std::atomic<std::size_t> filled_ = 0;    // blocks filled since start(), queued inputs' too
  std::atomic<std::size_t> released_ = 0;  // blocks handed back
  // The block the caller waits for, or nothing_wanted.
  std::atomic<std::size_t> wanted_ = nothing_wanted;
  bool source_done_ = false;        // its end or error was read
  bool busy_ = false;               // the thread is reading or indexing
  bool thread_waits_ = false;       // asleep, for blocks to be free
  bool caller_waits_ = false;       // asleep, for a block or the thread
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace tarnquill
