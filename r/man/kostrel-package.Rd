\name{kostrel-package}
\alias{kostrel-package}
\alias{kostrel_error}
\docType{package}
\title{The regional archaeomagnetic field model KOSTREL.J-41 for Europe}
\description{
  Evaluates the model's nine Gauss coefficients up to degree 2 (nT) and their
  95\% errors (nT) at any epochs from 0 to 1900 AD, from its coefficient table.
  The values are the same doubles, bit for bit, as those the \code{kostrel}
  program and C++ library compute: the package compiles the library's own
  reader, number conversion and arithmetic.

  \code{\link{kostrel_table}} reads a table, \code{\link{kostrel_evaluate}}
  and \code{\link{kostrel_samples}} give data frames of the coefficients,
  \code{\link{plot.kostrel_coefficients}} draws them, and
  \code{\link{kostrel_report}} gives the program's report for one epoch.
}
\section{Errors}{
  Every failure is a condition of class
  \code{c("kostrel_error", "error", "condition")} with the message
  (\code{conditionMessage(e)}) and \code{e$code}: the library's code, as
  the program reports the condition (\code{"F6103"} an invalid number in
  the table, \code{"F6102"} a number overflow, \code{"F6501"} a table that
  ended early, \code{"F6416"} a missing file, \code{"M6203"} and
  \code{"M6104"} an overflow in the computation, \code{"E0001"} an epoch
  outside 0..1900 AD, \dots), or \code{NA} for an argument of the wrong
  type or shape, refused before the library is called. Nothing is printed
  and the session never ends, whatever the input.
}
\examples{
e <- tryCatch(kostrel_evaluate(c(1500, 2000)), kostrel_error = function(e) e)
e$code
conditionMessage(e)
}
\keyword{package}
