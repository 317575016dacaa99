expect_kostrel_error <- function(expr, code, message) {
  e <- kostrel_failure(expr)
  expect_identical(class(e), c("kostrel_error", "error", "condition"))
  expect_identical(e$code, code)
  expect_identical(conditionMessage(e), message)
}

test_that("a bad table raises the library's code and message", {
  faults <- list(
    list(12, "30000.0 0.5 0.5 0.5 0.5 0.5 0.5 abc 0.5", "F6103", ":12:33: invalid number 'abc'"),
    list(2, "  0.5 1e400", "F6102", ":2:7: number overflow '1e400'"),
    list(7, "0*5", "F6502", ":7:1: repeat count is zero '0*5'"),
    list(7, "2*3*4", "F6503", ":7:3: second repeat count '3*4'"),
    list(30, "1.0,(1,2)", "F6504", ":30:5: wrong kind of item where a number is expected '(1,2)'"),
    list(99, "x*5", "F6101", ":99:1: invalid repeat count 'x*5'"),
    list(99, "3000000000*5", "F6100", ":99:1: repeat count too large '3000000000*5'"))
  for (f in faults) {
    path <- table_file(f[[1]], f[[2]])
    expect_kostrel_error(kostrel_table(path), f[[3]], paste0(path, f[[4]]))
  }
  short <- table_file(rows = 350)
  expect_kostrel_error(kostrel_table(short), "F6501", paste0(short, ": the table ended after 7000 of 7620 numbers"))
  missing <- file.path(tempdir(), "no-such-table.inp")
  expect_kostrel_error(kostrel_table(missing), "F6416", paste0(missing, ": file not found"))
  expect_false(file.exists(missing))
})

test_that("an overflow in the computation raises M6203 or M6104", {
  overflows <- list(
    list("1e200 0.5", "M6203", "at epoch 1500 a square in the error formula exceeds the largest double (**: OVERFLOW error)"),
    list("1e300 1e300 1e300", "M6104", "at epoch 1500 a result exceeds the largest double (floating-point error: overflow)"))
  plain <- strsplit(row_text, " ")[[1]]
  for (o in overflows) {
    given <- strsplit(o[[1]], " ")[[1]]
    path <- table_file(301, paste(c(given, plain[-seq_along(given)]), collapse = " "))
    t <- kostrel_table(path)
    expect_kostrel_error(kostrel_evaluate(1500, t), o[[2]], paste0(path, ": ", o[[3]]))
    expect_kostrel_error(kostrel_evaluate(c(0, NA, 1500, 1900), t), o[[2]], paste0(path, ": ", o[[3]]))
    expect_kostrel_error(kostrel_report(1500, t), o[[2]], paste0(path, ": ", o[[3]]))
  }
})

test_that("epochs outside the model name the first one and its index, counted from 1 with NAs", {
  cases <- list(
    list(2000, "epoch 2000 at index 1 is outside 0..1900 AD"),
    list(c(1500, NA, NaN, -1, 3000), "epoch -1 at index 4 is outside 0..1900 AD"),
    list(c(0, Inf), "epoch Inf at index 2 is outside 0..1900 AD"),
    list(c(NA, -Inf), "epoch -Inf at index 2 is outside 0..1900 AD"),
    list(1900 + 2^-42, "epoch 1900.0000000000002 at index 1 is outside 0..1900 AD"),
    list(-2^-1074, "epoch -5e-324 at index 1 is outside 0..1900 AD"))
  for (case in cases) {
    expect_kostrel_error(kostrel_evaluate(case[[1]]), "E0001", case[[2]])
  }
  d <- data.frame(age = c(1000, NA, 2500))
  expect_kostrel_error(kostrel_samples(d, "age"), "E0001", "epoch 2500 at index 3 is outside 0..1900 AD")
  expect_kostrel_error(kostrel_report(2000), "E0001", "epoch 2000 is outside 0..1900 AD")
  # In R's words: Inf, -Inf, NA and NaN.
  expect_kostrel_error(kostrel_report(NA), "E0001", "epoch NA is not a number")
  expect_kostrel_error(kostrel_report(NaN), "E0001", "epoch NaN is not a number")
  expect_kostrel_error(kostrel_report(-Inf), "E0001", "epoch -Inf is outside 0..1900 AD")
})

