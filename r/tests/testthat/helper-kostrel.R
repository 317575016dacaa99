# The library's own values, from the C++ reference program the build makes
# (tests/support/reference_values.cc), as hex floats: tests that compare with
# them are skipped where it is not given (an R CMD check elsewhere).
reference_program <- function() {
  program <- Sys.getenv("KOSTREL_R_REFERENCE")
  if (!nzchar(program)) skip("KOSTREL_R_REFERENCE (the C++ reference program) is not set")
  program
}

test_table <- function(name) {
  path <- Sys.getenv(name)
  if (!nzchar(path)) skip(paste(name, "is not set"))
  path
}

# The 18 columns at each epoch as the library gives them: a character
# matrix of %a texts, one row per epoch.
reference_hex <- function(table_path, epochs) {
  input <- tempfile()
  on.exit(unlink(input))
  writeLines(sprintf("%a", epochs), input)
  out <- system2(reference_program(), shQuote(table_path), stdin = input, stdout = TRUE)
  stopifnot(length(out) == length(epochs), !any(startsWith(out, "error")))
  do.call(rbind, strsplit(trimws(out), " ", fixed = TRUE))
}

model_hex <- function(x) {
  vapply(x[c("g00", "g10", "g11", "h11", "g20", "g21", "h21", "g22", "h22",
             "e_g00", "e_g10", "e_g11", "e_h11", "e_g20", "e_g21", "e_h21", "e_g22", "e_h22")],
         function(col) sprintf("%a", col), character(nrow(x)))
}

# Both ends, every node, a hair each side of some nodes, halfway between
# nodes, and random epochs.
edge_epochs <- function() {
  nodes <- seq(0, 1900, by = 5)
  hair <- c(nodes[-1] * (1 - 2^-52), nodes[-length(nodes)] + 2^-40)
  set.seed(41)
  c(0, 1900, 1502.5, nodes, nodes[-1] - 2.5, hair[seq(1, length(hair), by = 7)], runif(500, 0, 1900))
}

# A table of plain rows, with one line put in place of row `line_number`.
row_text <- "30000.0 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 100.0 0.01 0.01 0.01 0.01 0.01 0.01 0.01 0.01 0.01"
table_file <- function(line_number = NULL, line = NULL, rows = 381) {
  lines <- rep(row_text, rows)
  if (!is.null(line_number)) lines[line_number] <- line
  path <- tempfile(fileext = ".inp")
  writeLines(lines, path)
  path
}

kostrel_failure <- function(expr) {
  tryCatch({
    expr
    NULL
  }, error = function(e) e)
}

# The drawing operations of a plot, as R's display list records them: a
# list of list(name = "C_plotXY", args = list(...)), in the order drawn.
drawn_operations <- function(draw) {
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  grDevices::dev.control("enable")
  draw()
  lapply(grDevices::recordPlot()[[1]], function(item) {
    call <- item[[2]]
    list(name = call[[1]]$name, args = call[-1])
  })
}

operations_named <- function(ops, name) Filter(function(op) identical(op$name, name), ops)
