# Results of the input's kind: the frames of tibble, data.table and dplyr's
# groups, names as row names, numbers of any class that is a number
# underneath; a result of the bundled table says so when printed.

test_that("a named vector's names are the row names", {
  x <- kostrel_evaluate(c(a = 1000, b = 1500, NA))
  expect_identical(row.names(x), c("a", "b", "3"))  # an empty name: the row's number
  expect_identical(x$epoch, c(1000, 1500, NA))
  expect_null(names(x$epoch))
  expect_identical(row.names(kostrel_evaluate(c(a = 1000, a = 1500))), c("a", "a.1"))
  expect_identical(row.names(kostrel_evaluate(c(1000, 1500))), c("1", "2"))
  expect_identical(model_hex(kostrel_evaluate(c(a = 1000, b = 1500))), model_hex(kostrel_evaluate(c(1000, 1500))))
})

test_that("numbers of any class that is a number underneath are epochs", {
  plain <- model_hex(kostrel_evaluate(c(1000, 1500)))
  labelled <- structure(c(1000, 1500), labels = c(early = 1000), class = c("haven_labelled", "vctrs_vctr", "double"))
  for (e in list(I(c(1000, 1500)), stats::ts(c(1000, 1500)), labelled, structure(c(1000L, 1500L), class = "year"))) {
    expect_identical(model_hex(kostrel_evaluate(e)), plain, label = class(e)[1])
  }
  d <- data.frame(id = 1:2)
  d$age <- I(c(1000, 1500))
  expect_identical(unname(model_hex(kostrel_samples(d, "age"))), unname(plain))
})

test_that("the sample table's columns follow the series library's rules", {
  d <- data.frame(id = 1:2, age = c(1000, 1500), id = c("a", "b"), check.names = FALSE)
  x <- kostrel_samples(d, "age")
  expect_identical(names(x)[1:3], c("id_1", "id_2", "epoch"))
  expect_identical(names(kostrel_samples(data.frame(site = "Lund", g00 = 1, age = 800), 3))[1:3],
                   c("site_1", "g00_2", "epoch"))
  # Blanks around the name do not count, as in kostrel-series.
  expect_identical(kostrel_samples(data.frame(" age " = 800, check.names = FALSE), "age")$epoch, 800)
  # An epoch column named twice is refused; by its number it is the one given.
  e <- kostrel_failure(kostrel_samples(data.frame(age = 1, age = 2, check.names = FALSE), "age"))
  expect_identical(conditionMessage(e), "column 'age' appears twice in data")
  expect_identical(kostrel_samples(data.frame(age = 800, age = 900, check.names = FALSE), 2)$epoch, 900)
})

test_that("samples of a tibble, a data.table or a grouped frame come back as one, rows and groups kept", {
  skip_if_not_installed("tibble")
  t <- tibble::tibble(site = c("Toledo", "Lund", "Lund"), age = c(1250, 820, 900))
  x <- kostrel_samples(t, "age")
  expect_s3_class(x, c("kostrel_coefficients", "tbl_df", "tbl", "data.frame"), exact = TRUE)
  expect_identical(x$site, t$site)
  expect_identical(nrow(x), 3L)
  expect_output(print(x), "^# demonstration table: made-up values for trying the software \\(not the model KOSTREL\\.J-41\\)\n# A tibble: 3 . 20")
  # A grouped frame as dplyr makes it: its groups stay, the grouping column renamed with the rest.
  groups <- tibble::tibble(site = c("Lund", "Toledo"))
  groups$.rows <- list(2:3, 1L)
  grouped <- structure(t, groups = groups, class = c("grouped_df", "tbl_df", "tbl", "data.frame"))
  g <- kostrel_samples(grouped, "age")
  expect_s3_class(g, c("kostrel_coefficients", "grouped_df", "tbl_df", "tbl", "data.frame"), exact = TRUE)
  expect_identical(attr(g, "groups"), groups)
  groups <- tibble::tibble(g00 = c("Lund", "Toledo"))
  groups$.rows <- list(1L, 2L)
  renamed <- kostrel_samples(structure(tibble::tibble(g00 = c("Lund", "Toledo"), age = c(820, 1250)),
                                       groups = groups, class = c("grouped_df", "tbl_df", "tbl", "data.frame")),
                             "age")
  expect_identical(names(attr(renamed, "groups")), c("g00_1", ".rows"))
})

test_that("samples of a data.table are a data.table that data.table can change in place", {
  skip_if_not_installed("data.table")
  dt <- data.table::data.table(site = c("Toledo", "Lund"), age = c(1250, 820))
  x <- kostrel_samples(dt, "age")
  expect_s3_class(x, c("kostrel_coefficients", "data.table", "data.frame"), exact = TRUE)
  expect_silent(data.table::set(x, j = "note", value = c("a", "b")))
  expect_identical(x$note, c("a", "b"))
  expect_identical(x$site, dt$site)
})

test_that("a plain frame keeps its row names", {
  d <- data.frame(age = c(820, 1250), row.names = c("Lund", "Toledo"))
  expect_identical(row.names(kostrel_samples(d, "age")), c("Lund", "Toledo"))
  expect_s3_class(kostrel_samples(d, "age"), c("kostrel_coefficients", "data.frame"), exact = TRUE)
})

test_that("a result of the bundled table says first that its numbers are made up; another table's does not", {
  out <- capture.output(print(kostrel_evaluate(c(1500, 1600))))
  expect_identical(out[1], "# demonstration table: made-up values for trying the software (not the model KOSTREL.J-41)")
  expect_match(out[2], "^  epoch +g00")
  out <- capture.output(print(kostrel_evaluate(1500, kostrel_table(table_file()))))
  expect_match(out[1], "^  epoch +g00")
})

test_that("rows and columns of a result of the bundled table still say it is made up", {
  x <- kostrel_evaluate(c(1500, 1600, 1700))
  out <- capture.output(print(x[2:3, c("epoch", "g00")]))
  expect_identical(out, c("# demonstration table: made-up values for trying the software (not the model KOSTREL.J-41)",
                          "  epoch      g00", "2  1600 31915.24", "3  1700 33222.59"))
  expect_identical(x[2, "g00"], x$g00[2])
  skip_if_not_installed("data.table")
  dt <- kostrel_samples(data.table::data.table(site = c("a", "b"), age = c(1500, 1600)), "age")
  expect_identical(dt[site == "b", epoch], 1600)
})

test_that("samples of a tibble or a data.table are plotted as samples of their table", {
  skip_if_not_installed("tibble")
  skip_if_not_installed("data.table")
  for (d in list(tibble::tibble(age = c(820, 1250)), data.table::data.table(age = c(820, 1250)))) {
    x <- kostrel_samples(d, "age")
    ops <- drawn_operations(function() expect_identical(plot(x), x))
    texts <- vapply(operations_named(ops, "C_text"), function(op) paste(as.character(op$args[[2]]), collapse = ""), "")
    expect_true("demonstration table SCH_coeff_J-41.inp \u00b7 2 epochs, 820 to 1250 AD" %in% texts, label = class(d)[1])
    expect_length(operations_named(ops, "C_plotXY")[[1]]$args[[1]]$x, 2)
  }
})
