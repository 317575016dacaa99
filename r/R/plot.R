# The nine coefficients in a 3 x 3 grid, as kostrel-series --plot lays them
# out: each panel titled with its coefficient (an italic g or h, the degree
# below and the order above), a range as a line with its 95% band, samples
# as markers with 95% error bars; the title, the subtitle naming the table
# and the epochs, a legend, the axes labelled once for the grid.

line_colour <- function() grDevices::rgb(0x1f, 0x4e, 0x96, maxColorValue = 255)
band_colour <- function() grDevices::rgb(0x8f, 0xb3, 0xe6, 0.55 * 255, maxColorValue = 255)
grid_colour <- "#e3e3e3"

# A range of more than this many epochs is thinned to every k-th epoch and
# the last, as kostrel-series --plot does; samples are never thinned.
max_points <- 2000L

panel_title <- function(name) {
  letter <- substr(name, 1L, 1L)
  degree <- substr(name, 2L, 2L)
  order <- substr(name, 3L, 3L)
  if (letter == "g") bquote(italic(g)[.(degree)]^.(order)) else bquote(italic(h)[.(degree)]^.(order))
}

# The punctuation of the subtitle: an en dash and a middle dot where the
# device can show them, ASCII words elsewhere: a locale whose characters
# are not UTF-8 has neither, and the pdf and postscript devices write
# Latin-1, which has the middle dot only.
subtitle_marks <- function(utf8 = isTRUE(l10n_info()[["UTF-8"]]), device = names(grDevices::dev.cur())) {
  shows <- function(char) {
    utf8 && (!device %in% c("pdf", "postscript") || !is.na(iconv(char, "UTF-8", "latin1")))
  }
  list(to = if (shows("\u2013")) "\u2013" else " to ", sep = if (shows("\u00b7")) " \u00b7 " else ", ")
}

# "3 epochs, 100-900 AD" (an en dash), "1001 of 3801 epochs drawn, ...":
# the epochs drawn, and of how many when some are not (NAs, a thinned range).
epochs_summary <- function(epochs, count, marks = subtitle_marks()) {
  if (!length(epochs)) return("no epochs")
  drawn <- length(epochs)
  text <- if (drawn == count) sprintf("%d %s", drawn, if (drawn == 1L) "epoch" else "epochs")
          else sprintf("%d of %d epochs drawn", drawn, count)
  text <- paste0(text, ", ", shortest_text(epochs[1L]))
  last <- epochs[length(epochs)]
  if (last != epochs[1L]) text <- paste0(text, marks$to, shortest_text(last))
  paste(text, "AD")
}

# The rows to draw: epochs in time order, NAs left out; a range of more
# than max_points thinned to every k-th one and the last.
drawn_rows <- function(x, samples) {
  rows <- x[!is.na(x$epoch), c("epoch", model_columns), drop = FALSE]
  rows <- rows[order(rows$epoch), , drop = FALSE]
  n <- nrow(rows)
  if (!samples && n > max_points) {
    step <- ceiling(n / max_points)
    rows <- rows[unique(c(seq(1L, n, by = step), n)), , drop = FALSE]
  }
  rows
}

# The drawing's own settings, with those the caller gave in their place.
with_given <- function(own, given) {
  own[names(given)] <- given
  own
}

legend_entries <- function(markers, col, band) {
  if (markers) {
    list(legend = "value, 95% error bar", col = col, pch = 16, lty = 1, lwd = 1)
  } else {
    list(legend = c("value", "95% band"), col = c(col, NA), lwd = c(1.6, NA), fill = c(NA, band),
         border = NA, horiz = TRUE)
  }
}

# The top of the figure on a device `device` inches wide and high, at
# character size 1: the title, the subtitle under it, and the legend beside
# the title where both fit on the line, else on a line of its own under
# the subtitle; a title wider than the device is made smaller to fit. Each
# text's box in inches (left, right, top, bottom, measured from the device's
# top left), the title's size, and `height`: where the grid of panels
# begins. Measured with the device's own fonts (strwidth, strheight).
top_layout <- function(main, sub, labels, device) {
  pad <- 0.1
  left <- pad
  right <- device[1L] - pad
  title_cex <- 1.1
  title_w <- strwidth(main, units = "inches", cex = title_cex, font = 2)
  if (title_w > right - left) {
    title_cex <- title_cex * (right - left) / title_w
    title_w <- right - left
  }
  title_h <- strheight("Mg", units = "inches", cex = title_cex, font = 2)
  sub_cex <- 0.85
  sub_w <- min(strwidth(sub, units = "inches", cex = sub_cex), right - left)
  sub_h <- strheight("Mg", units = "inches", cex = sub_cex)
  # legend()'s box: its texts, a key and spaces of about four characters
  # each, and more than a line of text beside the texts' height.
  char <- par("cin")
  legend_w <- sum(strwidth(labels, units = "inches")) + length(labels) * 7 * char[1L]
  legend_h <- max(strheight(labels, units = "inches")) + 1.6 * char[2L]
  title <- c(left = left, right = left + title_w, top = pad, bottom = pad + title_h)
  subtitle <- c(left = left, right = left + sub_w, top = title[["bottom"]] + 0.06,
                bottom = title[["bottom"]] + 0.06 + sub_h)
  if (title[["right"]] + 0.3 + legend_w <= right) {
    legend <- c(left = right - legend_w, right = right, top = 0, bottom = legend_h)
    below <- max(subtitle[["bottom"]], legend[["bottom"]])
  } else {
    legend <- c(left = left / 2, right = left / 2 + legend_w, top = subtitle[["bottom"]],
                bottom = subtitle[["bottom"]] + legend_h)
    below <- legend[["bottom"]]
  }
  list(title = title, subtitle = subtitle, legend = legend, title_cex = title_cex, sub_cex = sub_cex,
       height = below + 0.02)
}