test_that("arguments of the wrong type are refused, naming their type (code NA)", {
  cases <- list(
    list(quote(kostrel_evaluate("1500")),
         "epochs must be numbers (years AD), not character; as.numeric() makes numbers of what can be"),
    list(quote(kostrel_evaluate(TRUE)),
         "epochs must be numbers (years AD), not logical; as.numeric() makes numbers of what can be"),
    list(quote(kostrel_evaluate(factor(1500))),
         "epochs must be numbers (years AD), not factor; as.numeric() makes numbers of what can be"),
    list(quote(kostrel_evaluate(as.Date("2020-01-01"))),
         "epochs must be numbers (years AD), not Date; as.numeric() makes numbers of what can be"),
    list(quote(kostrel_evaluate(Sys.time() - Sys.time())),
         "epochs must be numbers (years AD), not difftime; as.numeric() makes numbers of what can be"),
    list(quote(kostrel_evaluate(structure(1, class = "integer64"))),
         "epochs must be numbers (years AD), not integer64; as.numeric() makes numbers of what can be"),
    list(quote(kostrel_evaluate(1i)),
         "epochs must be numbers (years AD), not complex; as.numeric() makes numbers of what can be"),
    list(quote(kostrel_evaluate(list(1500))),
         "epochs must be numbers (years AD), not list; as.numeric() makes numbers of what can be"),
    list(quote(kostrel_evaluate(NULL)),
         "epochs must be numbers (years AD), not NULL; as.numeric() makes numbers of what can be"),
    list(quote(kostrel_evaluate(matrix(c(1500, 1600, 1700, 1800), 2))),
         "epochs must be a vector, not a 2 x 2 matrix; as.vector() takes its columns one after another"),
    list(quote(kostrel_evaluate(1500, table = "SCH_coeff_J-41.inp")),
         "table must be a kostrel_table (from kostrel_table()), not character"),
    list(quote(kostrel_table(42)), "path must be a file name (a single string) or NULL, not double"),
    list(quote(kostrel_table(c("a", "b"))),
         "path must be a file name (a single string) or NULL, not character of length 2"),
    list(quote(kostrel_samples(1500, "age")), "data must be a data frame, not double"),
    list(quote(kostrel_samples(data.frame(age = 1), "year")), "data has no column 'year'; its columns: 'age'"),
    list(quote(kostrel_samples(data.frame(age = 1), 2)),
         "column must be the name or the number (1 to 1) of a column of data, not 2"),
    list(quote(kostrel_samples(data.frame(age = "1500"), "age")),
         "column 'age' must be numbers (years AD), not character; as.numeric() makes numbers of what can be"),
    list(quote(kostrel_samples(data.frame(age = 1, id = 2, age = 3, check.names = FALSE), "age")),
         "column 'age' appears twice in data"),
    list(quote(kostrel_report(c(1500, 1600))), "epoch must be a single number, not double of length 2"),
    list(quote(kostrel_report("1500")),
         "epoch must be numbers (years AD), not character; as.numeric() makes numbers of what can be"),
    list(quote(kostrel_report(1500, raw = "yes")), "raw must be TRUE or FALSE, not character"))
  for (case in cases) {
    expect_kostrel_error(eval(case[[1]]), NA_character_, case[[2]])
  }
})

test_that("nothing is printed, and the call is the user's", {
  expect_silent(kostrel_failure(kostrel_evaluate(c(1, 2000))))
  expect_silent(kostrel_failure(kostrel_table(table_file(5, "abc"))))
  expect_silent(kostrel_evaluate(c(0, 1900)))
  e <- kostrel_failure(kostrel_evaluate(2000))
  expect_identical(conditionCall(e), quote(kostrel_evaluate(2000)))
})

test_that("a table object whose bytes were changed raises the library's error, not a crash", {
  t <- unserialize(serialize(kostrel_table(), NULL))
  t$bytes <- t$bytes[1:12]
  expect_kostrel_error(kostrel_evaluate(1500, t), "E0005", "SCH_coeff_J-41.inp: a table is 60960 bytes, not 12")
  t <- unserialize(serialize(kostrel_table(), NULL))
  t$bytes[1:8] <- writeBin(Inf, raw(), endian = "little")
  expect_kostrel_error(kostrel_evaluate(1500, t), "E0004", "SCH_coeff_J-41.inp: row 1, column 1 is not finite (inf)")
  t <- kostrel_table()
  t$pointer <- NULL
  expect_kostrel_error(kostrel_evaluate(1500, t), NA_character_,
                       "table must be a kostrel_table, as kostrel_table() makes it")
})
