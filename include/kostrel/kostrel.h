// kostrel: the regional archaeomagnetic field model KOSTREL.J-41 for Europe,
// 0 to 1900 AD, as a C++ library. Load the model's coefficient table once,
// then evaluate the nine Gauss coefficients up to degree 2 (nT) and their
// 95% errors (nT) at any epoch in years AD:
//
//   #include <kostrel/kostrel.h>
//   kostrel::table t = kostrel::load_table("SCH_coeff_J-41.inp");
//   kostrel::coefficients c = kostrel::evaluate(t, 1502.5);
//   for (std::size_t i = 0; i < kostrel::coefficient_count; ++i)
//     std::cout << kostrel::coefficient_names[i] << ' ' << c.values[i] << " +- " << c.errors[i] << '\n';
//
// The values are the same doubles, bit for bit, as those the `kostrel`
// program prints from: the table is read by the program's own reader and
// number conversion, and the coefficients come from the same arithmetic.
//
// Failures throw `kostrel::error` (a failing epoch `kostrel::epoch_error`,
// which carries the epoch, its index and the fault). Nothing here prints, exits or writes a
// file. A table is immutable once made; copies share one read-only store,
// and a table may be evaluated from several threads at once.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "kostrel/version.h"

namespace kostrel {

class table;
namespace detail {
class chunk_reader;
table read_table(chunk_reader& reader, std::string_view name);
}  // namespace detail

// The coefficients, in this order: g00 g10 g11 h11 g20 g21 h21 g22 h22.
inline constexpr std::size_t coefficient_count = 9;
inline constexpr std::array<std::string_view, coefficient_count> coefficient_names = {
    "g00", "g10", "g11", "h11", "g20", "g21", "h21", "g22", "h22"};

// The table: 381 rows of 20 numbers, row i (from 1) at the epoch 5·(i−1) AD.
inline constexpr std::size_t table_rows = 381;
inline constexpr std::size_t row_values = 20;
inline constexpr std::size_t table_values = table_rows * row_values;  // 7620

// The epochs the model covers, in years AD; both ends belong to it.
inline constexpr double first_epoch = 0.0;
inline constexpr double last_epoch = 1900.0;

// Whether `epoch` (years AD) lies in the model: first_epoch ≤ epoch ≤
// last_epoch (so not NaN). The program's own range check, which the
// library, the tools and the module use.
bool in_model(double epoch) noexcept;

// The words of every message about an epoch outside the model, made from
// first_epoch and last_epoch: "is outside 0..1900 AD".
const std::string& outside_model_words();

// The name of the model's table file, as the program looks for it.
inline constexpr std::string_view default_table_name = "SCH_coeff_J-41.inp";

// The threads that a count of threads stands for: the count itself, or, for
// 0, one per processor that the process may use (its CPU affinity on
// Linux, its processor group on Windows), at least 1 and at most 4096.
// Every front end reads "0 threads" through this.
unsigned thread_count(unsigned threads);

// The project's version, "1.0.0" (also as macros, kostrel/version.h).
std::string_view version() noexcept;

// The one exception type of the library.
//
// code(): the number of the condition as the program would report it,
//   "F6103" invalid number, "F6102" number overflow, "F6501" the table
//   ended early, "F6502".."F6504", "F6100", "F6101" malformed repeats and
//   items, "F6414" access refused, "F6416" file not found, "F6412" other
//   open failures, "F6500" a refused read, "M6203" / "M6104" an overflow in
//   the computation; "E0001" for an epoch outside 0..1900 AD or not a
//   number (the program asks again instead), "E0002" a row number outside
//   1..381, "E0003" output spans of the wrong size, "E0006" a read that its
//   caller stopped (load_table with a stop check).
// what(): a message a person can act on, e.g.
//   "SCH_coeff_J-41.inp:12:31: invalid number 'abc'"
//   "SCH_coeff_J-41.inp: the table ended after 7000 of 7620 numbers"
//   "epoch 2000 is outside 0..1900 AD"
//   Names and texts from outside are shown as shown_text shows them
//   (control bytes and bytes that are not UTF-8 as \xNN), names whole,
//   other texts cut after 60 characters.
class error : public std::runtime_error {
 public:
  error(std::string code, const std::string& message);
  const std::string& code() const noexcept { return code_; }

