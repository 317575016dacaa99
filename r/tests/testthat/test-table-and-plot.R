test_that("a table prints its source, and says so for the bundled demonstration table", {
  expect_output(print(kostrel_table()),
                "^<kostrel_table from 'SCH_coeff_J-41.inp', 381 rows, demonstration table>$")
  path <- table_file()
  expect_identical(format(kostrel_table(path)), paste0("<kostrel_table from '", path, "', 381 rows>"))
  expect_true(kostrel_table()$demonstration)
  expect_identical(kostrel_version(), "1.0.0")
  expect_identical(kostrel_version(), as.character(utils::packageVersion("kostrel")))
})

test_that("a range, samples, a single epoch and NAs are plotted to a PNG device", {
  cases <- list(
    kostrel_evaluate(seq(0, 1900, by = 0.5)),
    kostrel_samples(data.frame(age = c(250, NA, 800, 1250, 1700)), "age"),
    kostrel_evaluate(1502.5),
    kostrel_evaluate(c(NA, NaN)))
  for (x in cases) {
    file <- tempfile(fileext = ".png")
    grDevices::png(file, width = 1000, height = 746)
    expect_silent(plot(x))
    grDevices::dev.off()
    expect_gt(file.size(file), 10000)
    expect_identical(readBin(file, "raw", 8), as.raw(c(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a)))
  }
})
