// Calling R's C API from C++ safely, with R's documented API alone.
//
// R ends an error or an interrupt with a longjmp, which must never cross a
// C++ frame (its destructors would not run). So every call into R that can
// jump (an allocation, an interrupt check, a translation) goes through
// r_call: it runs under R_UnwindProtect, and a jump becomes the C++
// exception r_jump, which unwinds the C++ frames (closing files, freeing
// memory) up to the entry point; there, entry_point hands it back to R
// (R_ContinueUnwind), so that the jump goes on as R meant it: to the
// user's tryCatch, to the top level. A C++ exception that reaches the entry
// point becomes R's error, raised after every C++ frame is gone.
//
// Objects made here are kept from R's garbage collector by `kept` (R's
// precious list), which releases them on every way out, throws included:
// the PROTECT stack's balance cannot hold across C++ exceptions.
//
// Nothing here is of cpp11 (whose writable vectors and options call R's
// non-API entry points SETLENGTH, SET_TRUELENGTH, SET_GROWABLE_BIT and
// SYMVALUE).
#pragma once

#include <csetjmp>
#include <cstring>
#include <exception>
#include <string>
#include <type_traits>
#include <utility>

// R's API under its full names only (Rf_length, not length).
#define R_NO_REMAP
#include <R_ext/Utils.h>
#include <Rinternals.h>

namespace kostrel_r {

// A jump of R's caught on its way through C++; `token` continues it.
struct r_jump {
  SEXP token;
};

// The continuation token of R_UnwindProtect, made once.
inline SEXP jump_token() {
  static SEXP token = [] {
    SEXP t = R_MakeUnwindCont();
    R_PreserveObject(t);
    return t;
  }();
  return token;
}

// Runs `code` (a callable giving a SEXP) where R may jump: returns its
// value, or throws r_jump.
template <class Code>
SEXP r_call(Code&& code) {
  using code_type = std::remove_reference_t<Code>;
  SEXP token = jump_token();
  std::jmp_buf back;
  if (setjmp(back)) throw r_jump{token};
  SEXP result = R_UnwindProtect([](void* c) -> SEXP { return (*static_cast<code_type*>(c))(); }, &code,
                                [](void* b, Rboolean jumping) {
                                  if (jumping) std::longjmp(*static_cast<std::jmp_buf*>(b), 1);
                                },
                                &back, token);
  SETCAR(token, R_NilValue);  // the token holds the result: let it go
  return result;
}

// Whether the user has asked to stop (Ctrl+C): R's interrupt, as an
// r_jump, when so.
inline void check_interrupt() {
  r_call([] {
    R_CheckUserInterrupt();
    return R_NilValue;
  });
}

inline SEXP allocate(SEXPTYPE type, R_xlen_t n) { return r_call([&] { return Rf_allocVector(type, n); }); }

// A string of R from bytes in `encoding` (CE_UTF8, CE_NATIVE).
inline SEXP r_string(const std::string& text, cetype_t encoding) {
  return r_call([&] {
    SEXP s = PROTECT(Rf_allocVector(STRSXP, 1));
    SET_STRING_ELT(s, 0, Rf_mkCharLenCE(text.data(), static_cast<int>(text.size()), encoding));
    UNPROTECT(1);
    return s;
  });
}

// An object kept from the garbage collector while this lives.
class kept {
 public:
  explicit kept(SEXP x) : x_(x) {
    r_call([&] {
      R_PreserveObject(x_);
      return R_NilValue;
    });
  }
  kept(const kept&) = delete;
  kept& operator=(const kept&) = delete;
  ~kept() { R_ReleaseObject(x_); }
  SEXP get() const { return x_; }

 private:
  SEXP x_;
};

// The body of a .Call entry point: its value; or R's jump continued, or a
// C++ exception raised as R's error, once the C++ frames are gone.
template <class Body>
SEXP entry_point(Body&& body) {
  SEXP token = nullptr;
  char message[8192] = "";
  try {
    return body();
  } catch (const r_jump& j) {
    token = j.token;
  } catch (const std::exception& e) {
    std::strncpy(message, e.what(), sizeof message - 1);
  } catch (...) {
    std::strncpy(message, "an unknown C++ exception", sizeof message - 1);
  }
  if (token != nullptr) R_ContinueUnwind(token);
  Rf_error("%s", message);
}

}  // namespace kostrel_r
