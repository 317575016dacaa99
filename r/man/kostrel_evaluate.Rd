\name{kostrel_evaluate}
\alias{kostrel_evaluate}
\title{The model at given epochs}
\description{
  The nine Gauss coefficients (nT) and their 95\% errors (nT) at each
  epoch, as a data frame.
}
\usage{
kostrel_evaluate(epochs, table = kostrel_table())
}
\arguments{
  \item{epochs}{years AD, a numeric vector of any length (integers or
    doubles), in any order; numbers of any class that is a number
    underneath (\code{I()}, \code{ts}, \code{haven_labelled}: as
    \code{unclass()} gives them). Its names are the result's row names.
    A matrix is refused (give \code{as.vector(m)}, its columns one after
    another).}
  \item{table}{a table from \code{\link{kostrel_table}}; the bundled one by
    default.}
}
\details{
  The values are the library's doubles, bit for bit. An \code{NA} or
  \code{NaN} epoch gives a row of \code{NA}s. An infinite epoch, or one
  outside 0..1900 AD, is an error of class \code{kostrel_error} (code
  \code{"E0001"}) naming it and its index, counted from 1 in the vector as
  given, \code{NA}s included:
  \code{"epoch 2000 at index 3 is outside 0..1900 AD"}; nothing is
  computed then. The message spells R's \code{Inf}, \code{-Inf}, \code{NA}
  and \code{NaN}. Epochs that are not numbers (text, logicals, factors,
  dates, times, \code{difftime}, \code{integer64}, whose numbers
  underneath are not years) are an error naming their type and
  \code{as.numeric()} (code \code{NA}). An overflow in
  the computation (a table of huge numbers) is an error with the codes
  \code{"M6203"} or \code{"M6104"}.
}
\value{
  A data frame of class \code{c("kostrel_coefficients", "data.frame")},
  one row per epoch in the order given (row names: the names of
  \code{epochs}, an empty one as the row's number, repeated ones made
  unique as \code{make.unique} does), with the columns of
  \code{kostrel-series}' CSV: \code{epoch}, \code{g00}, \code{g10},
  \code{g11}, \code{h11}, \code{g20}, \code{g21}, \code{h21}, \code{g22},
  \code{h22}, then the errors \code{e_g00} \dots \code{e_h22}. Its
  attributes \code{table} and \code{demonstration} name the table for
  \code{\link{plot.kostrel_coefficients}}. Printed, a result of the
  bundled made-up table says so in its first line:
  \code{"# demonstration table: made-up values for trying the software
  (not the model KOSTREL.J-41)"}.
}
\examples{
x <- kostrel_evaluate(c(1500, 1502.5, NA))
x[, c("epoch", "g00", "e_g00")]
sprintf("\%a", x$g10[2])   # every bit of the library's double
series <- kostrel_evaluate(seq(0, 1900, by = 5))
nrow(series)
}
