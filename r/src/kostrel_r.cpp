// The R package's entry points over kostrel::kostrel, with R's documented
// C API alone (r_calls.h: R's jumps never cross a C++ frame).
//
// Each entry point runs inside entry_point, so that no C++ exception
// leaves into R and R's own errors and interrupts unwind through C++ frames
// safely. A kostrel::error comes back as a value (a list of class
// "kostrel_failure" with its code and message), which the R side raises as
// a condition of class kostrel_error; anything else (an allocation that
// fails) becomes R's plain error.
//
// A table is an R list (R/kostrel.R) holding its source, its numbers as the
// library's 60960 bytes and an external pointer to the kostrel::table made
// from them. A pointer that is empty (the list was saved and read back by
// another session) or not ours is made again from the bytes.
#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <kostrel/kostrel.h>
#include <kostrel/text.h>

#include "series/epoch_column.h"
#include "series/field_names.h"
#include "series/output_options.h"

#include "r_calls.h"  // R's headers, without their short names

#include <R_ext/Rdynload.h>
#include <R_ext/Visibility.h>

namespace {

using kostrel::coefficient_count;
using kostrel_r::allocate;
using kostrel_r::entry_point;
using kostrel_r::kept;
using kostrel_r::r_call;
using kostrel_r::r_string;

// An argument the R side should have refused: a kostrel_error with code NA.
struct argument_error : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// The R side's failure value: list(code = , message = ), class
// "kostrel_failure"; an empty code is NA.
// A list with these names, its elements to be set.
SEXP named_list(std::initializer_list<const char*> names) {
  return r_call([&] {
    SEXP out = PROTECT(Rf_allocVector(VECSXP, static_cast<R_xlen_t>(names.size())));
    SEXP n = PROTECT(Rf_allocVector(STRSXP, static_cast<R_xlen_t>(names.size())));
    R_xlen_t i = 0;
    for (const char* name : names) SET_STRING_ELT(n, i++, Rf_mkCharCE(name, CE_UTF8));
    Rf_setAttrib(out, R_NamesSymbol, n);
    UNPROTECT(2);
    return out;
  });
}

SEXP failure(const std::string& code, const std::string& message) {
  kept out(named_list({"code", "message"}));
  SET_VECTOR_ELT(out.get(), 0, code.empty() ? r_call([] { return Rf_ScalarString(NA_STRING); })
                                            : r_string(code, CE_UTF8));
  SET_VECTOR_ELT(out.get(), 1, r_string(message, CE_UTF8));
  r_call([&] {
    Rf_setAttrib(out.get(), R_ClassSymbol, Rf_mkString("kostrel_failure"));
    return R_NilValue;
  });
  return out.get();
}

template <class F>
SEXP guarded(F&& f) {
  try {
    return f();
  } catch (const kostrel::error& e) {
    return failure(e.code(), e.what());
  } catch (const argument_error& e) {
    return failure("", e.what());
  }
}

// A name from outside as the system gives it (a file name, a table's
// source): in R's native encoding.
std::string native_text(SEXP x, const char* what) {
  if (TYPEOF(x) != STRSXP || Rf_xlength(x) != 1 || STRING_ELT(x, 0) == NA_STRING)
    throw argument_error(std::string(what) + " must be a single string");
  const char* text = nullptr;
  r_call([&] {
    text = Rf_translateChar(STRING_ELT(x, 0));
    return R_NilValue;
  });
  return text;
}

void release_table(SEXP pointer) {
  delete static_cast<kostrel::table*>(R_ExternalPtrAddr(pointer));
  R_ClearExternalPtr(pointer);
}

SEXP table_tag() {
  return r_call([] { return Rf_install("kostrel_table"); });
}

// An external pointer that owns a copy of `t`, set as element `at` of `list`.
void set_pointer(SEXP list, R_xlen_t at, const kostrel::table& t) {
  auto held = std::make_unique<kostrel::table>(t);
  SEXP tag = table_tag();
  r_call([&] {
    SEXP p = PROTECT(R_MakeExternalPtr(held.get(), tag, R_NilValue));
    SET_VECTOR_ELT(list, at, p);
    R_RegisterCFinalizerEx(p, release_table, TRUE);
    UNPROTECT(1);
    return R_NilValue;
  });
  held.release();
}

// The R object of a table: list(source, demonstration, bytes, pointer),
// each element in place before the next is made.
SEXP table_object(const kostrel::table& t) {
  std::string bytes = t.bytes();
  kept out(named_list({"source", "demonstration", "bytes", "pointer"}));
  SET_VECTOR_ELT(out.get(), 0, r_string(t.source(), CE_NATIVE));
  const bool demonstration = t.demonstration();
  SET_VECTOR_ELT(out.get(), 1, r_call([&] { return Rf_ScalarLogical(demonstration ? TRUE : FALSE); }));
  SEXP raw = allocate(RAWSXP, static_cast<R_xlen_t>(bytes.size()));
  SET_VECTOR_ELT(out.get(), 2, raw);
  std::memcpy(RAW(raw), bytes.data(), bytes.size());
  set_pointer(out.get(), 3, t);
  return out.get();
}

SEXP element(SEXP list, const char* name) {
  SEXP names = Rf_getAttrib(list, R_NamesSymbol);
  if (TYPEOF(list) == VECSXP && TYPEOF(names) == STRSXP)
    for (R_xlen_t i = 0; i < Rf_xlength(list); ++i)
      if (std::strcmp(CHAR(STRING_ELT(names, i)), name) == 0) return VECTOR_ELT(list, i);
  return R_NilValue;
}

// The kostrel::table of an R table object, made again from its bytes when
// its pointer holds none.
const kostrel::table& table_of(SEXP object) {
  SEXP pointer = element(object, "pointer");
  if (TYPEOF(pointer) != EXTPTRSXP)
    throw argument_error("table must be a kostrel_table, as kostrel_table() makes it");
  if (R_ExternalPtrTag(pointer) == table_tag() && R_ExternalPtrAddr(pointer) != nullptr)
    return *static_cast<const kostrel::table*>(R_ExternalPtrAddr(pointer));
  SEXP bytes = element(object, "bytes");
  if (TYPEOF(bytes) != RAWSXP)
    throw argument_error("table must be a kostrel_table, as kostrel_table() makes it");
  auto made = std::make_unique<kostrel::table>(kostrel::table_from_bytes(
      std::string_view(reinterpret_cast<const char*>(RAW(bytes)), static_cast<std::size_t>(Rf_xlength(bytes))),
      native_text(element(object, "source"), "the table's source")));
  SEXP tag = table_tag();
  r_call([&] {
    R_ClearExternalPtr(pointer);
    R_SetExternalPtrTag(pointer, tag);
    R_SetExternalPtrAddr(pointer, made.get());
    R_RegisterCFinalizerEx(pointer, release_table, TRUE);
    return R_NilValue;
  });
  made.release();
  return *static_cast<const kostrel::table*>(R_ExternalPtrAddr(pointer));
}

std::string shortest(double x) {
  std::string text;
  kostrel::append_shortest(text, x);
  return text;
}

// A double as R prints it where it is not a plain number: Inf, -Inf, NA,
// NaN; else the shortest text that reads back as it.
std::string r_number(double x) {
  if (ISNA(x)) return "NA";
  if (ISNAN(x)) return "NaN";
  if (x == R_PosInf) return "Inf";
  if (x == R_NegInf) return "-Inf";
  return shortest(x);
}

const double* epochs_of(SEXP epochs) {
  if (TYPEOF(epochs) != REALSXP) throw argument_error("epochs must be doubles");
  return REAL(epochs);
}

// The first epoch that is neither missing (NA, NaN) nor in the model, as
// the library's message has it with R's index (from 1).
void check_epochs(const double* e, R_xlen_t n) {
  for (R_xlen_t k = 0; k < n; ++k)
    if (!ISNAN(e[k]) && !kostrel::in_model(e[k]))
      throw kostrel::error("E0001", "epoch " + r_number(e[k]) + " at index " + std::to_string(k + 1) + " " +
                                        kostrel::outside_model_words());
}

// The epochs go to the library's bulk evaluate in blocks of this many
// (missing ones left out), small enough for the library's rows to stay in
// the cache while they are spread into R's columns.
constexpr std::size_t kBlock = 4096;

// The entry points, called by R through .Call (registered below).

SEXP kostrel_r_version() {
  return entry_point([] { return r_string(std::string(kostrel::version()), CE_UTF8); });
}

// The table file at `path`, read so that Ctrl+C stops a read that waits (a
// FIFO without a writer, a slow pipe): the read asks R whether the user has
// interrupted, and R's interrupt goes on from there, the file closed.
SEXP kostrel_r_load(SEXP path) {
  return entry_point([&] {
    return guarded([&] {
      return table_object(kostrel::load_table(native_text(path, "path"), [] {
        kostrel_r::check_interrupt();
        return false;
      }));
    });
  });
}

// A table from the bytes of its text, `name` standing for it in messages.
SEXP kostrel_r_parse(SEXP text, SEXP name) {
  return entry_point([&] {
    return guarded([&] {
      if (TYPEOF(text) != RAWSXP) throw argument_error("text must be a raw vector");
      std::string_view bytes(reinterpret_cast<const char*>(RAW(text)), static_cast<std::size_t>(Rf_xlength(text)));
      return table_object(kostrel::parse_table(bytes, native_text(name, "name")));
    });
  });
}

// The 18 columns g00 .. h22, e_g00 .. e_h22 at each epoch (a double
// vector); NA rows for missing epochs.
SEXP kostrel_r_evaluate(SEXP table, SEXP epochs) {
  return entry_point([&] {
    return guarded([&]() -> SEXP {
      const kostrel::table& t = table_of(table);
      const double* e = epochs_of(epochs);
      const R_xlen_t n = Rf_xlength(epochs);
      check_epochs(e, n);
      kept out(allocate(VECSXP, 2 * coefficient_count));
      double* column[2 * coefficient_count];
      for (std::size_t j = 0; j < 2 * coefficient_count; ++j) {
        SEXP c = allocate(REALSXP, n);
        SET_VECTOR_ELT(out.get(), static_cast<R_xlen_t>(j), c);
        column[j] = REAL(c);
      }
      std::vector<double> given(kBlock), values(kBlock * coefficient_count), errors(kBlock * coefficient_count);
      std::vector<R_xlen_t> at(kBlock);
      R_xlen_t k = 0;
      for (std::size_t blocks = 1; k < n; ++blocks) {
        std::size_t m = 0;
        for (; k < n && m < kBlock; ++k) {
          if (ISNAN(e[k])) {
            for (double* c : column) c[k] = NA_REAL;
            continue;
          }
          given[m] = e[k];
          at[m++] = k;
        }
        std::span<const double> block(given.data(), m);
        t.evaluate(block, std::span<double>(values.data(), m * coefficient_count),
                   std::span<double>(errors.data(), m * coefficient_count));
        for (std::size_t j = 0; j < coefficient_count; ++j) {
          double* v = column[j];
          double* r = column[coefficient_count + j];
          for (std::size_t i = 0; i < m; ++i) {
            v[at[i]] = values[i * coefficient_count + j];
            r[at[i]] = errors[i * coefficient_count + j];
          }
        }
        if (blocks % 64 == 0) kostrel_r::check_interrupt();  // Ctrl+C within a fraction of a second
      }
      return out.get();
    });
  });
}

// The program's report for one epoch, as its bytes.
SEXP kostrel_r_report(SEXP table, SEXP epoch) {
  return entry_point([&] {
    return guarded([&]() -> SEXP {
      const kostrel::table& t = table_of(table);
      if (Rf_xlength(epoch) != 1) throw argument_error("epoch must be a single number");
      const double x = epochs_of(epoch)[0];
      if (!kostrel::in_model(x))
        throw kostrel::error("E0001", "epoch " + r_number(x) + " " +
                                          (ISNAN(x) ? std::string("is not a number") : kostrel::outside_model_words()));
      std::string text = kostrel::report(t, x);
      SEXP raw = allocate(RAWSXP, static_cast<R_xlen_t>(text.size()));
      std::memcpy(RAW(raw), text.data(), text.size());
      return raw;
    });
  });
}

// The shortest text that reads back as each double, as the library writes it.
SEXP kostrel_r_shortest(SEXP x) {
  return entry_point([&] {
    const double* v = epochs_of(x);
    const R_xlen_t n = Rf_xlength(x);
    kept out(allocate(STRSXP, n));
    for (R_xlen_t i = 0; i < n; ++i) {
      std::string text = shortest(v[i]);
      r_call([&] {
        SET_STRING_ELT(out.get(), i, Rf_mkCharLenCE(text.data(), static_cast<int>(text.size()), CE_UTF8));
        return R_NilValue;
      });
    }
    return out.get();
  });
}

// The words of a result of the bundled made-up table, as the series'
// outputs have them.
SEXP kostrel_r_demonstration_note() {
  return entry_point([] { return r_string(std::string(kostrel::series::demonstration_note), CE_UTF8); });
}

// A sample table's columns by the series library's rules, from their names
// (UTF-8) and the epochs' column, its name (UTF-8) or its place (from 1):
// list(place, names), the epochs' place and the output names of the others
// (numbered where any two, or one and a model column, are alike); or a
// failure for a name that no column has (code "missing") or two have
// (code "twice").
SEXP kostrel_r_sample_columns(SEXP names, SEXP column) {
  return entry_point([&] {
    if (TYPEOF(names) != STRSXP) throw std::invalid_argument("names must be strings");
    kostrel::series::packed_fields header;
    for (R_xlen_t i = 0; i < Rf_xlength(names); ++i) {
      SEXP s = STRING_ELT(names, i);
      header.append(s == NA_STRING ? std::string_view("NA") : std::string_view(CHAR(s)));
    }
    std::size_t place = 0;
    if (TYPEOF(column) == STRSXP && Rf_xlength(column) == 1 && STRING_ELT(column, 0) != NA_STRING) {
      kostrel::series::column_place found = kostrel::series::find_column(header, CHAR(STRING_ELT(column, 0)));
      if (found.twice) return failure("twice", "");
      if (!found.place) return failure("missing", "");
      place = *found.place;
    } else if (TYPEOF(column) == REALSXP && Rf_xlength(column) == 1 && REAL(column)[0] >= 1 &&
               REAL(column)[0] <= static_cast<double>(header.size())) {
      place = static_cast<std::size_t>(REAL(column)[0]) - 1;
    } else {
      throw std::invalid_argument("column must be a name or a place");
    }
    kostrel::series::packed_fields others;
    std::size_t k = 0;
    for (std::string_view n : header.all())
      if (k++ != place) others.append(n);
    kept out(named_list({"place", "names"}));
    const double from_1 = static_cast<double>(place + 1);
    SET_VECTOR_ELT(out.get(), 0, r_call([&] { return Rf_ScalarReal(from_1); }));
    SEXP given = allocate(STRSXP, static_cast<R_xlen_t>(others.size()));
    SET_VECTOR_ELT(out.get(), 1, given);
    R_xlen_t i = 0;
    for (const std::string& name : kostrel::series::field_names(others)) {
      const cetype_t encoding = kostrel::valid_utf8(name) == name ? CE_UTF8 : CE_BYTES;
      r_call([&] {
        SET_STRING_ELT(given, i, Rf_mkCharLenCE(name.data(), static_cast<int>(name.size()), encoding));
        return R_NilValue;
      });
      ++i;
    }
    return out.get();
  });
}

template <class F>
DL_FUNC entry(F* f) {
  return reinterpret_cast<DL_FUNC>(reinterpret_cast<void (*)()>(f));
}

const R_CallMethodDef call_methods[] = {
    {"kostrel_r_version", entry(&kostrel_r_version), 0},
    {"kostrel_r_load", entry(&kostrel_r_load), 1},
    {"kostrel_r_parse", entry(&kostrel_r_parse), 2},
    {"kostrel_r_evaluate", entry(&kostrel_r_evaluate), 2},
    {"kostrel_r_report", entry(&kostrel_r_report), 2},
    {"kostrel_r_shortest", entry(&kostrel_r_shortest), 1},
    {"kostrel_r_demonstration_note", entry(&kostrel_r_demonstration_note), 0},
    {"kostrel_r_sample_columns", entry(&kostrel_r_sample_columns), 2},
    {nullptr, nullptr, 0}};

}  // namespace

extern "C" {

void attribute_visible R_init_kostrel(DllInfo* dll);
void R_init_kostrel(DllInfo* dll) {
  R_registerRoutines(dll, nullptr, call_methods, nullptr, nullptr);
  R_useDynamicSymbols(dll, FALSE);
  R_forceSymbols(dll, TRUE);
}

}  // extern "C"
