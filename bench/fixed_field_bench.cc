// format_fixed next to snprintf on the report's fields: the same values,
// the same widths and decimals, one field per item.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "core/fixed_field.h"

namespace {

// Width and decimals are int because the "%*.*f" call passes them straight to snprintf, whose
// asterisks take int arguments.
struct report_field {
  double value;
  int width;
  int decimals;
};

// Values of the kind the report holds: coefficients and errors in (12,4)
// and (24,4), the epoch in (7,1), degree and order in (5,0).
constexpr report_field kFields[] = {
    {-123.4567, 12, 4}, {45.6789, 12, 4},  {0.0625, 12, 4},    {31245.6, 12, 4},
    {-7.25, 12, 4},     {3.125, 12, 4},    {-0.5, 12, 4},      {0.03125, 12, 4},
    {12.3456, 24, 4},   {0.5, 24, 4},      {31245.6, 24, 4},   {0.0625, 24, 4},
    {1502.5, 7, 1},     {1899.96, 7, 1},   {0.05, 7, 1},       {900.5, 7, 1},
    {0, 5, 0},          {1, 5, 0},         {2, 5, 0},          {1, 5, 0},
};
// Only -20123.98765 has more than four decimals as written, so it alone needs rounding; its eleven
// characters still fit the width of 12.
constexpr double kValues12x4[] = {-123.4567, 45.6789, 0.0625, 31245.6,
                                  -7.25,     3.125,   -0.5,   -20123.98765};

void BM_format_fixed_12_4(benchmark::State& state) {
  char out[32];
  for (auto _ : state) {
    for (double v : kValues12x4) {
      kostrel::core::format_fixed(v, 12, 4, out);
      // Together with ClobberMemory this makes the bytes in out count as read, so the compiler
      // cannot drop the formatting.
      benchmark::DoNotOptimize(out);
      benchmark::ClobberMemory();
    }
  }
  // One pass formats all eight values, so items are iterations times 8 and the rate is per field,
  // not per pass.
  state.SetItemsProcessed(state.iterations() * std::size(kValues12x4));
}

void BM_snprintf_12_4(benchmark::State& state) {
  char out[32];
  for (auto _ : state) {
    for (double v : kValues12x4) {
      std::snprintf(out, sizeof out, "%12.4f", v);
      benchmark::DoNotOptimize(out);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * std::size(kValues12x4));
}

// Width and decimals change between fields here, unlike in the fixed (12,4) run.
void BM_format_fixed_report_fields(benchmark::State& state) {
  char out[32];
  for (auto _ : state) {
    for (const report_field& f : kFields) {
      kostrel::core::format_fixed(f.value, f.width, f.decimals, out);
      benchmark::DoNotOptimize(out);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * std::size(kFields));
}

void BM_snprintf_report_fields(benchmark::State& state) {
  // The widest field is 24, which with snprintf's terminating null takes 25 of the 32 bytes; a
  // wider entry in kFields needs a larger buffer.
  char out[32];
  for (auto _ : state) {
    for (const report_field& f : kFields) {
      std::snprintf(out, sizeof out, "%*.*f", f.width, f.decimals, f.value);
      benchmark::DoNotOptimize(out);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * std::size(kFields));
}

// Benchmarks run in registration order, so each format_fixed result prints directly above its
// snprintf counterpart.
BENCHMARK(BM_format_fixed_12_4);
BENCHMARK(BM_snprintf_12_4);
BENCHMARK(BM_format_fixed_report_fields);
BENCHMARK(BM_snprintf_report_fields);

}  // namespace
