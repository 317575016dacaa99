// The MEX gateway of kostrel for GNU Octave and MATLAB: one function,
// kostrel_mex(COMMAND, ...), over the C++ library, private to the m-files
// of the package that call it (kostrel_evaluate.m, kostrel_table.m, ...).
// It uses the MEX API only (mex.h), so that the same file builds with
// Octave's `mkoctfile --mex` and MATLAB's `mex`; in Octave (HAVE_OCTAVE,
// which Octave's mex.h defines) also Octave's interrupt flags (quit.h), so
// that Ctrl+C stops a table read that waits.
//
//   [values, errors] = kostrel_mex('evaluate', epochs, table)
//   info  = kostrel_mex('table', table_file)      % struct: file, rows, demonstration
//   names = kostrel_mex('names')                  % 1-by-9 cell of char
//   text  = kostrel_mex('version')
//   text  = kostrel_mex('report', epoch, table)   % the program's report file
//
// A `table` is a table file's name (read at each call) or a struct as
// 'table' gives it, whose numbers make the table without reading a file.
//
// Every value is the library's double, unchanged. A failure is raised with
// the identifier kostrel:CODE (kostrel::error::code()) and the library's
// message (a failing epoch's worded here from the library's fields); an
// argument of the wrong kind with kostrel:input. The blocks that catch the
// library's exceptions make no MEX call but the accessors that cannot fail
// (mxGetClassID, mxGetData), so that no error of Octave's or MATLAB's own
// is caught on its way out. Errors are
// raised only from mexFunction itself, once every C++ object of this file
// has been destroyed: the message is first copied into a fixed buffer.
// (Octave's mexErrMsgIdAndTxt throws a C++ exception, MATLAB's may unwind
// otherwise.) No C++ exception leaves this file, and nothing is printed.
#include <kostrel/kostrel.h>
#include <kostrel/text.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mex.h"
#if defined(HAVE_OCTAVE)
#include "quit.h"
#endif

