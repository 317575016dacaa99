// Reading throughput per number form, side by side with std::from_chars
// and strtod on the same bytes.
//
// For each form a table of 7620 numbers (20 a line, CR LF, one to three
// blanks before each number, values and signs of the kind a coefficient
// table holds) is read four ways, printed one after the other:
//   library/<form>     kostrel::parse_table on the text in memory, as the
//                      library reads a table
//   file/<form>        the program's own read: a file connection with its
//                      1024-byte block reads, the reader bound to it
//   blocks/<form>      those block reads alone, nothing read from them:
//                      file/ less blocks/ is the reading itself
//   from_chars/<form>  skip blanks, std::from_chars, over the text in memory
//   strtod/<form>      the same with strtod
// and the bundled table itself, library/bundled beside from_chars/bundled.
// from_chars and strtod know neither the exponent letters D and d nor an
// exponent written without a letter, nor (from_chars) a leading "+": they
// read the same numbers written with "e" and without "+", a text of the
// same length.
// Figures: ns_per_number and bytes_per_second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/free_form_reader.h"
#include "kostrel/kostrel.h"
#include "program/file_connection.h"
#include "program/input_sources.h"

namespace {

constexpr std::size_t kNumbers = 7620;
constexpr std::size_t kPerLine = 20;

struct number_form {
  const char* name;
  const char* format;  // printf format of one magnitude
  char letter;         // the exponent letter written, 0 for none, ' ' for "%f"
};

// Plain decimals as the bundled table writes them; then the E formats of
// fitting codes, 7 significant digits with a two-digit exponent.
constexpr number_form kForms[] = {
    {"plain", "%.5f", ' '}, {"E", "%.6E", 'E'}, {"e", "%.6e", 'e'},
    {"D", "%.6E", 'D'},     {"d", "%.6e", 'd'}, {"sign_only", "%.6E", 0},
};

struct form_text {
  std::string own;   // as kostrel reads it
  std::string peer;  // as from_chars and strtod read it
  std::string dir, path;
  ~form_text() {
    if (!path.empty()) unlink(path.c_str());
    if (!dir.empty()) rmdir(dir.c_str());
  }
};

// The text of one form, written once per run and removed at exit.
const form_text& text_of(const number_form& f) {
  static form_text texts[std::size(kForms)];
  form_text& t = texts[&f - kForms];
  if (!t.own.empty()) return t;
  std::mt19937_64 random(41);
  std::uniform_real_distribution<double> decade(-3.0, 4.7);
  for (std::size_t i = 0; i < kNumbers; ++i) {
    double v = std::pow(10.0, decade(random));
    bool negative = random() % 2 != 0;
    char number[64];
    std::snprintf(number, sizeof number, f.format, v);
    std::string own = number, peer = number;
    if (f.letter != ' ') {
      std::size_t at = own.find_first_of("Ee");
      if (f.letter == 0) {
        own.erase(at, 1);
      } else {
        own[at] = f.letter;
      }
      peer[at] = 'e';
    }
    std::string blanks(1 + random() % 3, ' ');
    std::string sign = negative ? "-" : random() % 4 == 0 ? "+" : "";
    t.own += blanks + sign + own;
    t.peer += blanks + (negative ? "-" : "") + peer + std::string(sign == "+" ? 1 : 0, ' ');
    if (f.letter == 0) t.own += ' ';  // for the letter it leaves out
    if ((i + 1) % kPerLine == 0) t.own += "\r\n", t.peer += "\r\n";
  }
  char dir[] = "/tmp/kostrel_bench_XXXXXX";
  if (mkdtemp(dir) == nullptr) std::abort();
  t.dir = dir;
  t.path = t.dir + "/table.inp";
  std::FILE* out = std::fopen(t.path.c_str(), "wb");
  if (out == nullptr || std::fwrite(t.own.data(), 1, t.own.size(), out) != t.own.size()) std::abort();
  std::fclose(out);
  return t;
}

// The loops time themselves, so that ns_per_number is a plain figure (a
// rate counter would be printed with a unit of seconds).
using clock_type = std::chrono::steady_clock;

void report(benchmark::State& state, std::size_t bytes, clock_type::duration spent) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  double ns = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count());
  state.counters["ns_per_number"] = ns / (static_cast<double>(state.iterations()) * kNumbers);
}

void library(benchmark::State& state, const number_form* f) {
  const form_text& t = text_of(*f);
  clock_type::duration spent{};
  double last = 0;
  for (auto _ : state) {
    clock_type::time_point start = clock_type::now();
    kostrel::table table = kostrel::parse_table(t.own, "bench");
    last = table.values().back();
    benchmark::DoNotOptimize(last);
    spent += clock_type::now() - start;
  }
  if (last == 0) state.SkipWithError("no last value");
  report(state, t.own.size(), spent);
}