 private:
  std::string code_;
};

// The failure of an evaluation at one epoch, a kostrel::error whose code()
// and what() are those above (E0001, M6104, M6203), with what a front end
// needs to word it in its own terms (count from 1, name a list's line):
//   epoch()  the failing epoch as given (NaN, ±inf or any other double)
//   index()  its index in the span given to table::evaluate, from 0 (0 for
//            the one epoch of kostrel::evaluate)
//   fault()  what is wrong with it: outside the model, not a number, or an
//            overflow in the computation (M6104 a result, M6203 a square in
//            the error formula beyond the largest double)
// Catch it as kostrel::error where the fields are not wanted.
enum class epoch_fault {
  outside_model,    // E0001, "epoch 2000 at index 3 is outside 0..1900 AD"
  not_a_number,     // E0001, "epoch nan at index 3 is not a number"
  result_overflow,  // M6104
  square_overflow,  // M6203
};

class epoch_error : public error {
 public:
  epoch_error(std::string code, const std::string& message, double epoch, std::size_t index,
              epoch_fault fault);
  double epoch() const noexcept { return epoch_; }
  std::size_t index() const noexcept { return index_; }
  epoch_fault fault() const noexcept { return fault_; }

 private:
  double epoch_;
  std::size_t index_;
  epoch_fault fault_;
};

// The model at one epoch.
struct coefficients {
  double epoch = 0;                                // years AD
  std::array<double, coefficient_count> values{};  // gh (nT)
  std::array<double, coefficient_count> errors{};  // egh, 95% (nT), never negative
};

// The program's report file for one epoch, as its bytes: the 22 lines of
// "coeff_kostrel.j-41.dat", CR LF each, byte for byte as the program writes
// them for that epoch and table (title, citation, "Time:  1502.5AD", the
// nine coefficients and their errors with 4 decimals). The first form
// evaluates the table at `epoch` (years AD, 0..1900, as evaluate does);
// the second writes the report of coefficients already evaluated.
//   std::string r = kostrel::report(t, 1502.5);   // 22 lines
std::string report(const table& t, double epoch);
std::string report(const coefficients& c);

// The name under which the program writes its report.
inline constexpr std::string_view report_file_name = "coeff_kostrel.j-41.dat";

// Reads a table file with the program's free-form rules (blanks, commas and
// line ends separate numbers; null values, "r*value" repeats and "/" as the
// program reads them; text after the line of the 7620th number is not
// read, so a table followed by more text, or a pipe whose writer stays
// open, is read up to that line only). The bytes are taken as text as
// editors and spreadsheets write it: a UTF-8 byte order mark at the start
// is skipped, a UTF-16 one (either byte order) makes the rest UTF-16, and
// a line that holds Ctrl+Z alone ends the text (lines and columns in
// messages count in the text after the mark). A missing file is an error (F6416);
// nothing is created. At most 64 MiB are read before the table is whole
// (F6500 beyond). A FIFO is read like a file: opening one that has no
// writer waits for a writer, as the program does. Messages name the file
// in UTF-8. A path made from a std::string is in the system's narrow
// encoding, as std::filesystem has it (UTF-8 on Linux; the ANSI code page
// on Windows): for a UTF-8 name on every system, make the path from a
// std::u8string.
table load_table(const std::filesystem::path& path);

// The same read, which its caller may stop while it waits: for a FIFO's
// writer, or for the next bytes of a slow pipe or a terminal. `stop` is
// called on the calling thread before each block of the file is read and
// about every 20 ms while the read waits; when it returns true, the file is
// closed, nothing more is read (a writer that comes later finds no reader),
// and E0006 is thrown: "tables/x.fifo: the read was stopped". An exception
// that `stop` throws passes through, the file closed. A front end gives it
// its own interrupt check (Ctrl+C):
//   kostrel::load_table(path, [] { return interrupt_pending(); });
// An empty `stop` is load_table(path). On POSIX systems the open does not
// wait either (a FIFO without a writer waits in the read instead, with the
// same effect). On Windows only the reads of a file that has its bytes can
// be stopped: a read of a pipe or a console that waits for bytes is not
// stopped until they come.
table load_table(const std::filesystem::path& path, const std::function<bool()>& stop);

// Reads a table from its text (taken as load_table takes a file's bytes);
// `name` stands for the source in messages.
table parse_table(std::string_view text, std::string_view name = "<text>");

// A table made from its 7620 numbers in row order (as table::values() gives
// them), for tables built in memory; `name` is its source. The same numbers
// give the same table, bit for bit, as the text they were read from. A
// number that is not finite throws E0004, naming its row and column:
//   "<values>: row 3, column 7 is not finite (nan)"
table make_table(std::span<const double, table_values> values, std::string_view name = "<values>");

// The size of a table's numbers as bytes (table::bytes): 8 for each.
inline constexpr std::size_t table_byte_count = 8 * table_values;  // 60960

// A table made from its numbers as bytes, as table::bytes() gives them (each
// double's IEEE 754 bits in 8 bytes, least significant first, on every
// machine); `name` is its source. Bytes of another count throw E0005
//   "<bytes>: a table is 60960 bytes, not 12"
// and a number that is not finite throws E0004, as make_table does.
table table_from_bytes(std::string_view bytes, std::string_view name = "<bytes>");

// The model at `epoch` (years AD, 0..1900).
coefficients evaluate(const table& t, double epoch);

// One number read with the program's own syntax and conversion, as it reads
// an epoch typed at its prompt or a number of its table, so that an epoch
// given as text is the same double the program would take for it:
//   "1502.5" -> 1502.5   "1.5d3" -> 1500   "1.5+3" -> 1500   "5-1" -> 0.5
//   ".5" -> 0.5          "-0" -> -0.0
// The conversion is the program's, not strtod's nearest-double rule: an
// inexact text may differ from strtod's double in the last bit. Throws F6103
// for a text that is not wholly a number ("abc", " 5", "2*1250", "INF",
// "0x10", an empty text whatever its pointer) and F6102 for one beyond the
// double range ("1E400").
double parse_number(std::string_view text);

class table {
 public:
  // Copies and moves share the one store: a table moved from stays the
  // same table.
  table(const table&) = default;
  table& operator=(const table&) = default;
  table(table&& other) noexcept : data_(other.data_) {}
  table& operator=(table&& other) noexcept {
    data_ = other.data_;
    return *this;
  }
  ~table() = default;

