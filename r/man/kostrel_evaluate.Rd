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
    doubles), in any order.}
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
  computed then. Epochs that are not numbers (text, logicals, factors,
  dates) are an error naming their type (code \code{NA}). An overflow in
  the computation (a table of huge numbers) is an error with the codes
  \code{"M6203"} or \code{"M6104"}.
}
\value{
  A data frame of class \code{c("kostrel_coefficients", "data.frame")},
  one row per epoch in the order given, with the columns of
  \code{kostrel-series}' CSV: \code{epoch}, \code{g00}, \code{g10},
  \code{g11}, \code{h11}, \code{g20}, \code{g21}, \code{h21}, \code{g22},
  \code{h22}, then the errors \code{e_g00} \dots \code{e_h22}. Its
  attributes \code{table} and \code{demonstration} name the table for
  \code{\link{plot.kostrel_coefficients}}.
}
\examples{
x <- kostrel_evaluate(c(1500, 1502.5, NA))
x[, c("epoch", "g00", "e_g00")]
sprintf("\%a", x$g10[2])   # every bit of the library's double
series <- kostrel_evaluate(seq(0, 1900, by = 5))
nrow(series)
}
