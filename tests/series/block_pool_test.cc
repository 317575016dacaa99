// The rows pool (block_pool.h) called directly: many more blocks than its
// window on 1, 2 and 3 threads, the bound on blocks in flight, workers
// short of memory, blocks cut by their rows' bytes. Each run is watched:
// one that does not end within 20 s (a pool that deadlocks) fails the
// test at once instead of waiting for ctest's timeout.
#include "series/block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kostrel::series {
namespace {

// Runs `body` on a thread of its own, as the pool's caller; where it has
// not returned within `seconds`, the test fails and the process ends (a
// deadlocked pool cannot be joined).
template <class Body>
void watched(const char* what, Body body, int seconds = 20) {
  std::mutex m;
  std::condition_variable ended;
  bool done = false;
  std::thread caller([&] {
    try {
      body();
    } catch (const std::exception& e) {
      ADD_FAILURE() << what << ": " << e.what();
    }
    std::lock_guard lock(m);
    done = true;
    ended.notify_all();
  });
  std::unique_lock lock(m);
  if (!ended.wait_for(lock, std::chrono::seconds(seconds), [&] { return done; })) {
    std::fprintf(stderr, "%s: no end after %d s: the pool is deadlocked\n", what, seconds);
    std::fflush(stderr);
    std::_Exit(1);
  }
  lock.unlock();
  caller.join();
}

std::string numbers(std::size_t count) {
  std::string all;
  for (std::size_t k = 0; k < count; ++k) all += std::to_string(k) + ";";
  return all;
}

// Each slot is used again and again (1000 blocks through a window of 2 ·
// threads): every block's text is its own, appended to a cleared buffer.
// At most 2 · threads blocks are made and not yet taken, while the caller
// takes them slowly.
TEST(BlockPool, ManyMoreBlocksThanTheWindowOnOneTwoAndThreeThreads) {
  for (unsigned threads : {1u, 2u, 3u}) {
    watched("many blocks", [&] {
      std::atomic<int> in_flight = 0, most = 0;
      std::string all;
      in_order(
          1000, threads,
          [&](std::size_t k, std::string& text) {
            int now = ++in_flight;
            for (int m = most; now > m && !most.compare_exchange_weak(m, now);) {
            }
            text += std::to_string(k) + ";";
          },
          [&](std::string& text) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            all += text;
            --in_flight;
          });
      EXPECT_EQ(all, numbers(1000)) << threads;
      EXPECT_LE(most, static_cast<int>(std::max(2 * threads, 2u))) << threads;
      EXPECT_GE(most, 1) << threads;
    });
  }
}

// A worker whose make runs out of memory leaves its block to the others;
// with no worker left the calling thread makes the rest; the calling
// thread's own bad_alloc is the caller's.
TEST(BlockPool, WorkersShortOfMemoryLeaveTheirBlocksToOthers) {
  for (unsigned threads : {2u, 3u, 8u}) {
    for (int every : {7, 1}) {  // some of the workers' blocks, or all of them
      watched("short of memory", [&] {
        const std::thread::id caller = std::this_thread::get_id();
        std::string all;
        in_order(
            500, threads,
            [&](std::size_t k, std::string& text) {
              text += std::to_string(k) + ";";
              if (std::this_thread::get_id() != caller && k % every == 0) throw std::bad_alloc();
            },
            [&](std::string& text) { all += text; });
        EXPECT_EQ(all, numbers(500)) << threads << ' ' << every;
      });
    }
    watched("no memory", [&] {
      std::size_t taken = 0;
      EXPECT_THROW(in_order(
                       500, threads,
                       [](std::size_t k, std::string&) {
                         if (k >= 3) throw std::bad_alloc();
                       },
                       [&](std::string&) { ++taken; }),
                   std::bad_alloc);
      EXPECT_EQ(taken, 3u) << threads;
    });
  }
}

// Blocks of rows: 4096 rows, or fewer where their bytes would come to more
// than 4 MiB; a row above that is a block of its own.
TEST(BlockPool, RowsInBlocksOfAtMostTheirCountAndBytes) {
  using blocks = std::vector<std::pair<std::size_t, std::size_t>>;
  const struct {
    const char* what;
    std::size_t rows;
    row_size bytes;
    blocks want;
  } cases[] = {
      {"no bytes given", 10000, {}, {{0, 4096}, {4096, 8192}, {8192, 10000}}},
      {"1000 bytes and a row of 10 MiB",
       10000,
       [](std::size_t k) -> std::size_t { return k == 5000 ? 10 << 20 : 1000; },
       {{0, 4096}, {4096, 5000}, {5000, 5001}, {5001, 9097}, {9097, 10000}}},
      {"2000 bytes",
       5000,
       [](std::size_t) -> std::size_t { return 2000; },
       {{0, 2097}, {2097, 4194}, {4194, 5000}}},
      {"none", 0, [](std::size_t) -> std::size_t { return 1; }, {}},
  };
  for (const auto& c : cases) {
    for (unsigned threads : {1u, 3u}) {
      watched(c.what, [&] {
        blocks got;
        rows_in_order(
            c.rows, threads,
            [](std::size_t first, std::size_t last, std::string& text) {
              text = std::to_string(first) + " " + std::to_string(last);
            },
            [&](std::string& text) {
              std::size_t space = text.find(' ');
              got.emplace_back(std::stoul(text.substr(0, space)), std::stoul(text.substr(space + 1)));
            },
            c.bytes);
        EXPECT_EQ(got, c.want) << c.what << ", " << threads << " threads";
      });
    }
  }
}

}  // namespace
}  // namespace kostrel::series