namespace {

// A failure to raise: the identifier and the message, in fixed buffers, so
// that nothing needs destroying when the error is raised.
struct failure {
  bool raised = false;
  char id[32] = {};
  char text[4096] = {};
};

// Copies `text` into `to` (of `size` bytes), cut with "..." where it is
// longer, never inside a UTF-8 sequence.
void copy_text(char* to, std::size_t size, std::string_view text) {
  if (text.size() < size) {
    std::memcpy(to, text.data(), text.size());
    to[text.size()] = '\0';
    return;
  }
  std::size_t n = size - 4;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(to, text.data(), n);
  std::memcpy(to + n, "...", 4);
}

void set_failure(failure& f, std::string_view code, std::string_view text) noexcept {
  f.raised = true;
  std::string_view prefix = "kostrel:";
  std::memcpy(f.id, prefix.data(), prefix.size());
  std::size_t n = std::min(code.size(), sizeof f.id - prefix.size() - 1);
  std::memcpy(f.id + prefix.size(), code.data(), n);
  f.id[prefix.size() + n] = '\0';
  copy_text(f.text, sizeof f.text, text);
}

// An argument of the wrong kind.
void refuse(failure& f, std::string_view text) noexcept { set_failure(f, "input", text); }

// What the library threw, as a failure.
void library_failure(failure& f, const kostrel::error& e) noexcept { set_failure(f, e.code(), e.what()); }

void out_of_memory(failure& f) noexcept { set_failure(f, "nomem", "out of memory"); }

// The class of an array as its user knows it, for messages.
const char* class_text(const mxArray* a) {
  const char* name = mxGetClassName(a);
  return name ? name : "unknown";
}

// A text argument: a char row vector (or an empty char array) without a NUL
// character. Gives the text in mx memory (mxFree it), or null after a
// refusal naming `what`.
char* text_argument(const mxArray* a, const char* what, failure& f) {
  char message[160];
  if (!mxIsChar(a)) {
    std::snprintf(message, sizeof message, "%s must be a text (a char row vector), not %s", what,
                  class_text(a));
    refuse(f, message);
    return nullptr;
  }
  if (mxGetNumberOfDimensions(a) > 2 || (mxGetM(a) > 1 && mxGetNumberOfElements(a) > 0)) {
    std::snprintf(message, sizeof message, "%s must be a text (a char row vector), not a char matrix", what);
    refuse(f, message);
    return nullptr;
  }
  char* text = mxArrayToString(a);
  if (!text) {
    std::snprintf(message, sizeof message, "%s cannot be converted to text", what);
    refuse(f, message);
    return nullptr;
  }
  // Octave's char is a byte; MATLAB's a UTF-16 unit, made into one or more
  // bytes: only a NUL makes the text shorter than the array.
  if (std::strlen(text) < mxGetNumberOfElements(a)) {
    mxFree(text);
    std::snprintf(message, sizeof message, "%s holds a NUL character", what);
    refuse(f, message);
    return nullptr;
  }
  return text;
}

// A table argument: a file's name, or a struct from 'table' (its fields
// file and rows: the table's source and its 381-by-20 numbers, column by
// column). Gives the name in mx memory (mxFree it) and, for a struct, its
// numbers in `rows`; null after a refusal.
char* table_argument(const mxArray* a, const double*& rows, failure& f) {
  rows = nullptr;
  if (!mxIsStruct(a)) return text_argument(a, "table_file", f);
  const mxArray* file = mxGetNumberOfElements(a) == 1 ? mxGetField(a, 0, "file") : nullptr;
  const mxArray* numbers = mxGetNumberOfElements(a) == 1 ? mxGetField(a, 0, "rows") : nullptr;
  if (!file || !numbers || !mxIsDouble(numbers) || mxIsComplex(numbers) || mxIsSparse(numbers) ||
      mxGetNumberOfDimensions(numbers) != 2 || mxGetM(numbers) != kostrel::table_rows ||
      mxGetN(numbers) != kostrel::row_values) {
    refuse(f,
           "table must be a struct as kostrel_table gives it: one struct whose field rows is a real "
           "381-by-20 double matrix and whose field file is a text");
    return nullptr;
  }
  char* name = text_argument(file, "table.file", f);
  if (name) rows = static_cast<const double*>(mxGetData(numbers));
  return name;
}

// Whether the user asked to stop (Ctrl+C): in Octave, the flags that its
// SIGINT handler sets, left set for Octave to handle after the call. The
// MEX API of MATLAB has no such check: there a read that waits goes on
// until its writer comes.
#if defined(HAVE_OCTAVE)
std::function<bool()> interrupt_check() {
  return [] { return octave_signal_caught != 0 || octave_interrupt_state > 0; };
}
#else
std::function<bool()> interrupt_check() { return {}; }
#endif

// A table file, read with the interrupt check: a FIFO without a writer, or
// a pipe that waits, stops waiting at Ctrl+C (E0006, "the read was
// stopped").
kostrel::table read_table_file(const char* table_file) {
  return kostrel::load_table(std::filesystem::path(table_file), interrupt_check());
}

// The table made last from a struct's numbers (column by column, as the
// struct holds them) and name, kept for the next call that gives the same
// bits and name, as a loop over a table read once does: making a table
// works out what the evaluation needs from its numbers, which costs more
// than comparing them. MEX functions run on the interpreter's one thread.
struct made_table {
  std::vector<double> columns;
  std::string name;
  std::optional<kostrel::table> table;
};

made_table& last_made() {
  static made_table made;
  return made;
}

// The table of a table argument: made from the struct's numbers, or read
// from the file.
kostrel::table argument_table(const char* table_file, const double* rows) {
  if (!rows) return read_table_file(table_file);
  made_table& last = last_made();
  if (last.table && last.name == table_file &&
      std::memcmp(last.columns.data(), rows, kostrel::table_values * sizeof(double)) == 0)
    return *last.table;
  std::vector<double> values(kostrel::table_values);
  for (std::size_t i = 0; i < kostrel::table_rows; ++i)
    for (std::size_t j = 0; j < kostrel::row_values; ++j)
      values[i * kostrel::row_values + j] = rows[j * kostrel::table_rows + i];
  kostrel::table t = kostrel::make_table(
      std::span<const double, kostrel::table_values>(values.data(), values.size()), table_file);
  last.table.reset();
  last.columns.assign(rows, rows + kostrel::table_values);
  last.name = table_file;
  last.table = t;
  return t;
}

// Whether `a` is an array of epochs: real, full, numeric; `what` names
// the argument. Integer and single arrays are taken, each element
// converted to double (exactly: every integer of the model's range and
// every single is a double).
bool epochs_argument(const mxArray* a, failure& f, const char* what = "epochs") {
  char message[160];
  if (!mxIsNumeric(a)) {
    std::snprintf(message, sizeof message, "%s must be a real numeric array, not %s", what, class_text(a));
    refuse(f, message);
    return false;
  }
  if (mxIsComplex(a)) {
    std::snprintf(message, sizeof message, "%s must be real, not complex", what);
    refuse(f, message);
    return false;
  }
  if (mxIsSparse(a)) {
    std::snprintf(message, sizeof message, "%s must be a full array, not sparse (full(%s) makes one)", what,
                  what);
    refuse(f, message);
    return false;
  }
  return true;
}

// The n elements of a real numeric full array of class T, as doubles.
template <class T>
bool convert(const void* data, std::size_t n, double* to) {
  const T* from = static_cast<const T*>(data);
  for (std::size_t k = 0; k < n; ++k) to[k] = static_cast<double>(from[k]);
  return true;
}

bool convert_epochs(const mxArray* a, std::size_t n, double* to) {
  const void* data = mxGetData(a);
  switch (mxGetClassID(a)) {
    case mxSINGLE_CLASS:
      return convert<float>(data, n, to);
    case mxINT8_CLASS:
      return convert<std::int8_t>(data, n, to);
    case mxUINT8_CLASS:
      return convert<std::uint8_t>(data, n, to);
    case mxINT16_CLASS:
      return convert<std::int16_t>(data, n, to);
    case mxUINT16_CLASS:
      return convert<std::uint16_t>(data, n, to);
    case mxINT32_CLASS:
      return convert<std::int32_t>(data, n, to);
    case mxUINT32_CLASS:
      return convert<std::uint32_t>(data, n, to);
    case mxINT64_CLASS:
      return convert<std::int64_t>(data, n, to);
    case mxUINT64_CLASS:
      return convert<std::uint64_t>(data, n, to);
    default:
      return false;
  }
}

// An epoch as given, for messages: an int64 or uint64 element as its
// integer (a double cannot hold each), a single as the shortest text of
// the single, any other as the shortest text of its double; infinities and
// NaN as Octave and MATLAB spell them (Inf, -Inf, NaN).
std::string given_epoch(const mxArray* given, std::size_t k, double epoch) {
  if (given) {
    const void* data = mxGetData(given);
    if (mxGetClassID(given) == mxINT64_CLASS) return std::to_string(static_cast<const std::int64_t*>(data)[k]);
    if (mxGetClassID(given) == mxUINT64_CLASS) return std::to_string(static_cast<const std::uint64_t*>(data)[k]);
  }
  if (std::isnan(epoch)) return "NaN";
  if (std::isinf(epoch)) return epoch > 0 ? "Inf" : "-Inf";
  if (given && mxGetClassID(given) == mxSINGLE_CLASS) {
    char text[32];
    const float single = static_cast<const float*>(mxGetData(given))[k];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, single);
    return std::string(text, r.ptr);
  }
  std::string text;
  kostrel::append_shortest(text, epoch);
  return text;
}

