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

# The settings of par() that a plot may leave changed: where the last
# panel was and its axes' scale.
par_after_plot <- c("fig", "fin", "pin", "plt", "mfg", "usr", "xaxp", "yaxp", "new")

test_that("a plot gives back every setting of par() it changes", {
  for (x in list(kostrel_evaluate(seq(0, 1900, by = 5)), kostrel_samples(data.frame(age = c(250, 800)), "age"))) {
    file <- tempfile(fileext = ".png")
    grDevices::png(file)
    par(cex = 0.8, cex.axis = 1.2, las = 2, mar = c(6, 5, 4, 3), mgp = c(3, 1, 0.5), tcl = -0.7, oma = c(1, 1, 1, 1))
    before <- par(no.readonly = TRUE)
    plot(x)
    after <- par(no.readonly = TRUE)
    grDevices::dev.off()
    kept <- setdiff(names(before), par_after_plot)
    expect_identical(after[kept], before[kept])
    expect_identical(after$cex.axis, 1.2)
  }
})

test_that("the legend keeps off the title, the subtitle and the panels at R's default device sizes", {
  boxes_meet <- function(a, b) {
    a[["left"]] < b[["right"]] && b[["left"]] < a[["right"]] && a[["top"]] < b[["bottom"]] && b[["top"]] < a[["bottom"]]
  }
  devices <- list(
    list("png() 480 x 480", function(f) grDevices::png(f), c(480, 480) / 72),
    list("pdf() 7 x 7 in", function(f) grDevices::pdf(f), c(7, 7)),
    list("png() 1000 x 746", function(f) grDevices::png(f, 1000, 746), c(1000, 746) / 72),
    list("pdf() 5 x 5 in", function(f) grDevices::pdf(f, 5, 5), c(5, 5)))
  for (d in devices) {
    for (x in list(kostrel_evaluate(seq(0, 1900, by = 5)), kostrel_samples(data.frame(age = c(250, 800)), "age"))) {
      d[[2]](tempfile())
      plot(x)
      grDevices::dev.off()
      top <- kostrel:::.kostrel$last_figure_top
      legend <- top$legend_drawn
      expect_false(boxes_meet(legend, top$title), label = d[[1]])
      expect_false(boxes_meet(legend, top$subtitle), label = d[[1]])
      expect_lte(legend[["bottom"]], top$height, label = d[[1]])
      expect_gte(legend[["left"]], 0, label = d[[1]])
      expect_lte(legend[["right"]], d[[3]][1], label = d[[1]])
      expect_lte(top$title[["right"]], d[[3]][1], label = d[[1]])
    }
  }
})

test_that("the subtitle is written in what the locale and the device can show", {
  x <- kostrel_evaluate(c(100, 500, 900))
  expect_identical(kostrel:::epochs_summary(x$epoch, 3L, kostrel:::subtitle_marks(utf8 = FALSE)),
                   "3 epochs, 100 to 900 AD")
  expect_identical(kostrel:::epochs_summary(x$epoch, 3L, kostrel:::subtitle_marks(utf8 = TRUE, device = "png")),
                   "3 epochs, 100\u2013900 AD")
  # pdf() writes Latin-1: a middle dot, no en dash.
  expect_identical(kostrel:::subtitle_marks(utf8 = TRUE, device = "pdf"), list(to = " to ", sep = " \u00b7 "))
  old <- Sys.getlocale("LC_CTYPE")
  on.exit(Sys.setlocale("LC_CTYPE", old))
  Sys.setlocale("LC_CTYPE", "C")
  file <- tempfile(fileext = ".pdf")
  grDevices::pdf(file)
  expect_silent(plot(x))
  grDevices::dev.off()
  texts <- vapply(operations_named(drawn_operations(function() plot(x)), "C_text"),
                  function(op) paste(as.character(op$args[[2]]), collapse = ""), "")
  expect_true("demonstration table SCH_coeff_J-41.inp, 3 epochs, 100 to 900 AD" %in% texts)
})

test_that("main, sub, xlim, ylim, col and the drawing's graphical parameters are passed on", {
  x <- kostrel_evaluate(c(1000, 1500, 1600))
  ops <- drawn_operations(function() {
    plot(x, main = "Toledo", sub = "three epochs", xlim = c(1000, 1500), ylim = c(-1, 1), col = "red", lty = 2)
  })
  texts <- vapply(operations_named(ops, "C_text"), function(op) paste(as.character(op$args[[2]]), collapse = ""), "")
  expect_true(all(c("Toledo", "three epochs") %in% texts))
  windows <- operations_named(ops, "C_plot_window")
  expect_length(windows, 10)  # the nine panels and the top
  for (w in windows[1:9]) {
    expect_identical(w$args[[1]], c(1000, 1500))
    expect_identical(w$args[[2]], c(-1, 1))
  }
  drawn <- operations_named(ops, "C_plotXY")
  expect_length(drawn, 9)
  for (op in drawn) {
    expect_identical(op$args[[5]], "red")     # col
    expect_identical(op$args[[4]], 2)         # lty
  }
  expect_identical(operations_named(drawn_operations(function() plot(x, title = "Lund")), "C_text")[[1]]$args[[2]],
                   "Lund")
})

test_that("samples are never thinned, a long range is, and the subtitle counts what is drawn", {
  set.seed(5)
  samples <- kostrel_samples(data.frame(age = c(runif(2001, 0, 1900), NA)), "age")
  ops <- drawn_operations(function() plot(samples))
  points_drawn <- operations_named(ops, "C_plotXY")[1:9]  # then the legend's marker
  for (op in points_drawn) expect_length(op$args[[1]]$x, 2001)
  texts <- vapply(operations_named(ops, "C_text"), function(op) paste(as.character(op$args[[2]]), collapse = ""), "")
  expect_true(any(grepl("2001 of 2002 epochs drawn, ", texts, fixed = TRUE)))

  range <- kostrel_evaluate(seq(0, 1900, by = 0.5))
  ops <- drawn_operations(function() plot(range))
  for (op in operations_named(ops, "C_plotXY")) expect_length(op$args[[1]]$x, 1901)
  texts <- vapply(operations_named(ops, "C_text"), function(op) paste(as.character(op$args[[2]]), collapse = ""), "")
  expect_true(any(grepl("1901 of 3801 epochs drawn, 0", texts, fixed = TRUE)))
  ops <- drawn_operations(function() plot(kostrel_evaluate(c(100, 900))))
  texts <- vapply(operations_named(ops, "C_text"), function(op) paste(as.character(op$args[[2]]), collapse = ""), "")
  expect_true(any(grepl("SCH_coeff_J-41.inp \u00b7 2 epochs, 100 to 900 AD", texts, fixed = TRUE)))
})

test_that("the vignette \"Getting started\" is installed and shown by vignette(\"kostrel\")", {
  found <- utils::vignette(package = "kostrel")$results
  expect_identical(unname(found[, "Item"]), "kostrel")
  expect_identical(unname(found[, "Title"]), "Getting started (source, html)")
  v <- utils::vignette("kostrel", package = "kostrel")
  expect_s3_class(v, "vignette")
  html <- file.path(v$Dir, "doc", v$PDF)
  expect_identical(basename(html), "kostrel.html")
  text <- readLines(html, warn = FALSE)
  expect_true(any(grepl("Getting started with kostrel", text, fixed = TRUE)))
  expect_identical(sum(grepl("<img src=\"data:image/png;base64,", text, fixed = TRUE)), 2L)
})
