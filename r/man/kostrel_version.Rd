\name{kostrel_version}
\alias{kostrel_version}
\title{The version of kostrel}
\description{The version of the C++ library compiled into the package.}
\usage{
kostrel_version()
}
\value{A string, such as \code{"1.0.0"}: the package's version too.}
\examples{
kostrel_version()
}
