# The R side of the package: argument checks, data frames, conditions. The
# values come from the library, through src/kostrel_r.cpp, unchanged.

# The bundled table, made once in a session.
.kostrel <- new.env(parent = emptyenv())

coefficient_names <- c("g00", "g10", "g11", "h11", "g20", "g21", "h21", "g22", "h22")
model_columns <- c(coefficient_names, paste0("e_", coefficient_names))

kostrel_condition <- function(message, code = NA_character_, call = NULL) {
  structure(class = c("kostrel_error", "error", "condition"),
            list(message = message, call = call, code = code))
}

# An argument of the wrong type or shape, found before the library is
# called: code NA.
argument_error <- function(message, call) {
  stop(kostrel_condition(message, NA_character_, call))
}

# The library's value, or its failure raised as a kostrel_error.
checked <- function(result, call) {
  if (inherits(result, "kostrel_failure")) {
    stop(kostrel_condition(result$message, result$code, call))
  }
  result
}

# "character", "a double vector of length 3", "NULL" ...
described <- function(x) {
  what <- if (is.object(x)) class(x)[1L] else typeof(x)
  if (is.null(x) || length(x) == 1L) what else sprintf("%s of length %d", what, length(x))
}

new_table <- function(x) structure(x, class = "kostrel_table")

bundled_table <- function(call) {
  if (is.null(.kostrel$bundled)) {
    file <- system.file("extdata", "SCH_coeff_J-41.inp", package = "kostrel", mustWork = TRUE)
    bytes <- readBin(file, "raw", file.size(file))
    .kostrel$bundled <- new_table(checked(.Call(C_kostrel_r_parse, bytes, "SCH_coeff_J-41.inp"), call))
  }
  .kostrel$bundled
}

kostrel_table <- function(path = NULL) {
  call <- sys.call()
  if (is.null(path)) return(bundled_table(call))
  if (!is.character(path) || length(path) != 1L || is.na(path)) {
    argument_error(sprintf("path must be a file name (a single string) or NULL, not %s", described(path)), call)
  }
  new_table(checked(.Call(C_kostrel_r_load, path.expand(path)), call))
}

format.kostrel_table <- function(x, ...) {
  sprintf("<kostrel_table from '%s', 381 rows%s>", x$source,
          if (isTRUE(x$demonstration)) ", demonstration table" else "")
}

print.kostrel_table <- function(x, ...) {
  cat(format(x), "\n", sep = "")
  invisible(x)
}

check_table <- function(table, call) {
  if (!inherits(table, "kostrel_table")) {
    argument_error(sprintf("table must be a kostrel_table (from kostrel_table()), not %s", described(table)), call)
  }
}

# Classes whose numbers underneath are not years: a factor's codes, a
# date's days, a time's seconds, a difference's units, integer64's bits.
not_years <- c("factor", "Date", "POSIXt", "difftime", "integer64")

# Numbers of any numeric type as doubles, of any class that is a number
# underneath (I(), ts, haven_labelled: as unclass() gives them); anything
# else is refused, naming its type and as.numeric(). A logical vector of
# NAs alone is missing epochs: R's bare NA. A matrix is refused: its
# columns are not a series.
epoch_doubles <- function(x, what, call) {
  if (is.logical(x) && !is.object(x) && all(is.na(x))) return(as.double(x))
  plain <- if (is.object(x) && !inherits(x, not_years)) unclass(x) else x
  if (!is.numeric(plain) || is.object(plain)) {
    argument_error(sprintf("%s must be numbers (years AD), not %s; as.numeric() makes numbers of what can be",
                           what, described(x)), call)
  }
  if (length(dim(plain)) > 1L) {
    argument_error(sprintf("%s must be a vector, not a %d x %d %s; as.vector() takes its columns one after another",
                           what, dim(plain)[1L], dim(plain)[2L], if (length(dim(plain)) == 2L) "matrix" else "array"),
                   call)
  }
  as.double(plain)
}

# Names of epochs as row names: an empty or NA name is the row's number,
# and names that repeat are made unique as make.unique makes them.
epoch_row_names <- function(x, n) {
  given <- names(x)
  if (is.null(given)) return(.set_row_names(n))
  empty <- is.na(given) | !nzchar(given)
  given[empty] <- as.character(which(empty))
  make.unique(given)
}

coefficient_frame <- function(columns, n, table, samples, row_names = .set_row_names(n)) {
  structure(columns, row.names = row_names, class = c("kostrel_coefficients", "data.frame"),
            table = table$source, demonstration = isTRUE(table$demonstration), samples = samples)
}

