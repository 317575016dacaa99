#include "series/block_pool.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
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
// when the block `slots.size()` before it has been taken.
class pool {
 public:
  pool(std::size_t count, std::size_t window, const std::function<void(std::size_t, std::string&)>& make)
      : count_(count), slots_(window), make_(make) {}

  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      room_.wait(lock, [&] { return stop_ || next_ == count_ || next_ < taken_ + slots_.size(); });
      if (stop_ || next_ == count_) return;
      const std::size_t k = next_++;
      slot& s = slots_[k % slots_.size()];
      lock.unlock();
      try {
        s.text.clear();
        make_(k, s.text);
      } catch (...) {
        s.failure = std::current_exception();
      }
      lock.lock();
      s.made = true;
      if (s.failure) stop_ = true;  // no block after it is needed
      made_.notify_all();
    }
  }

  // Block k, once made (the caller takes the blocks in order).
  slot& wait_for(std::size_t k) {
    std::unique_lock lock(mutex_);
    slot& s = slots_[k % slots_.size()];
    made_.wait(lock, [&] { return s.made; });
    return s;
  }

  void taken(slot& s) {
    std::lock_guard lock(mutex_);
    s.made = false;
    ++taken_;
    room_.notify_all();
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
  std::size_t next_ = 0, taken_ = 0;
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
      for (std::size_t i = 0; i < wanted; ++i) w.threads_.emplace_back([&p] { p.work(); });
    } catch (const std::system_error&) {  // fewer threads to be had: those that started do the work
    }
  }
  if (w.threads_.empty()) {
    std::string text;
    for (std::size_t k = 0; k < count; ++k) {
      text.clear();
      make(k, text);
      take(text);
    }
    return;
  }
  try {
    for (std::size_t k = 0; k < count; ++k) {
      slot& s = p.wait_for(k);
      if (s.failure) std::rethrow_exception(s.failure);
      take(s.text);
      p.taken(s);
    }
  } catch (...) {
    p.stop();
    throw;  // the workers are joined first, by ~workers
  }
}

void rows_in_order(std::size_t rows, unsigned threads,
                   const std::function<void(std::size_t, std::size_t, std::string&)>& make,
                   const std::function<void(std::string&)>& take) {
  in_order(
      (rows + block_rows - 1) / block_rows, threads,
      [&](std::size_t k, std::string& text) { make(k * block_rows, std::min(rows, (k + 1) * block_rows), text); },
      take);
}

}  // namespace kostrel::series
