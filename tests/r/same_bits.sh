# Sourced by aarch64_bits.sh and windows_bits.sh: the epochs that both give
# the library built for another system, and the R package's numbers of them
# on this machine, as the reference program (tests/support/reference_values.cc)
# prints them.

# write_epochs FILE: 0 and 1900, the table's epochs and those halfway between,
# a few awkward ones and 2000 random ones (seed 41), as hex floats.
write_epochs() {
  Rscript -e 'set.seed(41); cat(sprintf("%a", c(0, 1900, seq(0, 1900, by = 5), seq(2.5, 1897.5, by = 5),
                                   1502.5, 1e-300, 1899.9999999999998, runif(2000, 0, 1900))), sep = "\n")' \
    > "$1"
}

# r_bits TABLE EPOCHS: for each epoch of the file EPOCHS, the R package's 18
# numbers from TABLE as hex floats, each followed by a blank, one line each.
r_bits() {
  Rscript -e 'library(kostrel)
    args <- commandArgs(TRUE)
    e <- as.numeric(readLines(args[2]))
    x <- kostrel_evaluate(e, kostrel_table(args[1]))
    h <- vapply(x[-1], function(col) sprintf("%a", col), character(length(e)))
    writeLines(paste0(apply(h, 1, paste, collapse = " "), " "))' "$1" "$2"
}
