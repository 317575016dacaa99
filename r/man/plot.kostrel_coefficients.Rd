\name{plot.kostrel_coefficients}
\alias{plot.kostrel_coefficients}
\title{Plot the nine coefficients}
\description{
  Draws the nine coefficients in a 3 x 3 grid with base graphics, as
  \code{kostrel-series --plot} lays them out.
}
\usage{
\method{plot}{kostrel_coefficients}(x, samples = isTRUE(attr(x, "samples")),
     title = NULL, ..., main = title, sub = NULL, xlim = NULL, ylim = NULL,
     col = line_colour(), band = band_colour())
}
\arguments{
  \item{x}{what \code{\link{kostrel_evaluate}} or
    \code{\link{kostrel_samples}} returns.}
  \item{samples}{\code{TRUE} to draw each epoch as a marker with its 95\%
    error bar (the default for \code{kostrel_samples}' result),
    \code{FALSE} to draw a range as a line with its 95\% band (the default
    for \code{kostrel_evaluate}'s). A single epoch is always a marker.}
  \item{title, main}{the title; \code{NULL} for
    \code{"KOSTREL.J-41 Gauss coefficients and their 95\% bands"}.
    \code{main} is the name that \code{plot()} methods take.}
  \item{sub}{the subtitle; \code{NULL} for the table's name and the epochs
    drawn.}
  \item{xlim}{the epochs shown, the same in every panel; \code{NULL} for
    those of \code{x}.}
  \item{ylim}{the values shown, the same in every panel; \code{NULL} for
    each panel's own values and bands.}
  \item{col}{the colour of the values' line, markers and error bars.}
  \item{band}{the colour of the 95\% band.}
  \item{...}{graphical parameters for the values' line (\code{lines}:
    \code{lwd}, \code{lty}, ...) or markers (\code{points}: \code{pch},
    \code{cex}, ...), in place of the plot's own.}
}
\details{
  Each panel is titled with its coefficient (an italic g or h, the degree
  below and the order above); the axes are labelled once for the grid,
  \code{"epoch (years AD)"} and \code{"coefficient (nT)"}; the subtitle
  names the table (\code{"demonstration table"} for the bundled made-up
  one) and counts the epochs drawn (\code{"1901 of 3801 epochs drawn"}
  where some are not). Epochs are drawn in time order, \code{NA}s left
  out; a range of more than 2000 epochs is thinned to every k-th one and
  the last; samples are never thinned.

  The title, the subtitle and the legend are laid out for the device drawn
  on: the legend beside the title where both fit on the line (R's
  \code{png()} of 1000 x 746 pixels), else on a line of its own under the
  subtitle (\code{png()}'s default 480 x 480, \code{pdf()}'s 7 x 7 in). The
  subtitle's en dash and middle dot are written where the device can show
  them, and as \code{" to "} and \code{", "} elsewhere (a locale that is
  not UTF-8; \code{pdf()} has the dot only).

  Every setting of \code{par()} that the plot changes is given back
  afterwards; only where the last panel was (\code{"usr"}, \code{"plt"},
  \code{"mfg"}, ...) is left as drawn.
}
\value{\code{x}, invisibly.}
\examples{
plot(kostrel_evaluate(seq(0, 1900, by = 5)))
plot(kostrel_samples(data.frame(age = c(250, 800, 1250, 1700)), "age"), col = "darkred", pch = 17)
plot(kostrel_evaluate(seq(1000, 1500, by = 1)), main = "The second millennium's first half")
}
