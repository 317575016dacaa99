// The model at an epoch, with the program's own computation; a series of
// epochs in chunks on several threads.
#include <kostrel/text.h>
#include <kostrel/limits.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/fp_environment.h"
#include "core/gauss_coefficients.h"
#include "kostrel/message.h"
#include "kostrel/failure_error.h"
#include "kostrel/table_data.h"
#include "platform/platform.h"

namespace kostrel {
namespace {

std::string shortest(double x) {
  std::string text;
  append_shortest(text, x);
  return text;
}

// An epoch outside the model or not a number; `where` is " at index k"
// in the bulk form, empty in the scalar one.
[[noreturn]] void fail_epoch(double epoch, std::size_t index, bool bulk) {
  const bool nan = std::isnan(epoch);
  std::string what = nan ? " is not a number" : " " + outside_model_words();
  std::string where = bulk ? " at index " + std::to_string(index) : "";
  throw epoch_error("E0001", "epoch " + shortest(epoch) + where + what, epoch, index,
                    nan ? epoch_fault::not_a_number : epoch_fault::outside_model);
}

[[noreturn]] void fail_math(const table& t, double epoch, std::size_t index, core::math_status st) {
  if (st == core::math_status::power_overflow) {
    const core::failure f = core::failure::math_power_overflow;
    throw epoch_error(std::string(core::failure_code(f).view()),
                      message(outside_name{t.source()}, ": at epoch ", shortest(epoch),
                              " a square in the error formula exceeds the largest double (", failure_text(f), ")"),
                      epoch, index, epoch_fault::square_overflow);
  }
  const core::failure f = core::failure::math_overflow;
  throw epoch_error(std::string(core::failure_code(f).view()),
                    message(outside_name{t.source()}, ": at epoch ", shortest(epoch),
                            " a result exceeds the largest double (", failure_text(f), ")"),
                    epoch, index, epoch_fault::result_overflow);
}

static_assert(coefficient_count == core::kGaussCount);

// Epochs [first, first + count) of `epochs` into `values` and `errors`
// (all epochs' arrays, 9 doubles an epoch). The epochs may change under the call (another thread, a mapped
// file): each is read once into a local, and what is checked is what is
// computed from.
void compute_range(const table& t, const table::data& d, std::span<const double> epochs, std::size_t first,
                   std::size_t count, double* values, double* errors) {
  constexpr std::size_t kStep = 256;
  double local[kStep];
  for (std::size_t begin = first; begin < first + count; begin += kStep) {
    const std::size_t n = std::min(kStep, first + count - begin);
    for (std::size_t k = 0; k < n; ++k) {
      local[k] = epochs[begin + k];
      if (!core::in_model(local[k])) fail_epoch(local[k], begin + k, true);
    }
    core::series_outcome r =
        core::compute_series(local, n, d.values, d.prepared, values + begin * coefficient_count,
                             errors + begin * coefficient_count);
    if (r.status != core::math_status::ok) fail_math(t, local[r.failed_at], begin + r.failed_at, r.status);
  }
}

// Chunks below this size are not worth a thread.
constexpr std::size_t kMinChunk = 8192;

}  // namespace

void append_shortest(std::string& out, double x) {
  char text[32];  // the longest shortest form, "-2.2250738585072014e-308", has 24
  auto [end, ec] = std::to_chars(text, text + sizeof text, x);
  out.append(text, ec == std::errc() ? end : text);
}

// Each evaluation runs in the model's floating-point environment and gives
// the caller's back (core/fp_environment.h): its checks too, so that no
// exception flag of the caller's changes.
//
// One epoch: the range test raises no flag (core::in_model), so that the
// computation's own guard is the only one on the way that succeeds (each
// costs as much as a fifth of the computation); a failure is worded under
// one of its own.
coefficients table::evaluate(double epoch) const {
  if (!core::in_model(epoch)) {
    core::fp_environment_guard guard;
    fail_epoch(epoch, 0, false);
  }
  coefficients c;
  c.epoch = epoch;
  core::series_outcome r =
      core::compute_series(&epoch, 1, data_->values, data_->prepared, c.values.data(), c.errors.data());
  if (r.status != core::math_status::ok) {
    core::fp_environment_guard guard;
    fail_math(*this, epoch, 0, r.status);
  }
  return c;
}

unsigned thread_count(unsigned threads) {
  if (threads != 0) return threads;
  return static_cast<unsigned>(std::clamp<std::size_t>(platform::usable_processors(), 1, max_threads));
}

// Chunk k of n epochs cut into `chunks` holds [n·k/chunks, n·(k+1)/chunks).
// A failure in the computation is that of the earliest chunk that fails,
// which holds the first epoch that fails.
void table::evaluate(std::span<const double> epochs, std::span<double> values, std::span<double> errors,
                     unsigned threads) const {
  core::fp_environment_guard guard;
  const std::size_t n = epochs.size();
  if (values.size() != n * coefficient_count || errors.size() != n * coefficient_count)
    throw error("E0003", "evaluate: " + std::to_string(n) + " epochs need " +
                             std::to_string(n * coefficient_count) + " values and errors");
  for (std::size_t k = 0; k < n; ++k) {
    double epoch = epochs[k];
    if (!core::in_model(epoch)) fail_epoch(epoch, k, true);
  }
  const std::size_t workers = thread_count(threads);
  const std::size_t chunks = std::min(workers, n / kMinChunk);
  if (chunks <= 1) return compute_range(*this, *data_, epochs, 0, n, values.data(), errors.data());

  std::vector<std::exception_ptr> failures(chunks);
  std::vector<std::thread> helpers;
  auto work = [&](std::size_t k) {
    try {
      const std::size_t first = n * k / chunks, last = n * (k + 1) / chunks;
      compute_range(*this, *data_, epochs, first, last - first, values.data(), errors.data());
    } catch (...) {
      failures[k] = std::current_exception();
    }
  };
  for (std::size_t k = 0; k + 1 < chunks; ++k) {
    try {
      helpers.emplace_back(work, k);
    } catch (const std::system_error&) {  // no thread to be had: this one does it
      work(k);
    }
  }
  work(chunks - 1);
  for (std::thread& h : helpers) h.join();
  for (const std::exception_ptr& f : failures)
    if (f) std::rethrow_exception(f);
}

coefficients evaluate(const table& t, double epoch) { return t.evaluate(epoch); }

}  // namespace kostrel