// The failure of epoch e.index() (from 0) of `count` epochs of `given`,
// worded from the library's fields: the epoch as given, its index counted
// from 1 where there are several epochs, the fault; an overflow names the
// table as the library does.
//   "epoch 2000 at index 3 is outside 0..1900 AD"   "epoch NaN is not a number"
//   "t.inp: at epoch 1500 at index 2 a square in the error formula exceeds the largest double (M6203)"
void epoch_failure(const kostrel::epoch_error& e, const mxArray* given, std::size_t count,
                   const std::string& source, failure& f) {
  std::string at = "epoch " + given_epoch(given, e.index(), e.epoch());
  if (count > 1) at += " at index " + std::to_string(e.index() + 1);
  std::string where = kostrel::shown_text(source, std::string::npos) + ": at " + at;
  switch (e.fault()) {
    case kostrel::epoch_fault::outside_model:
      return set_failure(f, e.code(), at + " " + kostrel::outside_model_words());
    case kostrel::epoch_fault::not_a_number:
      return set_failure(f, e.code(), at + " is not a number");
    case kostrel::epoch_fault::result_overflow:
      return set_failure(f, e.code(), where + " a result exceeds the largest double (" + e.code() + ")");
    case kostrel::epoch_fault::square_overflow:
      return set_failure(f, e.code(),
                         where + " a square in the error formula exceeds the largest double (" + e.code() + ")");
  }
  library_failure(f, e);
}

