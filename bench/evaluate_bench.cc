// The library's evaluation of the bundled table: one epoch at a time
// (kostrel::evaluate) and a series of 10^6 epochs through the bulk
// table::evaluate, each beside the same computation in plain double
// arithmetic written here (the same interpolation and gh; egh as
// sqrt((u*u)*(ev*ev) + (eu*eu)*(v*v)) in doubles, without the extended
// significands of the model's reference arithmetic). The gap between the
// pairs is the cost of exact errors.
// Figures: ns_per_epoch. The plain series also counts the errors that
// differ in some bit from the exact ones (errors_differing, of 9·10^6);
// its gh must equal the library's bit for bit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "kostrel/kostrel.h"

namespace {

constexpr std::size_t kSeries = 1000000;
constexpr std::size_t kGauss = kostrel::coefficient_count;
constexpr std::size_t kRows = kostrel::table_rows;
constexpr std::size_t kCols = kostrel::row_values;

const kostrel::table& bundled_table() {
  static const kostrel::table t = kostrel::load_table(KOSTREL_SOURCE_DIR "/SCH_coeff_J-41.inp");
  return t;
}

// Epochs drawn uniformly from 0..1900 AD with a fixed seed, and both ends.
const std::vector<double>& series_epochs() {
  static const std::vector<double> epochs = [] {
    std::mt19937_64 random(20250101);
    std::uniform_real_distribution<double> years(kostrel::first_epoch, kostrel::last_epoch);
    std::vector<double> e(kSeries);
    for (double& t : e) t = years(random);
    e[0] = kostrel::first_epoch;
    e[1] = kostrel::last_epoch;
    return e;
  }();
  return epochs;
}

// ---- The plain double computation -------------------------------------------

// One epoch (years AD, 0..1900) from the table's 7620 numbers: row_pos =
// t/5 + 1, the lower row its whole part (381 at 1900), the blend
// weight·(upper − lower) + lower; gh and egh (nT) in plain doubles.
void plain_epoch(const double* table, double epoch, double* gh, double* egh) {
  double row_pos = epoch / 5.0 + 1.0;
  std::size_t row_index = row_pos >= static_cast<double>(kRows) ? kRows : static_cast<std::size_t>(row_pos);
  const double* lower = table + (row_index - 1) * kCols;
  double c[kCols];
  if (row_index == kRows) {
    for (std::size_t j = 0; j < kCols; ++j) c[j] = lower[j];
  } else {
    const double* upper = lower + kCols;
    double weight = row_pos - static_cast<double>(row_index);
    for (std::size_t j = 0; j < kCols; ++j) {
      double d = upper[j] - lower[j];
      c[j] = weight * d + lower[j];
    }
  }
  gh[0] = c[0];
  for (std::size_t i = 1; i < kGauss; ++i) gh[i] = -(c[i + 1] * c[0]);
  for (std::size_t i = 0; i < kGauss; ++i) {
    double u = c[i + 1], eu = c[i + 11], v = c[0], ev = c[10];
    egh[i] = std::sqrt((u * u) * (ev * ev) + (eu * eu) * (v * v));
  }
}

void plain_series(const double* table, std::span<const double> epochs, double* gh, double* egh) {
  for (std::size_t k = 0; k < epochs.size(); ++k) plain_epoch(table, epochs[k], gh + k * kGauss, egh + k * kGauss);
}

// ---- Figures -------------------------------------------------------------------

// The loops time themselves, so that ns_per_epoch is a plain figure (a rate
// counter would be printed with a unit of seconds).
using clock_type = std::chrono::steady_clock;

void report(benchmark::State& state, std::size_t epochs_per_iteration, clock_type::duration spent) {
  double ns = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count());
  state.counters["ns_per_epoch"] =
      ns / (static_cast<double>(state.iterations()) * static_cast<double>(epochs_per_iteration));
}

