\name{plot.kostrel_coefficients}
\alias{plot.kostrel_coefficients}
\title{Plot the nine coefficients}
\description{
  Draws the nine coefficients in a 3 x 3 grid with base graphics, as
  \code{kostrel-series --plot} lays them out.
}
\usage{
\method{plot}{kostrel_coefficients}(x, samples = isTRUE(attr(x, "samples")), title = NULL, ...)
}
\arguments{
  \item{x}{what \code{\link{kostrel_evaluate}} or
    \code{\link{kostrel_samples}} returns.}
  \item{samples}{\code{TRUE} to draw each epoch as a marker with its 95\%
    error bar (the default for \code{kostrel_samples}' result),
    \code{FALSE} to draw a range as a line with its 95\% band (the default
    for \code{kostrel_evaluate}'s). A single epoch is always a marker.}
  \item{title}{the title; \code{NULL} for
    \code{"KOSTREL.J-41 Gauss coefficients and their 95\% bands"}.}
  \item{...}{not used.}
}
\details{
  Each panel is titled with its coefficient (an italic g or h, the degree
  below and the order above); the axes are labelled once for the grid,
  \code{"epoch (years AD)"} and \code{"coefficient (nT)"}; the subtitle
  names the table (\code{"demonstration table"} for the bundled made-up
  one) and the epochs. Epochs are drawn in time order, \code{NA}s left
  out; a series of more than 2000 epochs is thinned to every k-th one and
  the last.
}
\value{\code{x}, invisibly.}
\examples{
plot(kostrel_evaluate(seq(0, 1900, by = 5)))
plot(kostrel_samples(data.frame(age = c(250, 800, 1250, 1700)), "age"))
}
