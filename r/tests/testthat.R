library(testthat)
library(kostrel)

test_check("kostrel")