plot.kostrel_coefficients <- function(x, samples = isTRUE(attr(x, "samples")), title = NULL, ..., main = title,
                                      sub = NULL, xlim = NULL, ylim = NULL, col = line_colour(),
                                      band = band_colour()) {
  missing_columns <- setdiff(c("epoch", model_columns), names(x))
  if (length(missing_columns)) {
    stop(kostrel_condition(sprintf("x lacks the columns %s", paste(missing_columns, collapse = ", ")),
                           NA_character_, sys.call()))
  }
  given <- x
  # A tibble or a data.table is drawn from its columns as a data frame's.
  x <- as.data.frame(x)
  count <- nrow(x)
  rows <- drawn_rows(x, isTRUE(samples))
  t <- rows$epoch
  markers <- isTRUE(samples) || length(unique(t)) < 2L
  table_name <- attr(given, "table")
  if (is.null(table_name)) table_name <- ""
  marks <- subtitle_marks()
  if (is.null(sub)) {
    sub <- paste0(if (isTRUE(attr(given, "demonstration"))) "demonstration table " else "table ",
                  table_name, marks$sep, epochs_summary(t, count, marks))
  }
  if (is.null(main)) main <- "KOSTREL.J-41 Gauss coefficients and their 95% bands"

  # Every setting changed here is given back on the way out, the grid's
  # cex (which mfrow sets) after the grid.
  old <- par(no.readonly = TRUE)
  on.exit({
    par(mfrow = old$mfrow)
    par(old[setdiff(names(old), c("mfrow", "mfcol", "mfg", "fig", "fin", "pin", "plt", "new"))])
  })
  entries <- legend_entries(markers, col, band)
  par(cex = 1)
  device <- par("din")
  top <- top_layout(main, sub, entries$legend, device)
  line <- par("csi")
  par(mfrow = c(3L, 3L), omi = c(3 * line, 3 * line, top$height, 0.5 * line), mar = c(2.2, 3.6, 2.2, 0.8),
      mgp = c(2, 0.5, 0), tcl = -0.3, las = 1)
  par(cex = 0.9, cex.axis = 0.85)  # after mfrow, which sets its own
  if (is.null(xlim)) {
    xlim <- if (length(t)) range(t) else c(0, 1900)
    if (markers) xlim <- xlim + c(-1, 1) * max(0.03 * diff(xlim), 0.5)
  }
  for (name in coefficient_names) {
    v <- rows[[name]]
    r <- rows[[paste0("e_", name)]]
    panel_ylim <- if (!is.null(ylim)) ylim else if (length(t)) range(v - r, v + r) else c(-1, 1)
    plot.new()
    plot.window(xlim, panel_ylim)
    grid(col = grid_colour, lty = 1)
    if (length(t)) {
      if (markers) {
        arrows(t, v - r, t, v + r, angle = 90, code = 3, length = 0.02, col = col, lwd = 1.2)
        do.call(points, c(list(t, v), with_given(list(pch = 16, cex = 0.9, col = col), list(...))))
      } else {
        polygon(c(t, rev(t)), c(v - r, rev(v + r)), col = band, border = NA)
        do.call(lines, c(list(t, v), with_given(list(col = col, lwd = 1.6), list(...))))
      }
    }
    axis(1)
    axis(2)
    box()
    graphics::title(main = panel_title(name), adj = 0, line = 0.8, cex.main = 1.5, font.main = 1)
  }
  mtext("epoch (years AD)", side = 1, outer = TRUE, line = 1.2)
  mtext("coefficient (nT)", side = 2, outer = TRUE, line = 1.2, las = 0)
  # The top, over the whole device in inches from its top left.
  par(fig = c(0, 1, 0, 1), omi = c(0, 0, 0, 0), mai = c(0, 0, 0, 0), cex = 1, new = TRUE)
  plot.new()
  plot.window(c(0, 1), c(0, 1), xaxs = "i", yaxs = "i")
  at_x <- function(inches) inches / device[1L]
  at_y <- function(inches) 1 - inches / device[2L]
  text(at_x(top$title[["left"]]), at_y(top$title[["bottom"]]), main, adj = c(0, 0), font = 2,
       cex = top$title_cex, xpd = NA)
  text(at_x(top$subtitle[["left"]]), at_y(top$subtitle[["bottom"]]), sub, adj = c(0, 0), cex = top$sub_cex,
       xpd = NA)
  drawn <- do.call(legend, c(list(x = at_x(top$legend[["left"]]), y = at_y(top$legend[["top"]]), xjust = 0,
                                  yjust = 1, bty = "n", xpd = NA), entries))$rect
  # What was drawn where, in inches from the top left, for the tests.
  top$legend_drawn <- c(left = drawn$left * device[1L], right = (drawn$left + drawn$w) * device[1L],
                        top = (1 - drawn$top) * device[2L], bottom = (1 - drawn$top + drawn$h) * device[2L])
  .kostrel$last_figure_top <- top
  invisible(given)
}