void file(benchmark::State& state, const number_form* f) {
  const form_text& t = text_of(*f);
  std::vector<double> targets(kNumbers);
  static kostrel::program::file_connection c;
  static kostrel::core::free_form_source s;
  clock_type::duration spent{};
  for (auto _ : state) {
    clock_type::time_point start = clock_type::now();
    kostrel::program::connect_file(c, t.path, kostrel::program::file_use::read);
    kostrel::program::init_file_source(s, c);
    kostrel::core::read_free_form(s, targets.data(), targets.size());
    kostrel::program::close_file(c);
    benchmark::DoNotOptimize(targets.data());
    spent += clock_type::now() - start;
  }
  if (targets.back() == 0) state.SkipWithError("no last value");
  report(state, t.own.size(), spent);
}

// The file's 1024-byte block reads alone, through the same connection,
// with nothing read from them: what file/ pays beyond library/.
void blocks(benchmark::State& state, const number_form* f) {
  const form_text& t = text_of(*f);
  static kostrel::program::file_connection c;
  char block[kostrel::core::free_form_source::kChunkSize];
  clock_type::duration spent{};
  std::size_t total = 0;
  for (auto _ : state) {
    clock_type::time_point start = clock_type::now();
    kostrel::program::connect_file(c, t.path, kostrel::program::file_use::read);
    total = 0;
    while (std::size_t n = kostrel::program::read_block(c, block, sizeof block)) total += n;
    kostrel::program::close_file(c);
    spent += clock_type::now() - start;
  }
  if (total != t.own.size()) state.SkipWithError("wrong count of bytes");
  report(state, t.own.size(), spent);
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Skip blanks, parse one number with `parse` (which returns the byte after
// it), repeat, over a text in memory.
template <typename Parse>
void walk(benchmark::State& state, const std::string& text, Parse parse) {
  clock_type::duration spent{};
  for (auto _ : state) {
    clock_type::time_point start = clock_type::now();
    const char* p = text.data();
    const char* end = p + text.size();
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
    if (n != kNumbers) state.SkipWithError("wrong count of numbers");
  }
  report(state, text.size(), spent);
}

const char* parse_from_chars(const char* p, const char* end, double& v) { return std::from_chars(p, end, v).ptr; }

void from_chars(benchmark::State& state, const number_form* f) { walk(state, text_of(*f).peer, parse_from_chars); }

void strtod(benchmark::State& state, const number_form* f) {
  // The text ends in a line end, so strtod never runs past it.
  walk(state, text_of(*f).peer, [](const char* p, const char*, double& v) {
    char* next;
    v = std::strtod(p, &next);
    return static_cast<const char*>(next);
  });
}

// The bundled table (plain decimals, as read by both), its text in memory.
const std::string& bundled_text() {
  static const std::string text = [] {
    std::FILE* in = std::fopen(KOSTREL_SOURCE_DIR "/SCH_coeff_J-41.inp", "rb");
    if (in == nullptr) std::abort();
    std::string t;
    char block[4096];
    while (std::size_t n = std::fread(block, 1, sizeof block, in)) t.append(block, n);
    std::fclose(in);
    return t;
  }();
  return text;
}

void library_bundled(benchmark::State& state) {
  const std::string& text = bundled_text();
  clock_type::duration spent{};
  bool demonstration = false;
  for (auto _ : state) {
    clock_type::time_point start = clock_type::now();
    kostrel::table table = kostrel::parse_table(text, "bench");
    demonstration = table.demonstration();
    benchmark::DoNotOptimize(table);
    spent += clock_type::now() - start;
  }
  if (!demonstration) state.SkipWithError("the bundled table is not the demonstration table");
  report(state, text.size(), spent);
}

void from_chars_bundled(benchmark::State& state) { walk(state, bundled_text(), parse_from_chars); }

[[maybe_unused]] const bool registered = [] {
  benchmark::RegisterBenchmark("library/bundled", library_bundled)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("from_chars/bundled", from_chars_bundled)->Unit(benchmark::kMicrosecond);
  for (const number_form& f : kForms) {
    std::string form = f.name;
    benchmark::RegisterBenchmark(("library/" + form).c_str(), library, &f)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("file/" + form).c_str(), file, &f)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("blocks/" + form).c_str(), blocks, &f)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("from_chars/" + form).c_str(), from_chars, &f)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("strtod/" + form).c_str(), strtod, &f)->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