// The library's bulk evaluation writes epoch k's nine values at [9k,
// 9k+9), on its own threads (one per processor the process may use, in
// chunks of at least 8192 epochs); the outputs are numel-by-9 matrices,
// column by column. So the epochs go to the library in blocks, each into
// row-ordered buffers, and each block is then written into the columns. A
// failure is the library's for the first block that fails, its index made
// the epoch's in all of `epochs`. The block that holds the first epoch
// outside the model goes first, so that such an epoch is refused before
// any is computed, as the library refuses it in one span (it checks a
// block's epochs before it computes any).
constexpr std::size_t k9 = kostrel::coefficient_count;
constexpr std::size_t kBlockEpochs = 1 << 17;
constexpr std::size_t kTileEpochs = 512;

void evaluate_block(const kostrel::table& t, const double* epochs, std::size_t begin, std::size_t m,
                    std::vector<double>& v, std::vector<double>& r) {
  try {
    t.evaluate(std::span<const double>(epochs + begin, m), std::span<double>(v.data(), m * k9),
               std::span<double>(r.data(), m * k9), 0);
  } catch (const kostrel::epoch_error& e) {
    throw kostrel::epoch_error(e.code(), e.what(), e.epoch(), begin + e.index(), e.fault());
  }
}

void evaluate_into(const kostrel::table& t, const double* epochs, std::size_t n, double* values,
                   double* errors) {
  const std::size_t block = std::min(n, kBlockEpochs);
  std::vector<double> v(block * k9), r(block * k9);
  const double* outside = std::find_if(epochs, epochs + n, [](double e) { return !kostrel::in_model(e); });
  if (outside != epochs + n) {
    const std::size_t begin = static_cast<std::size_t>(outside - epochs) / block * block;
    evaluate_block(t, epochs, begin, std::min(block, n - begin), v, r);
  }
  for (std::size_t begin = 0; begin < n; begin += block) {
    const std::size_t m = std::min(block, n - begin);
    evaluate_block(t, epochs, begin, m, v, r);
    // A tile of rows at a time, so that the nine passes over its columns
    // read a tile that stays in the cache.
    for (std::size_t tile = 0; tile < m; tile += kTileEpochs) {
      const std::size_t end = std::min(m, tile + kTileEpochs);
      for (std::size_t j = 0; j < k9; ++j) {
        double* vc = values + j * n + begin;
        double* rc = errors + j * n + begin;
        for (std::size_t k = tile; k < end; ++k) {
          vc[k] = v[k * k9 + j];
          rc[k] = r[k * k9 + j];
        }
      }
    }
  }
}

// The library's part of 'evaluate': read the table, check the epochs,
// fill the outputs. Only library calls, so only the library's exceptions.
void run_evaluate(const char* table_file, const double* rows, const mxArray* given, const double* epochs,
                  std::size_t n, double* values, double* errors, failure& f) {
  try {
    kostrel::table t = argument_table(table_file, rows);
    try {
      if (n > 0) evaluate_into(t, epochs, n, values, errors);
    } catch (const kostrel::epoch_error& e) {
      epoch_failure(e, given, n, t.source(), f);
    }
  } catch (const kostrel::error& e) {
    library_failure(f, e);
  } catch (const std::bad_alloc&) {
    out_of_memory(f);
  } catch (const std::exception& e) {  // none is known; only library calls are made here
    set_failure(f, "internal", e.what());
  }
}

