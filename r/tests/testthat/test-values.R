test_that("the values are the library's doubles, bit for bit, on the bundled and the mixed-form tables", {
  e <- edge_epochs()
  for (name in c("KOSTREL_R_BUNDLED_TABLE", "KOSTREL_R_MIXED_TABLE")) {
    path <- test_table(name)
    x <- kostrel_evaluate(e, kostrel_table(path))
    expect_identical(unname(model_hex(x)), reference_hex(path, e))
    expect_identical(sprintf("%a", x$epoch), sprintf("%a", e))
  }
})

test_that("the bundled table of kostrel_table() is the file's, bit for bit", {
  e <- c(0, 2.5, 5, 1502.5, 1900)
  x <- kostrel_evaluate(e)
  expect_identical(unname(model_hex(x)), reference_hex(test_table("KOSTREL_R_BUNDLED_TABLE"), e))
})

test_that("a range in any order, integers, and NA or NaN epochs as NA rows", {
  path <- test_table("KOSTREL_R_BUNDLED_TABLE")
  e <- c(1900, NA, 0, NaN, 1502.5, 5, 7.5)
  x <- kostrel_evaluate(e, kostrel_table(path))
  expect_named(x, c("epoch", "g00", "g10", "g11", "h11", "g20", "g21", "h21", "g22", "h22",
                    "e_g00", "e_g10", "e_g11", "e_h11", "e_g20", "e_g21", "e_h21", "e_g22", "e_h22"))
  expect_s3_class(x, c("kostrel_coefficients", "data.frame"), exact = TRUE)
  missing <- is.na(e)
  expect_true(all(is.na(as.matrix(x[missing, -1]))))
  expect_identical(unname(model_hex(x[!missing, ])), reference_hex(path, e[!missing]))
  expect_identical(model_hex(kostrel_evaluate(c(1500L, 0L))), model_hex(kostrel_evaluate(c(1500, 0))))
  expect_identical(nrow(kostrel_evaluate(numeric(0))), 0L)
  expect_true(all(is.na(unlist(kostrel_evaluate(NA)))))
  expect_true(all(is.na(unlist(kostrel_samples(data.frame(age = c(NA, NA)), "age")))))
  long <- seq(0, 1900, length.out = 100001)
  expect_identical(model_hex(kostrel_evaluate(long))[c(1, 50001, 100001), ],
                   model_hex(kostrel_evaluate(long[c(1, 50001, 100001)])))
})

test_that("a sample frame gets the library's values beside each row", {
  path <- test_table("KOSTREL_R_MIXED_TABLE")
  ages <- c(1250, NA, 0, 1900, 817.25)
  d <- data.frame(site = c("a", "b", "c", "d", "e"), age = ages, n = 1:5, row.names = paste0("s", 1:5))
  x <- kostrel_samples(d, "age", kostrel_table(path))
  expect_named(x, c("site", "n", "epoch", "g00", "g10", "g11", "h11", "g20", "g21", "h21", "g22", "h22",
                    "e_g00", "e_g10", "e_g11", "e_h11", "e_g20", "e_g21", "e_h21", "e_g22", "e_h22"))
  expect_identical(rownames(x), paste0("s", 1:5))
  expect_identical(x$site, d$site)
  expect_identical(x$n, 1:5)
  expect_identical(unname(model_hex(x[-2, ])), reference_hex(path, ages[-2]))
  expect_true(all(is.na(unlist(x[2, 3:21]))))
  expect_identical(model_hex(kostrel_samples(d, 2L, kostrel_table(path))), model_hex(x))
})

test_that("colliding names are numbered as kostrel-series numbers them", {
  cases <- list(
    list(c("sample", "age", "site"), "age", c("sample", "site")),
    list(c("id", "age", "id"), "age", c("id_1", "id_2")),
    list(c("id", "id", "epoch", "id_2", "t"), "t", c("id_1", "id_2", "epoch_3", "id_2_4")),
    list(c("g00", "t"), "t", "g00_1"),
    list(c("e_h22", "note", "t"), "t", c("e_h22_1", "note_2")),
    list(c("t", "epoch"), "t", "epoch_1"))
  for (case in cases) {
    d <- as.data.frame(setNames(rep(list(1500), length(case[[1]])), case[[1]]), check.names = FALSE)
    x <- kostrel_samples(d, case[[2]])
    expect_identical(names(x)[seq_along(case[[3]])], case[[3]])
    expect_identical(names(x)[length(case[[3]]) + 1], "epoch")
  }
})

test_that("the report is the library's bytes, 22 lines with CR LF", {
  path <- test_table("KOSTREL_R_BUNDLED_TABLE")
  for (epoch in c(0, 1502.5, 1900)) {
    expected <- system2(reference_program(), c("--report", shQuote(path), sprintf("%a", epoch)), stdout = TRUE)
    bytes <- kostrel_report(epoch, kostrel_table(path), raw = TRUE)
    expect_type(bytes, "raw")
    lines <- strsplit(rawToChar(bytes), "\r\n", fixed = TRUE)[[1]]
    expect_length(lines, 22)
    expect_identical(lines, sub("\r$", "", expected))
    expect_identical(kostrel_report(epoch, kostrel_table(path)), rawToChar(bytes))
  }
  lines <- strsplit(kostrel_report(1502.5), "\r\n", fixed = TRUE)[[1]]
  expect_identical(lines[11], "Time:  1502.5AD")
  expect_identical(lines[17], "   0.   0.  32987.8950                467.9968")
})

test_that("a table saved and read back in a fresh session is the same table", {
  path <- test_table("KOSTREL_R_MIXED_TABLE")
  t <- kostrel_table(path)
  file <- tempfile(fileext = ".rds")
  saveRDS(t, file)
  back <- unserialize(serialize(readRDS(file), NULL))
  expect_identical(model_hex(kostrel_evaluate(c(3, 1502.5), back)), model_hex(kostrel_evaluate(c(3, 1502.5), t)))
  expect_identical(back$source, path)
  expect_false(back$demonstration)
})
