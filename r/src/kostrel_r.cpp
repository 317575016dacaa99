// The R package's entry points over kostrel::kostrel (cpp11 for R's C API).
//
// Each entry point runs inside cpp11's BEGIN_CPP11 ... END_CPP11, so that no
// C++ exception leaves into R and R's own errors unwind through C++ frames
// safely. A kostrel::error comes back as a value (a list of class
// "kostrel_failure" with its code and message), which the R side raises as
// a condition of class kostrel_error; anything else (an allocation that
// fails) becomes R's plain error.
//
// A table is an R list (R/kostrel.R) holding its source, its numbers as the
// library's 60960 bytes and an external pointer to the kostrel::table made
// from them. A pointer that is empty (the list was saved and read back by
// another session) or not ours is made again from the bytes.
#include <cpp11/declarations.hpp>
#include <cpp11/doubles.hpp>
#include <cpp11/list.hpp>
#include <cpp11/protect.hpp>
#include <cpp11/raws.hpp>
#include <cpp11/strings.hpp>

#include <R_ext/Rdynload.h>
#include <R_ext/Visibility.h>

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

namespace {

using kostrel::coefficient_count;

// An argument the R side should have refused: a kostrel_error with code NA.
struct argument_error : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// The R side's failure value: list(code = , message = ), class
// "kostrel_failure"; an empty code is NA.
SEXP failure(const std::string& code, const std::string& message) {
  cpp11::writable::list out(2);
  out[0] = code.empty() ? cpp11::safe[Rf_ScalarString](NA_STRING) : cpp11::as_sexp(code.c_str());
  out[1] = cpp11::as_sexp(message.c_str());
  out.names() = {"code", "message"};
  out.attr("class") = "kostrel_failure";
  return out;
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
  return cpp11::safe[Rf_translateChar](STRING_ELT(x, 0));
}

SEXP native_string(const std::string& s) {
  return cpp11::safe[Rf_ScalarString](
      cpp11::safe[Rf_mkCharLenCE](s.data(), static_cast<int>(s.size()), CE_NATIVE));
}

void release_table(SEXP pointer) {
  delete static_cast<kostrel::table*>(R_ExternalPtrAddr(pointer));
  R_ClearExternalPtr(pointer);
}

SEXP table_tag() { return cpp11::safe[Rf_install]("kostrel_table"); }

SEXP pointer_to(const kostrel::table& t) {
  auto held = std::make_unique<kostrel::table>(t);
  SEXP p = PROTECT(cpp11::safe[R_MakeExternalPtr](held.get(), table_tag(), R_NilValue));
  held.release();
  R_RegisterCFinalizerEx(p, release_table, TRUE);
  UNPROTECT(1);
  return p;
}

// The R object of a table: list(source, demonstration, bytes, pointer),
// each element in place before the next is made.
SEXP table_object(const kostrel::table& t) {
  std::string bytes = t.bytes();
  cpp11::writable::list out(4);
  out[0] = native_string(t.source());
  out[1] = cpp11::as_sexp(t.demonstration());
  cpp11::writable::raws raw(static_cast<R_xlen_t>(bytes.size()));
  std::memcpy(RAW(raw), bytes.data(), bytes.size());
  out[2] = raw;
  out[3] = pointer_to(t);
  out.names() = {"source", "demonstration", "bytes", "pointer"};
  return out;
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
  R_ClearExternalPtr(pointer);
  R_SetExternalPtrTag(pointer, table_tag());
  R_SetExternalPtrAddr(pointer, made.get());
  R_RegisterCFinalizerEx(pointer, release_table, TRUE);
  made.release();
  return *static_cast<const kostrel::table*>(R_ExternalPtrAddr(pointer));
}

std::string shortest(double x) {
  std::string text;
  kostrel::append_shortest(text, x);
  return text;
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
      throw kostrel::error("E0001", "epoch " + shortest(e[k]) + " at index " + std::to_string(k + 1) + " " +
                                        kostrel::outside_model_words());
}

// The epochs go to the library's bulk evaluate in blocks of this many
// (missing ones left out), small enough for the library's rows to stay in
// the cache while they are spread into R's columns.
constexpr std::size_t kBlock = 4096;

// The entry points, called by R through .Call (registered below).

SEXP kostrel_r_version() {
  BEGIN_CPP11
  return cpp11::as_sexp(std::string(kostrel::version()).c_str());
  END_CPP11
}

SEXP kostrel_r_load(SEXP path) {
  BEGIN_CPP11
  return guarded([&] { return table_object(kostrel::load_table(native_text(path, "path"))); });
  END_CPP11
}

// A table from the bytes of its text, `name` standing for it in messages.
SEXP kostrel_r_parse(SEXP text, SEXP name) {
  BEGIN_CPP11
  return guarded([&] {
    if (TYPEOF(text) != RAWSXP) throw argument_error("text must be a raw vector");
    std::string_view bytes(reinterpret_cast<const char*>(RAW(text)), static_cast<std::size_t>(Rf_xlength(text)));
    return table_object(kostrel::parse_table(bytes, native_text(name, "name")));
  });
  END_CPP11
}

// The 18 columns g00 .. h22, e_g00 .. e_h22 at each epoch (a double
// vector); NA rows for missing epochs.
SEXP kostrel_r_evaluate(SEXP table, SEXP epochs) {
  BEGIN_CPP11
  return guarded([&]() -> SEXP {
    const kostrel::table& t = table_of(table);
    const double* e = epochs_of(epochs);
    const R_xlen_t n = Rf_xlength(epochs);
    check_epochs(e, n);
    cpp11::writable::list out(2 * coefficient_count);
    double* column[2 * coefficient_count];
    for (std::size_t j = 0; j < 2 * coefficient_count; ++j) {
      cpp11::writable::doubles c(n);
      column[j] = REAL(c);
      out[static_cast<R_xlen_t>(j)] = c;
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
      if (blocks % 64 == 0) cpp11::check_user_interrupt();  // Ctrl+C within a fraction of a second
    }
    return out;
  });
  END_CPP11
}

// The program's report for one epoch, as its bytes.
SEXP kostrel_r_report(SEXP table, SEXP epoch) {
  BEGIN_CPP11
  return guarded([&]() -> SEXP {
    const kostrel::table& t = table_of(table);
    if (Rf_xlength(epoch) != 1) throw argument_error("epoch must be a single number");
    const double x = epochs_of(epoch)[0];
    std::string text = kostrel::report(t, x);
    cpp11::writable::raws raw(static_cast<R_xlen_t>(text.size()));
    std::memcpy(RAW(raw), text.data(), text.size());
    return raw;
  });
  END_CPP11
}

// The shortest text that reads back as each double, as the library writes it.
SEXP kostrel_r_shortest(SEXP x) {
  BEGIN_CPP11
  const double* v = epochs_of(x);
  const R_xlen_t n = Rf_xlength(x);
  cpp11::writable::strings out(n);
  for (R_xlen_t i = 0; i < n; ++i) {
    std::string text = shortest(v[i]);
    SET_STRING_ELT(out, i, cpp11::safe[Rf_mkCharLenCE](text.data(), static_cast<int>(text.size()), CE_UTF8));
  }
  return out;
  END_CPP11
}

// For the names of a sample table's columns beside the model's: each name
// as the outputs' readers see it, bytes that are not UTF-8 as U+FFFD.
SEXP kostrel_r_valid_utf8(SEXP names) {
  BEGIN_CPP11
  if (TYPEOF(names) != STRSXP) throw std::invalid_argument("names must be strings");
  const R_xlen_t n = Rf_xlength(names);
  cpp11::writable::strings out(n);
  for (R_xlen_t i = 0; i < n; ++i) {
    SEXP s = STRING_ELT(names, i);
    std::string text = s == NA_STRING                ? std::string("NA")
                       : Rf_getCharCE(s) == CE_LATIN1 ? std::string(cpp11::safe[Rf_translateCharUTF8](s))
                                                      : std::string(CHAR(s), static_cast<std::size_t>(LENGTH(s)));
    std::string valid = kostrel::valid_utf8(text);
    SET_STRING_ELT(out, i, cpp11::safe[Rf_mkCharLenCE](valid.data(), static_cast<int>(valid.size()), CE_UTF8));
  }
  return out;
  END_CPP11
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
    {"kostrel_r_valid_utf8", entry(&kostrel_r_valid_utf8), 1},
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
