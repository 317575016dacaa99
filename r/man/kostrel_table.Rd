\name{kostrel_table}
\alias{kostrel_table}
\alias{print.kostrel_table}
\alias{format.kostrel_table}
\title{The model's coefficient table}
\description{
  Reads a coefficient table file with the \code{kostrel} program's own rules,
  or gives the bundled one.
}
\usage{
kostrel_table(path = NULL)
\method{print}{kostrel_table}(x, ...)
\method{format}{kostrel_table}(x, ...)
}
\arguments{
  \item{path}{the table file's name (a single string), or \code{NULL} for
    the table bundled with the package, \file{SCH_coeff_J-41.inp}:
    made-up numbers for trying the software, not the model.}
  \item{x}{a table.}
  \item{...}{not used.}
}
\details{
  The file is read up to the line of its 7620th number (381 rows of 20
  numbers, row \eqn{i} at the epoch \eqn{5(i-1)} AD); blanks, commas and
  line ends separate the numbers. A bad table is an error of class
  \code{kostrel_error} whose message names the file, the line and column
  and the offending text, and whose \code{code} is the program's
  (\code{"F6103"} invalid number, \code{"F6501"} the table ended early,
  \code{"F6416"} file not found, \dots).

  The table keeps its numbers as bytes, so that one saved with
  \code{saveRDS} and read back in another session is the same table.
}
\value{
  An object of class \code{kostrel_table}: a list with \code{source} (the
  file name), \code{demonstration} (\code{TRUE} for the bundled made-up
  table, bit for bit), \code{bytes} (the 7620 numbers as 60960 bytes,
  each double's IEEE 754 bits least significant byte first) and the
  library's table. \code{print} says \code{"demonstration table"} for the
  bundled table.
}
\examples{
t <- kostrel_table()
t
t$demonstration
# The numbers as a 381 x 20 matrix:
m <- matrix(readBin(t$bytes, "double", 7620, endian = "little"), 381, byrow = TRUE)
m[1:2, 1:4]
}