# The result of kostrel_samples in the kind of frame `data` is: a tibble
# (its groups, when grouped, with the columns' names as they are now), a
# data.table (made one by data.table itself), or a data frame; its row
# names and its other attributes kept.
like_input <- function(result, data, renamed) {
  kinds <- setdiff(class(data), c("kostrel_coefficients", "data.frame"))
  if (!length(kinds)) return(result)
  skip <- c("names", "row.names", "class", "table", "demonstration", "samples", ".internal.selfref")
  for (a in setdiff(names(attributes(data)), skip)) attr(result, a) <- attr(data, a)
  groups <- attr(result, "groups")
  if (is.data.frame(groups)) {
    keys <- setdiff(names(groups), ".rows")
    names(groups)[match(keys, names(groups))] <- unname(renamed[keys])
    attr(result, "groups") <- groups
  }
  class(result) <- c("kostrel_coefficients", kinds, "data.frame")
  if (inherits(data, "data.table") && requireNamespace("data.table", quietly = TRUE)) {
    # data.table's own over-allocation, which its := needs.
    result <- data.table::setalloccol(result)
  }
  result
}

# data.table's `[` keeps its own meaning when called from here.
.datatable.aware <- TRUE

# Rows and columns of a result are still of its table: they keep saying so.
`[.kostrel_coefficients` <- function(x, ...) {
  kept <- attributes(x)[c("table", "demonstration", "samples")]
  out <- NextMethod()
  if (is.data.frame(out)) for (a in names(kept)) if (!is.null(kept[[a]])) attr(out, a) <- kept[[a]]
  out
}

# A result of the bundled table says first that its numbers are made up.
print.kostrel_coefficients <- function(x, ...) {
  if (isTRUE(attr(x, "demonstration"))) {
    cat("# ", .Call(C_kostrel_r_demonstration_note), "\n", sep = "")
  }
  NextMethod()
}

kostrel_evaluate <- function(epochs, table = kostrel_table()) {
  call <- sys.call()
  check_table(table, call)
  e <- epoch_doubles(epochs, "epochs", call)
  model <- checked(.Call(C_kostrel_r_evaluate, table, e), call)
  columns <- c(list(e), model)
  names(columns) <- c("epoch", model_columns)
  coefficient_frame(columns, length(e), table, samples = FALSE, row_names = epoch_row_names(epochs, length(e)))
}

kostrel_samples <- function(data, column, table = kostrel_table()) {
  call <- sys.call()
  if (!is.data.frame(data)) argument_error(sprintf("data must be a data frame, not %s", described(data)), call)
  check_table(table, call)
  found <- names(data)
  if (is.character(column) && length(column) == 1L && !is.na(column)) {
    chosen <- enc2utf8(column)
  } else if (is.numeric(column) && !is.object(column) && length(column) == 1L && !is.na(column) &&
             column == trunc(column) && column >= 1 && column <= length(found)) {
    chosen <- as.double(column)
  } else {
    argument_error(sprintf("column must be the name or the number (1 to %d) of a column of data, not %s",
                           length(found), if (is.numeric(column) && length(column) == 1L) format(column)
                                          else described(column)), call)
  }
  # The series library's rules: the epochs' column is the one whose name,
  # blanks around it trimmed, is `column`'s, and no two may have it; when a
  # name repeats among the other columns or is one of the model's, every
  # other column gets its place after its name ("id_1", "id_2"); names are
  # compared as UTF-8 with bytes that are not UTF-8 as U+FFFD.
  columns_found <- .Call(C_kostrel_r_sample_columns, enc2utf8(found), chosen)
  if (inherits(columns_found, "kostrel_failure")) {
    if (identical(columns_found$code, "twice")) {
      argument_error(sprintf("column '%s' appears twice in data", column), call)
    }
    argument_error(sprintf("data has no column '%s'; its columns: %s", column,
                           paste0("'", found, "'", collapse = ", ")), call)
  }
  place <- columns_found$place
  e <- epoch_doubles(data[[place]], sprintf("column '%s'", found[place]), call)
  model <- checked(.Call(C_kostrel_r_evaluate, table, e), call)
  others <- unclass(data)[-place]
  attributes(others) <- NULL
  other_names <- columns_found$names
  columns <- c(others, list(e), model)
  names(columns) <- c(other_names, "epoch", model_columns)
  result <- coefficient_frame(columns, length(e), table, samples = TRUE, row_names = attr(data, "row.names"))
  like_input(result, data, structure(other_names, names = found[-place]))
}

kostrel_report <- function(epoch, table = kostrel_table(), raw = FALSE) {
  call <- sys.call()
  check_table(table, call)
  e <- epoch_doubles(epoch, "epoch", call)
  if (length(e) != 1L) argument_error(sprintf("epoch must be a single number, not %s", described(epoch)), call)
  if (!is.logical(raw) || length(raw) != 1L || is.na(raw)) {
    argument_error(sprintf("raw must be TRUE or FALSE, not %s", described(raw)), call)
  }
  bytes <- checked(.Call(C_kostrel_r_report, table, e), call)
  if (raw) bytes else rawToChar(bytes)
}

kostrel_version <- function() .Call(C_kostrel_r_version)

# The shortest text that reads back as the same double, as the library writes it.
shortest_text <- function(x) .Call(C_kostrel_r_shortest, as.double(x))
