# The R package beside base R's approx(): the model's 18 values and errors
# at 10^6 epochs, against approx() interpolating 18 columns of the same
# table (plain doubles, linear between the nodes, no errors computed), and
# beside the floor of any function with such results: 18 columns of 10^6
# doubles allocated and filled.
# Not a test: it prints both figures (the medians of 5 runs, in seconds).
#   bash tools/bench.sh r     (the package installed into a library of the build first)
library(kostrel)

t <- kostrel_table()
numbers <- matrix(readBin(t$bytes, "double", 7620, endian = "little"), 381, byrow = TRUE)
nodes <- seq(0, 1900, by = 5)
set.seed(41)
# KOSTREL_BENCH_EPOCHS, when set, gives another count (the documented commands' test runs a few).
n <- as.numeric(Sys.getenv("KOSTREL_BENCH_EPOCHS", "1e6"))
epochs <- runif(n, 0, 1900)

with_approx <- function() {
  for (j in 1:18) approx(nodes, numbers[, j + 1], xout = epochs)$y
}
with_kostrel <- function() kostrel_evaluate(epochs, t)
with_floor <- function() lapply(1:18, function(j) {
  v <- numeric(n)
  v[] <- epochs
  v
})

median_time <- function(f) {
  f()
  median(replicate(5, system.time(f())[["elapsed"]]))
}
a <- median_time(with_approx)
k <- median_time(with_kostrel)
f <- median_time(with_floor)
label <- if (n == 1e6) "10^6" else format(n, scientific = FALSE)
cat(sprintf("%s epochs, 18 columns: approx() %.3f s, kostrel_evaluate() %.3f s (%.2f of approx's time)\n",
            label, a, k, k / a))
cat(sprintf("18 columns of %s doubles allocated and filled: %.3f s (kostrel_evaluate() %.2f of it)\n",
            label, f, k / f))
