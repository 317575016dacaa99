# The nine coefficients in a 3 x 3 grid, as kostrel-series --plot lays them
# out: each panel titled with its coefficient (an italic g or h, the degree
# below and the order above), a range as a line with its 95% band, samples
# as markers with 95% error bars; the title, the subtitle naming the table
# and the epochs, a legend, the axes labelled once for the grid.

line_colour <- function() grDevices::rgb(0x1f, 0x4e, 0x96, maxColorValue = 255)
band_colour <- function() grDevices::rgb(0x8f, 0xb3, 0xe6, 0.55 * 255, maxColorValue = 255)
grid_colour <- "#e3e3e3"

# A page shows at most this many epochs: a longer series is thinned to
# every k-th epoch and the last.
max_points <- 2000L

panel_title <- function(name) {
  letter <- substr(name, 1L, 1L)
  degree <- substr(name, 2L, 2L)
  order <- substr(name, 3L, 3L)
  if (letter == "g") bquote(italic(g)[.(degree)]^.(order)) else bquote(italic(h)[.(degree)]^.(order))
}

epochs_summary <- function(epochs, count) {
  if (!length(epochs)) return("no epochs")
  text <- sprintf("%d %s, %s", count, if (count == 1L) "epoch" else "epochs", shortest_text(epochs[1L]))
  last <- epochs[length(epochs)]
  if (last != epochs[1L]) text <- paste0(text, "\u2013", shortest_text(last))
  paste(text, "AD")
}

plot.kostrel_coefficients <- function(x, samples = isTRUE(attr(x, "samples")), title = NULL, ...) {
  missing_columns <- setdiff(c("epoch", model_columns), names(x))
  if (length(missing_columns)) {
    stop(kostrel_condition(sprintf("x lacks the columns %s", paste(missing_columns, collapse = ", ")),
                           NA_character_, sys.call()))
  }
  count <- nrow(x)
  rows <- x[!is.na(x$epoch), c("epoch", model_columns), drop = FALSE]
  rows <- rows[order(rows$epoch), , drop = FALSE]
  n <- nrow(rows)
  if (n > max_points) {
    step <- ceiling(n / max_points)
    rows <- rows[unique(c(seq(1L, n, by = step), n)), , drop = FALSE]
  }
  t <- rows$epoch
  markers <- isTRUE(samples) || length(unique(t)) < 2L
  table_name <- attr(x, "table")
  if (is.null(table_name)) table_name <- ""
  subtitle <- paste0(if (isTRUE(attr(x, "demonstration"))) "demonstration table " else "table ",
                     table_name, " \u00b7 ", epochs_summary(t, count))
  if (is.null(title)) title <- "KOSTREL.J-41 Gauss coefficients and their 95% bands"

  old <- par(mfrow = c(3L, 3L), oma = c(3, 3, 5, 0.5), mar = c(2.2, 3.6, 2.2, 0.8), mgp = c(2, 0.5, 0),
             tcl = -0.3, las = 1)
  on.exit(par(old))
  par(cex = 0.9, cex.axis = 0.85)  # after mfrow, which sets its own
  xlim <- if (length(t)) range(t) else c(0, 1900)
  if (markers) xlim <- xlim + c(-1, 1) * max(0.03 * diff(xlim), 0.5)
  for (name in coefficient_names) {
    v <- rows[[name]]
    r <- rows[[paste0("e_", name)]]
    ylim <- if (length(t)) range(v - r, v + r) else c(-1, 1)
    plot.new()
    plot.window(xlim, ylim)
    grid(col = grid_colour, lty = 1)
    if (length(t)) {
      if (markers) {
        arrows(t, v - r, t, v + r, angle = 90, code = 3, length = 0.02, col = line_colour(), lwd = 1.2)
        points(t, v, pch = 16, cex = 0.9, col = line_colour())
      } else {
        polygon(c(t, rev(t)), c(v - r, rev(v + r)), col = band_colour(), border = NA)
        lines(t, v, col = line_colour(), lwd = 1.6)
      }
    }
    axis(1)
    axis(2)
    box()
    graphics::title(main = panel_title(name), adj = 0, line = 0.8, cex.main = 1.5, font.main = 1)
  }
  mtext("epoch (years AD)", side = 1, outer = TRUE, line = 1.2)
  mtext("coefficient (nT)", side = 2, outer = TRUE, line = 1.2, las = 0)
  mtext(title, side = 3, outer = TRUE, line = 2.8, font = 2, cex = 1.1, adj = 0)
  mtext(subtitle, side = 3, outer = TRUE, line = 1.3, cex = 0.85, adj = 0)
  par(fig = c(0, 1, 0, 1), oma = c(0, 0, 0, 0), mar = c(0, 0, 0, 0), new = TRUE)
  plot.new()
  if (markers) {
    legend("topright", legend = "value, 95% error bar", col = line_colour(), pch = 16, lty = 1, bty = "n",
           cex = 1, inset = c(0.01, 0.005))
  } else {
    legend("topright", legend = c("value", "95% band"), col = c(line_colour(), NA), lwd = c(1.6, NA),
           fill = c(NA, band_colour()), border = NA, bty = "n", cex = 1, horiz = TRUE,
           inset = c(0.01, 0.005))
  }
  invisible(x)
}
