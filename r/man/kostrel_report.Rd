\name{kostrel_report}
\alias{kostrel_report}
\title{The program's report for one epoch}
\description{
  The 22 lines the \code{kostrel} program writes into its report file
  \file{coeff_kostrel.j-41.dat} for one epoch, byte for byte.
}
\usage{
kostrel_report(epoch, table = kostrel_table(), raw = FALSE)
}
\arguments{
  \item{epoch}{one epoch, years AD (0..1900).}
  \item{table}{a table from \code{\link{kostrel_table}}; the bundled one by
    default.}
  \item{raw}{\code{TRUE} for the bytes as a raw vector (for
    \code{writeBin}), \code{FALSE} for one string.}
}
\details{
  The lines end with CR LF, as the program writes them. An epoch outside
  0..1900 AD, \code{NA} or \code{NaN} is an error of class
  \code{kostrel_error} with code \code{"E0001"}.
}
\value{
  A single string, or a raw vector when \code{raw = TRUE}.
}
\examples{
cat(kostrel_report(1502.5))
bytes <- kostrel_report(1502.5, raw = TRUE)
length(bytes)
}