void command_evaluate(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[], failure& f) {
  if (nrhs != 3 || nlhs > 2)
    return refuse(f, "usage: [values, errors] = kostrel_mex('evaluate', epochs, table)");
  const mxArray* given = prhs[1];
  if (!epochs_argument(given, f)) return;
  const double* rows;
  char* table_file = table_argument(prhs[2], rows, f);
  if (!table_file) return;

  const std::size_t n = mxGetNumberOfElements(given);
  const double* epochs;
  mxArray* converted = nullptr;
  if (mxIsDouble(given)) {
    epochs = static_cast<const double*>(mxGetData(given));
  } else {
    converted = mxCreateUninitNumericMatrix(n, 1, mxDOUBLE_CLASS, mxREAL);
    double* to = static_cast<double*>(mxGetData(converted));
    if (!convert_epochs(given, n, to)) {
      mxDestroyArray(converted);
      mxFree(table_file);
      return refuse(f, "epochs must be a real numeric array");
    }
    epochs = to;
  }
  mxArray* values = mxCreateUninitNumericMatrix(n, k9, mxDOUBLE_CLASS, mxREAL);
  mxArray* errors = mxCreateUninitNumericMatrix(n, k9, mxDOUBLE_CLASS, mxREAL);

  run_evaluate(table_file, rows, given, epochs, n, static_cast<double*>(mxGetData(values)),
               static_cast<double*>(mxGetData(errors)), f);

  mxFree(table_file);
  if (converted) mxDestroyArray(converted);
  if (f.raised) {
    mxDestroyArray(values);
    mxDestroyArray(errors);
    return;
  }
  plhs[0] = values;
  if (nlhs > 1)
    plhs[1] = errors;
  else
    mxDestroyArray(errors);
}

// The library's part of 'table': the table's numbers into `rows` (381-by-20,
// column by column), its source and its mark.
struct table_facts {
  char source[4096] = {};
  bool demonstration = false;
};

void run_table(const char* table_file, double* rows, table_facts& facts, failure& f) {
  try {
    kostrel::table t = read_table_file(table_file);
    std::span<const double, kostrel::table_values> numbers = t.values();
    for (std::size_t i = 0; i < kostrel::table_rows; ++i)
      for (std::size_t j = 0; j < kostrel::row_values; ++j)
        rows[j * kostrel::table_rows + i] = numbers[i * kostrel::row_values + j];
    copy_text(facts.source, sizeof facts.source, t.source());
    facts.demonstration = t.demonstration();
  } catch (const kostrel::error& e) {
    library_failure(f, e);
  } catch (const std::bad_alloc&) {
    out_of_memory(f);
  } catch (const std::exception& e) {  // none is known; only library calls are made here
    set_failure(f, "internal", e.what());
  }
}

void command_table(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[], failure& f) {
  if (nrhs != 2 || nlhs > 1) return refuse(f, "usage: info = kostrel_mex('table', table_file)");
  char* table_file = text_argument(prhs[1], "table_file", f);
  if (!table_file) return;
  mxArray* rows = mxCreateDoubleMatrix(kostrel::table_rows, kostrel::row_values, mxREAL);
  table_facts facts;
  run_table(table_file, static_cast<double*>(mxGetData(rows)), facts, f);
  mxFree(table_file);
  if (f.raised) {
    mxDestroyArray(rows);
    return;
  }
  const char* fields[] = {"file", "rows", "demonstration"};
  mxArray* info = mxCreateStructMatrix(1, 1, 3, fields);
  mxSetField(info, 0, "file", mxCreateString(facts.source));
  mxSetField(info, 0, "rows", rows);
  mxSetField(info, 0, "demonstration", mxCreateLogicalScalar(facts.demonstration));
  plhs[0] = info;
}

// The library's part of 'report': the program's report file of one epoch,
// its bytes into `text` (with a NUL after them).
struct report_text {
  char bytes[8192] = {};
};

