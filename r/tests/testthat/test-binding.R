# The compiled binding: R's documented C API only, and R's interrupt
# reaching a table read that waits.

test_that("the compiled package calls no entry point of R outside its documented API", {
  skip_on_os("windows")
  nm <- Sys.which("nm")
  skip_if(!nzchar(nm), "no nm")
  so <- system.file("libs", paste0("kostrel", .Platform$dynlib.ext), package = "kostrel")
  expect_true(file.exists(so))
  out <- system2(nm, c("-D", "--undefined-only", shQuote(so)), stdout = TRUE)
  symbols <- sub("^\\s*[A-Za-z]\\s+", "", out)
  symbols <- sub("@.*$", "", symbols)
  # R's symbols: those of R's API are named R_..., Rf_... or in capitals.
  r_symbols <- grep("^(R_|Rf_|[A-Z][A-Z0-9_]*$)", symbols, value = TRUE)
  expect_gt(length(r_symbols), 10)
  not_api <- c("SETLENGTH", "SET_TRUELENGTH", "SET_GROWABLE_BIT", "TRUELENGTH", "IS_GROWABLE", "SYMVALUE",
               "SET_TYPEOF", "LEVELS", "SETLEVELS", "Rf_findVarInFrame3", "R_GlobalContext", "DATAPTR",
               "STRING_PTR", "Rf_GetOption1")
  expect_identical(intersect(r_symbols, not_api), character(0))
  # Those the binding uses, each documented in "Writing R Extensions".
  documented <- c("RAW", "REAL", "R_CHAR", "R_CheckUserInterrupt", "R_ClassSymbol", "R_ClearExternalPtr",
                  "R_ContinueUnwind", "R_ExternalPtrAddr", "R_ExternalPtrTag", "R_IsNA", "R_MakeExternalPtr",
                  "R_MakeUnwindCont", "R_NaReal", "R_NaString", "R_NamesSymbol", "R_NegInf", "R_NilValue",
                  "R_PosInf", "R_PreserveObject", "R_RegisterCFinalizerEx", "R_ReleaseObject",
                  "R_SetExternalPtrAddr", "R_SetExternalPtrTag", "R_UnwindProtect", "R_forceSymbols",
                  "R_isnancpp", "R_registerRoutines", "R_useDynamicSymbols", "Rf_ScalarLogical", "Rf_ScalarReal",
                  "Rf_ScalarString", "Rf_allocVector", "Rf_error", "Rf_getAttrib", "Rf_getCharCE", "Rf_install",
                  "Rf_mkCharCE", "Rf_mkCharLenCE", "Rf_mkString", "Rf_protect", "Rf_setAttrib",
                  "Rf_translateChar", "Rf_translateCharUTF8", "Rf_unprotect", "Rf_xlength", "SETCAR",
                  "SET_STRING_ELT", "SET_VECTOR_ELT", "STRING_ELT", "TYPEOF", "VECTOR_ELT")
  expect_identical(setdiff(r_symbols, documented), character(0))
})

# An Rscript that reads a table from a FIFO no writer opens; SIGINT (Ctrl+C)
# once it has the FIFO open. Gives the process's output and exit status; the
# process must have ended after the interrupt (a read that does not stop
# waits for the FIFO's writer for ever).
interrupted_read <- function(lines) {
  skip_on_os("windows")
  skip_if_not_installed("processx")
  skip_if(!dir.exists("/proc/self/fd"), "no /proc")
  fifo <- tempfile(fileext = ".fifo")
  expect_identical(system2("mkfifo", shQuote(fifo)), 0L)
  on.exit(unlink(fifo))
  fifo <- normalizePath(fifo)
  script <- tempfile(fileext = ".R")
  writeLines(c("library(kostrel)", "fifo <- commandArgs(TRUE)[1]",
               "open_fds <- function() Sys.readlink(list.files('/proc/self/fd', full.names = TRUE))", lines),
             script)
  p <- processx::process$new(file.path(R.home("bin"), "Rscript"), c("--vanilla", script, fifo),
                             stdout = "|", stderr = "|",
                             env = c("current", R_LIBS = paste(.libPaths(), collapse = .Platform$path.sep)))
  on.exit(p$kill(), add = TRUE)
  # Waits until the script has the FIFO open: the read waits for its writer.
  fds <- file.path("/proc", p$get_pid(), "fd")
  deadline <- Sys.time() + 60
  while (!(fifo %in% Sys.readlink(list.files(fds, full.names = TRUE)))) {
    if (!p$is_alive() || Sys.time() > deadline) stop("the script never opened the FIFO: ", p$read_all_error())
    Sys.sleep(0.02)
  }
  p$interrupt()
  p$wait(20000)
  expect_false(p$is_alive())
  list(output = p$read_all_output(), status = p$get_exit_status())
}

test_that("Ctrl+C stops a table read that waits for a FIFO's writer, and the FIFO is closed", {
  r <- interrupted_read(c(
    "x <- tryCatch(kostrel_table(fifo), interrupt = function(e) 'interrupted')",
    "cat(x, fifo %in% open_fds(), '\\n')"))
  expect_identical(r$output, "interrupted FALSE \n")
  expect_identical(r$status, 0L)
})

test_that("a script interrupted in a table read ends there", {
  r <- interrupted_read(c("t <- kostrel_table(fifo)", "cat('after the read\\n')"))
  expect_identical(r$output, "")
  expect_false(identical(r$status, 0L))
})
