\name{kostrel_samples}
\alias{kostrel_samples}
\title{The model beside each row of a table of samples}
\description{
  The user's data frame with the model's coefficients and errors at each
  row's epoch beside it.
}
\usage{
kostrel_samples(data, column, table = kostrel_table())
}
\arguments{
  \item{data}{a data frame, a tibble or a data.table, one row per sample.}
  \item{column}{the name (a string) or number of the column of \code{data}
    that holds the epochs, in years AD: numbers of any class that is a
    number underneath, as for \code{\link{kostrel_evaluate}}. A name is
    that of the one column whose name, blanks around it trimmed, is the
    name given, blanks around it trimmed; a name that two columns have is
    refused (\code{"column 'age' appears twice in data"}): give the
    column's number.}
  \item{table}{a table from \code{\link{kostrel_table}}; the bundled one by
    default.}
}
\details{
  Each row gets the values of \code{\link{kostrel_evaluate}} at its epoch
  (\code{NA} for an \code{NA} epoch); an epoch outside 0..1900 AD is an
  error naming its row. As \code{kostrel-series --epochs FILE --column NAME}
  writes a sample table, the result holds the other columns of \code{data}
  in their order, then \code{epoch} (the column named) and the model's 18
  columns. No name repeats: when two columns of \code{data} have the same
  name, or one has a name of the model's (\code{epoch}, \code{g00},
  \code{e_g00}, \dots), every column of \code{data} is named with its place
  among them after its name (\code{id, age, id} with \code{column = "age"}
  gives \code{id_1, id_2, epoch, g00, \dots}). These are the rules of
  \code{kostrel-series}, from the series library compiled into the
  package.
}
\value{
  A frame of the kind \code{data} is, with \code{"kostrel_coefficients"}
  in front of its class: \code{c("kostrel_coefficients", "data.frame")}
  for a data frame, \code{c("kostrel_coefficients", "tbl_df", "tbl",
  "data.frame")} for a tibble, a grouped frame of dplyr with its groups
  (a grouping column renamed as above is renamed in them too), a
  data.table that \code{data.table} can change in place; the row names
  and the other attributes of \code{data} are kept. \code{plot} draws it
  as samples (markers with 95\% error bars). Printed, a result of the
  bundled table says first that its numbers are made up.
}
\examples{
sites <- data.frame(site = c("Toledo", "Lund", "Brno"), age = c(1250, 1502.5, 820))
kostrel_samples(sites, "age")[, c("site", "epoch", "g10", "e_g10")]
}