void run_report(const char* table_file, const double* rows, const mxArray* given, double epoch, report_text& text,
                failure& f) {
  try {
    kostrel::table t = argument_table(table_file, rows);
    std::string report;
    try {
      report = kostrel::report(t, epoch);
    } catch (const kostrel::epoch_error& e) {
      return epoch_failure(e, given, 1, t.source(), f);
    }
    if (report.size() >= sizeof text.bytes || report.find('\0') != std::string::npos)
      return set_failure(f, "internal", "the report does not fit its buffer");  // 22 lines never do
    std::memcpy(text.bytes, report.data(), report.size());
  } catch (const kostrel::error& e) {
    library_failure(f, e);
  } catch (const std::bad_alloc&) {
    out_of_memory(f);
  } catch (const std::exception& e) {  // none is known; only library calls are made here
    set_failure(f, "internal", e.what());
  }
}

void command_report(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[], failure& f) {
  if (nrhs != 3 || nlhs > 1) return refuse(f, "usage: text = kostrel_mex('report', epoch, table)");
  const mxArray* given = prhs[1];
  if (!epochs_argument(given, f, "epoch")) return;
  if (mxGetNumberOfElements(given) != 1) {
    char message[160];
    std::snprintf(message, sizeof message, "epoch must be one number, not %zu", mxGetNumberOfElements(given));
    return refuse(f, message);
  }
  double epoch;
  if (mxIsDouble(given))
    epoch = *static_cast<const double*>(mxGetData(given));
  else if (!convert_epochs(given, 1, &epoch))
    return refuse(f, "epoch must be a real number");
  const double* rows;
  char* table_file = table_argument(prhs[2], rows, f);
  if (!table_file) return;
  report_text* text = static_cast<report_text*>(mxCalloc(1, sizeof(report_text)));
  run_report(table_file, rows, given, epoch, *text, f);
  mxFree(table_file);
  if (!f.raised) plhs[0] = mxCreateString(text->bytes);
  mxFree(text);
}

void command_names(int nlhs, mxArray* plhs[], int nrhs, failure& f) {
  if (nrhs != 1 || nlhs > 1) return refuse(f, "usage: names = kostrel_mex('names')");
  mxArray* names = mxCreateCellMatrix(1, k9);
  for (std::size_t j = 0; j < k9; ++j) {
    char name[8] = {};
    kostrel::coefficient_names[j].copy(name, sizeof name - 1);
    mxSetCell(names, j, mxCreateString(name));
  }
  plhs[0] = names;
}

void command_version(int nlhs, mxArray* plhs[], int nrhs, failure& f) {
  if (nrhs != 1 || nlhs > 1) return refuse(f, "usage: text = kostrel_mex('version')");
  char text[32] = {};
  kostrel::version().copy(text, sizeof text - 1);
  plhs[0] = mxCreateString(text);
}

void dispatch(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[], failure& f) {
  if (nrhs < 1) return refuse(f, "usage: kostrel_mex(COMMAND, ...)");
  char* command = text_argument(prhs[0], "COMMAND", f);
  if (!command) return;
  char name[16] = {};
  std::strncpy(name, command, sizeof name - 1);
  mxFree(command);
  if (std::strcmp(name, "evaluate") == 0) return command_evaluate(nlhs, plhs, nrhs, prhs, f);
  if (std::strcmp(name, "table") == 0) return command_table(nlhs, plhs, nrhs, prhs, f);
  if (std::strcmp(name, "names") == 0) return command_names(nlhs, plhs, nrhs, f);
  if (std::strcmp(name, "version") == 0) return command_version(nlhs, plhs, nrhs, f);
  if (std::strcmp(name, "report") == 0) return command_report(nlhs, plhs, nrhs, prhs, f);
  refuse(f, "COMMAND must be 'evaluate', 'table', 'names', 'version' or 'report'");
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  failure f;
  dispatch(nlhs, plhs, nrhs, prhs, f);
  if (f.raised) mexErrMsgIdAndTxt(f.id, "%s", f.text);
}