// The output of both series, kept between the runs: 9·10^6 doubles each.
struct series_output {
  std::vector<double> gh = std::vector<double>(kSeries * kGauss);
  std::vector<double> egh = std::vector<double>(kSeries * kGauss);
};

// The library's series: filled by BM_series_evaluate, or here once when
// that benchmark did not run.
bool g_exact_filled = false;

series_output& exact_output() {
  static series_output out;
  return out;
}

const series_output& filled_exact_output() {
  if (!g_exact_filled) {
    bundled_table().evaluate(series_epochs(), exact_output().gh, exact_output().egh);
    g_exact_filled = true;
  }
  return exact_output();
}

series_output& plain_output() {
  static series_output out;
  return out;
}

// Epochs for the one-at-a-time loops: the first 2^16 of the series, in turn.
constexpr std::size_t kEpochMask = (1u << 16) - 1;

void BM_evaluate_per_epoch(benchmark::State& state) {
  const kostrel::table& t = bundled_table();
  const std::vector<double>& epochs = series_epochs();
  std::size_t k = 0;
  clock_type::time_point start = clock_type::now();
  for (auto _ : state) {
    kostrel::coefficients c = kostrel::evaluate(t, epochs[k++ & kEpochMask]);
    benchmark::DoNotOptimize(c);
  }
  report(state, 1, clock_type::now() - start);
}
BENCHMARK(BM_evaluate_per_epoch);

void BM_plain_per_epoch(benchmark::State& state) {
  const double* table = bundled_table().values().data();
  const std::vector<double>& epochs = series_epochs();
  std::size_t k = 0;
  double gh[kGauss], egh[kGauss];
  clock_type::time_point start = clock_type::now();
  for (auto _ : state) {
    plain_epoch(table, epochs[k++ & kEpochMask], gh, egh);
    benchmark::DoNotOptimize(gh);
    benchmark::DoNotOptimize(egh);
    benchmark::ClobberMemory();
  }
  report(state, 1, clock_type::now() - start);
}
BENCHMARK(BM_plain_per_epoch);

void BM_series_evaluate(benchmark::State& state) {
  const kostrel::table& t = bundled_table();
  const std::vector<double>& epochs = series_epochs();
  series_output& out = exact_output();
  clock_type::duration spent{};
  for (auto _ : state) {
    clock_type::time_point start = clock_type::now();
    t.evaluate(epochs, out.gh, out.egh);
    benchmark::DoNotOptimize(out.gh.data());
    benchmark::DoNotOptimize(out.egh.data());
    spent += clock_type::now() - start;
  }
  g_exact_filled = true;
  report(state, kSeries, spent);
}
BENCHMARK(BM_series_evaluate)->Unit(benchmark::kMillisecond);

// Compares its output with the library's series afterwards.
void BM_series_plain(benchmark::State& state) {
  const kostrel::table& t = bundled_table();
  const std::vector<double>& epochs = series_epochs();
  series_output& out = plain_output();
  clock_type::duration spent{};
  for (auto _ : state) {
    clock_type::time_point start = clock_type::now();
    plain_series(t.values().data(), epochs, out.gh.data(), out.egh.data());
    benchmark::DoNotOptimize(out.gh.data());
    benchmark::DoNotOptimize(out.egh.data());
    spent += clock_type::now() - start;
  }
  report(state, kSeries, spent);

  const series_output& exact = filled_exact_output();
  if (std::memcmp(out.gh.data(), exact.gh.data(), out.gh.size() * sizeof(double)) != 0)
    state.SkipWithError("plain gh differ from the library's");
  std::size_t differing = 0;
  for (std::size_t i = 0; i < out.egh.size(); ++i)
    differing += std::memcmp(&out.egh[i], &exact.egh[i], sizeof(double)) != 0;
  state.counters["errors_differing"] = static_cast<double>(differing);
}
BENCHMARK(BM_series_plain)->Unit(benchmark::kMillisecond);

}  // namespace
