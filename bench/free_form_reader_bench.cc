// The free-form read of a table-like file (20 numbers a line, over 10 MB),
// next to strtod and std::from_chars walking the same bytes in memory, and
// to the reader's own conversion alone.
// Figures: MB/s (bytes_per_second) and ns_per_number.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "textio/file_connection.h"
#include "textio/free_form_reader.h"
#include "textio/run_sources.h"
#include "textio/number_text.h"

namespace {

constexpr std::size_t kPerLine = 20;
constexpr std::size_t kMinBytes = 10u << 20;

// Values of the kinds a coefficient table holds, right-aligned in fields.
const char* const kValues[] = {
    "31245.6789", "-0.1234567", "0.0012345",  "-2.3456789", "1.2345678",  "-1234.5678",
    "0.9876543",  "-0.0004567", "12.3456789", "-98.765432", "4567.89012", "0.0000123",
    "-3.1415927", "2.7182818",  "-0.5772157", "1.4142136",  "-271.82818", "0.31830989",
    "-7.3890561", "163.25",     "-0.0031416", "29876.5432", "0.5",        "-12.0",
};

struct table_file {
  std::string dir;
  std::string path;
  std::string bytes;
  std::size_t numbers = 0;
  ~table_file() {
    if (!path.empty()) unlink(path.c_str());
    if (!dir.empty()) rmdir(dir.c_str());
  }
};

// Written once per run, removed at exit.
void build_table(table_file& f) {
  std::size_t k = 0;
  char field[32];
  while (f.bytes.size() < kMinBytes) {
    for (std::size_t i = 0; i < kPerLine; ++i, ++k) {
      std::snprintf(field, sizeof field, "%13s", kValues[k % std::size(kValues)]);
      f.bytes += field;
    }
    f.bytes += "\r\n";
    f.numbers += kPerLine;
  }
  char dir[] = "/tmp/ffr_bench_XXXXXX";
  if (mkdtemp(dir) == nullptr) std::abort();
  f.dir = dir;
  f.path = f.dir + "/table.txt";
  std::FILE* out = std::fopen(f.path.c_str(), "wb");
  if (out == nullptr || std::fwrite(f.bytes.data(), 1, f.bytes.size(), out) != f.bytes.size()) {
    std::abort();
  }
  std::fclose(out);
}

const table_file& table() {
  static table_file t;
  if (t.path.empty()) build_table(t);
  return t;
}

// The loops time themselves as well, so that ns_per_number is a plain
// figure (a rate counter would be printed with a unit of seconds).
using clock_type = std::chrono::steady_clock;

void report(benchmark::State& state, const table_file& t, clock_type::duration spent) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.bytes.size()));
  double ns =
      static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count());
  state.counters["ns_per_number"] =
      ns / (static_cast<double>(state.iterations()) * static_cast<double>(t.numbers));
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void BM_read_free_form(benchmark::State& state) {
  const table_file& t = table();
  std::vector<double> targets(t.numbers);
  static textio::file_connection c;
  static textio::free_form_source s;
  clock_type::duration spent{};
  for (auto _ : state) {
    clock_type::time_point start = clock_type::now();
    textio::connect_file(c, t.path, textio::file_use::read);
    textio::init_file_source(s, c);
    textio::read_free_form(s, targets.data(), targets.size());
    textio::close_file(c);
    benchmark::DoNotOptimize(targets.data());
    spent += clock_type::now() - start;
  }
  const char* last = kValues[(t.numbers - 1) % std::size(kValues)];
  if (targets.back() != std::strtod(last, nullptr)) state.SkipWithError("wrong last value");
  report(state, t, spent);
}
BENCHMARK(BM_read_free_form)->Unit(benchmark::kMillisecond);

// The peers walk the same bytes in memory: skip blanks, parse one number
// with `parse` (which returns the byte after it), repeat. The file's reads
// are not in their time: only the reader pays for them.
template <typename Parse>
void walk_numbers(benchmark::State& state, const char* what, Parse parse) {
  const table_file& t = table();
  clock_type::duration spent{};
  for (auto _ : state) {
    clock_type::time_point start = clock_type::now();
    const char* p = t.bytes.data();
    const char* end = p + t.bytes.size();
    double sum = 0;
    std::size_t n = 0;
    for (;;) {
      while (p < end && is_blank(*p)) ++p;
      if (p == end) break;
      double v = 0;
      p = parse(p, end, v);
      sum += v;
      ++n;
    }
    benchmark::DoNotOptimize(sum);
    spent += clock_type::now() - start;
    if (n != t.numbers) state.SkipWithError(what);
  }
  report(state, t, spent);
}

void BM_strtod(benchmark::State& state) {
  // The table text ends in a line end, so strtod never runs past the end.
  walk_numbers(state, "strtod count", [](const char* p, const char*, double& v) {
    char* next;
    v = std::strtod(p, &next);
    return static_cast<const char*>(next);
  });
}
BENCHMARK(BM_strtod)->Unit(benchmark::kMillisecond);

void BM_from_chars(benchmark::State& state) {
  walk_numbers(state, "from_chars count", [](const char* p, const char* end, double& v) {
    return std::from_chars(p, end, v).ptr;
  });
}
BENCHMARK(BM_from_chars)->Unit(benchmark::kMillisecond);

// The conversion alone, on the same texts cut out in memory: what the
// reader adds beyond it is the tokenizer and the 1024-byte block reads.
void BM_parse_number_in_memory(benchmark::State& state) {
  walk_numbers(state, "parse_number count", [](const char* p, const char* end, double& v) {
    const char* q = p;
    while (q < end && !is_blank(*q)) ++q;
    textio::parse_number(p, q, v);
    return q;
  });
}
BENCHMARK(BM_parse_number_in_memory)->Unit(benchmark::kMillisecond);

}  // namespace