  // The file name or the name given to parse_table.
  const std::string& source() const noexcept;

  // Row i, 1 ≤ i ≤ 381: its 20 numbers as read (an entry left by a null
  // value or a "/" is 0).
  std::span<const double, row_values> row(std::size_t i) const;

  // All 7620 numbers in row order.
  std::span<const double, table_values> values() const noexcept;

  // Whether the 7620 numbers are, bit for bit, those of the bundled table
  // SCH_coeff_J-41.inp: made-up numbers for trying the software, not the
  // model. Outputs made from such a table say "demonstration table".
  // Decided once, when the table is made, by a 64-bit hash of the numbers'
  // bits (another table has it by chance with odds of 2^-64).
  bool demonstration() const noexcept;

  // The 7620 numbers as table_byte_count bytes: each double's IEEE 754 bits
  // in 8 bytes, least significant first, the same on every machine (1.0 is
  // 00 00 00 00 00 00 f0 3f). table_from_bytes makes the table again.
  std::string bytes() const;

  // The model at `epoch` (years AD, 0..1900); the same as kostrel::evaluate.
  // Throws epoch_error (index 0) as the bulk form does, without " at index".
  coefficients evaluate(double epoch) const;

  // The model at each of `epochs`: values and errors of epoch k at
  // [9k, 9k+9) of `values` and `errors`, which hold 9 · epochs.size()
  // doubles each. All epochs are checked before any is computed; the first
  // epoch outside 0..1900 AD or not a number throws epoch_error (E0001,
  // naming the epoch and its index) and leaves the outputs untouched. An
  // overflow in the computation throws epoch_error (M6203, M6104) for the
  // first epoch that overflows, whatever the threads; the outputs before
  // it may be written. The error's index() is found where the failure is,
  // without evaluating again.
  //
  // `threads`: the epochs are cut into chunks of at least 8192, evaluated
  // on up to this many threads (0: one per processor the process may use).
  // The results are the same bits for any number of threads.
  void evaluate(std::span<const double> epochs, std::span<double> values, std::span<double> errors,
                unsigned threads = 1) const;

  struct data;

 private:
  friend table detail::read_table(detail::chunk_reader& reader, std::string_view name);
  friend table make_table(std::span<const double, table_values> values, std::string_view name);
  explicit table(std::shared_ptr<const data> d) : data_(std::move(d)) {}
  std::shared_ptr<const data> data_;
};

}  // namespace kostrel
