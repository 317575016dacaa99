#include "series/block_pool.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace kostrel::series {
namespace {

struct slot {
  std::string text;
  std::exception_ptr failure;
  bool made = false;
};

// The blocks in flight: block k in slot k % slots.size(), claimed only
// when the block `slots.size()` before it has been taken. A block left by
// a worker short of memory waits in `left` for another worker, or, when
// no worker is left, for the calling thread.
class pool {
 public:
  pool(std::size_t count, std::size_t window, const std::function<void(std::size_t, std::string&)>& make)
      : count_(count), slots_(window), make_(make) {
    left_.reserve(window);  // a worker short of memory leaves its block without allocating
  }

  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      room_.wait(lock,
                 [&] { return stop_ || !left_.empty() || next_ == count_ || next_ < taken_ + slots_.size(); });
      if (stop_ || (left_.empty() && next_ == count_)) break;
      std::size_t k = next_;
      if (!left_.empty()) {
        auto earliest = std::min_element(left_.begin(), left_.end());
        k = *earliest;
        left_.erase(earliest);
      } else {
        ++next_;
      }
      slot& s = slots_[k % slots_.size()];
      lock.unlock();
      bool short_of_memory = false;
      try {
        s.text.clear();
        make_(k, s.text);
      } catch (const std::bad_alloc&) {
        short_of_memory = true;
      } catch (...) {
        s.failure = std::current_exception();
      }
      lock.lock();
      if (short_of_memory) {
        std::string().swap(s.text);
        left_.push_back(k);
        break;  // the others, or the calling thread, make it
      }
      s.made = true;
      if (s.failure) stop_ = true;  // no block after it is needed
      made_.notify_all();
    }
    --working_;
    made_.notify_all();
    room_.notify_all();
  }

  void starting() {
    std::lock_guard lock(mutex_);
    ++working_;
  }
  void not_started() {
    std::lock_guard lock(mutex_);
    --working_;
  }

  // Block k, once made (the caller takes the blocks in order), or nothing
  // where no worker is left to make it.
  slot* wait_for(std::size_t k) {
    std::unique_lock lock(mutex_);
    slot& s = slots_[k % slots_.size()];
    made_.wait(lock, [&] { return s.made || working_ == 0; });
    return s.made ? &s : nullptr;
  }

  void taken(slot* s) {
    std::lock_guard lock(mutex_);
    if (s != nullptr) s->made = false;
    ++taken_;
    room_.notify_all();
  }

  // With no worker left, the memory of the slots that hold no block
  // waiting to be taken goes back, for the calling thread's own blocks.
  void release_free_slots() {
    std::lock_guard lock(mutex_);
    for (slot& s : slots_)
      if (!s.made) std::string().swap(s.text);
  }

  void stop() {
    std::lock_guard lock(mutex_);
    stop_ = true;
    room_.notify_all();
  }

 private:
  const std::size_t count_;
  std::vector<slot> slots_;
  const std::function<void(std::size_t, std::string&)>& make_;
  std::mutex mutex_;
  std::condition_variable room_, made_;
  std::size_t next_ = 0, taken_ = 0, working_ = 0;
  std::vector<std::size_t> left_;
  bool stop_ = false;
};

// The workers, joined on every way out.
class workers {
 public:
  ~workers() {
    for (std::thread& t : threads_) t.join();
  }
  std::vector<std::thread> threads_;
};

}  // namespace

void in_order(std::size_t count, unsigned threads, const std::function<void(std::size_t, std::string&)>& make,
              const std::function<void(std::string&)>& take) {
  const std::size_t asked = std::max(threads, 1u);
  const std::size_t window = std::clamp<std::size_t>(2 * asked, 2, most_in_flight);
  const std::size_t wanted = std::min({asked, count, window});
  pool p(count, window, make);
  workers w;
  if (wanted > 1) {
    try {
      w.threads_.reserve(wanted);
      for (std::size_t i = 0; i < wanted; ++i) {
        p.starting();
        try {
          w.threads_.emplace_back([&p] { p.work(); });
        } catch (...) {
          p.not_started();
          throw;
        }
      }
    } catch (const std::system_error&) {  // fewer threads to be had: those that started do the work
    } catch (const std::bad_alloc&) {
    }
  }
  std::string own;  // a block that no worker is left to make
  auto make_own = [&](std::size_t k) -> std::string& {
    own.clear();
    make(k, own);
    return own;
  };
  if (w.threads_.empty()) {
    for (std::size_t k = 0; k < count; ++k) take(make_own(k));
    return;
  }
  try {
    for (std::size_t k = 0; k < count; ++k) {
      slot* s = p.wait_for(k);
      if (s == nullptr) {
        if (!w.threads_.empty()) {
          // No worker is left (each returned short of memory): their
          // stacks and the free slots' text go back before this thread
          // makes the rest.
          for (std::thread& t : w.threads_) t.join();
          w.threads_.clear();
          p.release_free_slots();
        }
        take(make_own(k));
      } else {
        if (s->failure) std::rethrow_exception(s->failure);
        take(s->text);
      }
      p.taken(s);
    }
  } catch (...) {
    p.stop();
    throw;  // the workers are joined first, by ~workers
  }
}

void rows_in_order(std::size_t rows, unsigned threads,
                   const std::function<void(std::size_t, std::size_t, std::string&)>& make,
                   const std::function<void(std::string&)>& take, const row_size& row_bytes) {
  if (!row_bytes) {
    in_order(
        (rows + rows_per_block - 1) / rows_per_block, threads,
        [&](std::size_t k, std::string& text) {
          make(k * rows_per_block, std::min(rows, (k + 1) * rows_per_block), text);
        },
        take);
    return;
  }
  // Where each block begins, and the end.
  std::vector<std::size_t> starts;
  std::size_t bytes = 0;
  for (std::size_t k = 0; k < rows; ++k) {
    const std::size_t row = row_bytes(k);
    if (starts.empty() || k - starts.back() == rows_per_block || bytes + row > max_block_text_bytes) {
      starts.push_back(k);
      bytes = 0;
    }
    bytes += row;
  }
  starts.push_back(rows);
  in_order(
      starts.size() - 1, threads, [&](std::size_t k, std::string& text) { make(starts[k], starts[k + 1], text); },
      take);
}

}  // namespace kostrel::series
