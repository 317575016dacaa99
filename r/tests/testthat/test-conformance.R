# The shared cases (tests/conformance/cases.tsv) that the package has a call
# for: the bulk evaluate over epochs and coefficient tables. The outcome is the
# table's; the words of a fault are the package's own (an index counted from
# 1; NaN is a missing epoch, an NA row, in R, so its case is not R's).

conformance_dir <- function() {
  dir <- Sys.getenv("KOSTREL_R_CONFORMANCE")
  if (!nzchar(dir)) skip("KOSTREL_R_CONFORMANCE (tests/conformance) is not set")
  dir
}

conformance_words <- c(
  invalid_number = "invalid number", number_overflow = "number overflow",
  table_ended = "the table ended after", outside_model = "is outside 0..1900 AD",
  square_overflow = "a square in the error formula exceeds the largest double",
  result_overflow = "a result exceeds the largest double")

from_bits <- function(hex) {
  bytes <- as.raw(strtoi(substring(hex, seq(1, 15, 2), seq(2, 16, 2)), 16L))
  readBin(rev(bytes), "double", size = 8L, endian = "little")
}

to_bits <- function(x) {
  vapply(x, function(v) paste(rev(as.character(writeBin(v, raw(), size = 8L, endian = "little"))), collapse = ""),
         character(1))
}

conformance_cases <- function(kinds) {
  lines <- readLines(file.path(conformance_dir(), "cases.tsv"), encoding = "UTF-8")
  numbers <- seq_along(lines)
  keep <- nzchar(lines) & !startsWith(lines, "#")
  lines <- lines[keep][-1]  # the header
  numbers <- numbers[keep][-1]
  fields <- strsplit(lines, "\t", fixed = TRUE)
  cases <- lapply(seq_along(fields), function(k) {
    f <- fields[[k]]
    list(line = numbers[k], kind = f[1], text = f[4], table = f[5], outcome = strsplit(f[6], " ", fixed = TRUE)[[1]])
  })
  Filter(function(c) c$kind %in% kinds, cases)
}

conformance_table <- function(name) {
  path <- if (name == "bundled") Sys.getenv("KOSTREL_R_BUNDLED_TABLE") else file.path(conformance_dir(), "files", name)
  kostrel_table(path)
}

test_that("every case of the bulk evaluate and of coefficient tables has its outcome", {
  cases <- conformance_cases(c("epochs", "table_file"))
  expect_gt(length(cases), 10L)
  for (c in cases) {
    label <- sprintf("cases.tsv:%d %s '%s'", c$line, c$kind, c$text)
    if (c$kind == "epochs") {
      epochs <- vapply(strsplit(c$text, " ", fixed = TRUE)[[1]], from_bits, double(1), USE.NAMES = FALSE)
      table_name <- c$table
    } else {
      epochs <- 1502.5
      table_name <- c$text
    }
    if (c$outcome[1] == "!" && c$outcome[2] == "not_a_number") next  # NA rows in R
    e <- tryCatch({
      t <- conformance_table(table_name)
      got <- kostrel_evaluate(epochs, t)
      NULL
    }, kostrel_error = function(e) e)
    if (c$outcome[1] == "=") {
      expect_null(e, label = label)
      values <- as.vector(t(as.matrix(got[model_columns])))
      expect_identical(to_bits(values), c$outcome[-1], label = label)
    } else {
      expect_false(is.null(e), label = label)
      if (is.null(e)) next
      expect_identical(e$code, c$outcome[3], label = label)
      expect_true(grepl(conformance_words[[c$outcome[2]]], conditionMessage(e), fixed = TRUE), label = label)
      at <- c$outcome[4]
      if (c$outcome[2] == "outside_model") {
        expect_true(grepl(sprintf(" at index %d ", as.integer(at) + 1L), conditionMessage(e), fixed = TRUE),
                    label = label)
      } else if (at != "-" && c$kind == "table_file") {
        expect_true(grepl(paste0(":", at, ":"), conditionMessage(e), fixed = TRUE), label = label)
      }
    }
  }
})
