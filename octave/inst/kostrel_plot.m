function fig = kostrel_plot(epochs, values, errors, style)
% KOSTREL_PLOT  Archaeomagnetic field model KOSTREL.J-41: plot of the coefficients.
%   KOSTREL_PLOT(EPOCHS, VALUES, ERRORS) draws nine panels into the current
%   figure (made when there is none; its content is replaced), one for each
%   coefficient g00 g10 g11 h11 g20 g21 h21 g22 h22, titled in the g/h
%   notation (g_1^0 ...), from the matrices of KOSTREL_EVALUATE:
%     [values, errors] = kostrel_evaluate(0:5:1900);
%     kostrel_plot(0:5:1900, values, errors)
%   A series (at least two epochs, increasing in equal steps, as 0:5:1900 or
%   LINSPACE give them) is drawn as a line with its 95% band; any other
%   epochs are separate samples, each a marker with its 95% error bar.
%
%   KOSTREL_PLOT(EPOCHS, VALUES, ERRORS, STYLE) chooses: STYLE 'band' for a
%   line with its band, 'bars' for markers with error bars, 'auto' (the
%   default) as above.
%
%   FIG = KOSTREL_PLOT(...) gives the figure's handle.
%
%   Above the panels: the title (the coefficients and their 95% bands or
%   error bars) and a legend (the value's line and the band, or a marker and
%   its error bar). Values and errors that are, bit for bit, those of the
%   table bundled with the package at EPOCHS are marked there as the
%   demonstration table's: made-up numbers, not the model.
%
%   The figure is laid out for the size print writes it at (its paper
%   size, PaperPosition, when KOSTREL_PLOT is called; 560-by-420 points
%   unless set): the panels' places, the fonts, and as many ticks as their
%   labels have room for. Only plain plotting calls are made (axes, fill,
%   plot, errorbar, line, patch, text, title, xlabel), so that MATLAB and
%   Octave draw the same; print writes the figure to a file:
%     figure('visible', 'off'); kostrel_plot(...); print('-dpng', 'kostrel.png')
%
%   See also KOSTREL_EVALUATE.
  if nargin < 3
    error('kostrel:input', 'usage: kostrel_plot(epochs, values, errors, style)');
  end
  if nargin < 4
    style = 'auto';
  end
  if ~isnumeric(epochs) || ~isreal(epochs)
    error('kostrel:input', 'epochs must be a real numeric array');
  end
  x = double(epochs(:));
  n = numel(x);
  if ~isnumeric(values) || ~isreal(values) || ~isequal(size(values), [n, 9])
    error('kostrel:input', 'values must be a real numel(epochs)-by-9 matrix, as kostrel_evaluate gives it');
  end
  if ~isnumeric(errors) || ~isreal(errors) || ~isequal(size(errors), [n, 9])
    error('kostrel:input', 'errors must be a real numel(epochs)-by-9 matrix, as kostrel_evaluate gives it');
  end
  if isa(style, 'string') && isscalar(style)
    style = char(style);
  end
  if ~ischar(style) || ~any(strcmp(style, {'auto', 'band', 'bars'}))
    error('kostrel:input', 'style must be ''auto'', ''band'' or ''bars''');
  end
  values = double(values);
  errors = double(errors);
  if strcmp(style, 'auto')
    band = is_series(x);
  else
    band = strcmp(style, 'band');
  end

  titles = {'g_0^0', 'g_1^0', 'g_1^1', 'h_1^1', 'g_2^0', 'g_2^1', 'h_2^1', 'g_2^2', 'h_2^2'};
  demonstration = bundled_values(epochs, values, errors);
  f = gcf();
  clf(f);
  frame = plot_frame(f);
  line_colour = [0.0, 0.25, 0.6];
  band_colour = [0.78, 0.85, 0.95];
  for j = 1:9
    ax = axes('Parent', f, 'Units', 'normalized', 'Position', frame.panels(j, :), 'FontSize', frame.font);
    v = values(:, j);
    e = errors(:, j);
    if band
      fill([x; flipud(x)], [v - e; flipud(v + e)], band_colour, 'EdgeColor', 'none', 'Parent', ax);
      hold(ax, 'on');
      plot(ax, x, v, '-', 'Color', line_colour, 'LineWidth', 1);
      hold(ax, 'off');
    else
      errorbar(ax, x, v, e, 'o');
    end
    set(ax, 'FontSize', frame.font);
    axis_range(ax, x, v, e, band, frame);
    title(ax, [titles{j}, ' (nT)'], 'FontSize', frame.font);
    if j > 6
      xlabel(ax, 'epoch (years AD)', 'FontSize', frame.font);
    end
  end
  draw_heading(f, frame, band, demonstration, line_colour, band_colour);
  if nargout > 0
    fig = f;
  end
end

function frame = plot_frame(f)
% The places of the nine panels (normalized), for the size the figure
% prints at: its PaperPosition in points. Room is kept for what each panel
% has around it: the y tick labels (up to 6 characters) at its left, its
% title (two lines high, for the superscripts) above, its x tick labels
% below, the x label under the bottom row, and the heading above all.
% Character widths are taken as 0.62 of the font size, heights as 1.25.
  units = get(f, 'PaperUnits');
  set(f, 'PaperUnits', 'points');
  paper = get(f, 'PaperPosition');
  set(f, 'PaperUnits', units);
  width = paper(3);
  height = paper(4);
  frame.width = width;
  frame.height = height;
  frame.font = min(max(round(min(width / 56, height / 42)), 6), 12);
  em = frame.font;
  frame.char_width = 0.62 * em;
  frame.line_height = 1.25 * em;
  heading = 3.2 * frame.line_height;
  left = 6 * frame.char_width + 0.8 * em;
  right = 1.2 * em;
  above = 2.3 * frame.line_height;
  below = 1.4 * frame.line_height;
  bottom = frame.line_height + 0.4 * em;
  cell_width = width / 3;
  cell_height = (height - heading - bottom) / 3;
  frame.panel_width = cell_width - left - right;
  frame.panel_height = cell_height - above - below;
  frame.panels = zeros(9, 4);
  for j = 1:9
    row = ceil(j / 3);
    column = j - 3 * (row - 1);
    x0 = (column - 1) * cell_width + left;
    y0 = bottom + (3 - row) * cell_height + below;
    frame.panels(j, :) = [x0 / width, y0 / height, frame.panel_width / width, frame.panel_height / height];
  end
  frame.heading = heading / height;
end

function draw_heading(f, frame, band, demonstration, line_colour, band_colour)
% Above the panels: the title at the left, the legend at the right, and,
% for the bundled table's values, the demonstration mark under the title;
% drawn in an axes over the whole figure, in its normalized units.
  over = axes('Parent', f, 'Units', 'normalized', 'Position', [0, 0, 1, 1], 'Visible', 'off', ...
              'XLim', [0, 1], 'YLim', [0, 1], 'Tag', 'kostrel_heading', 'HitTest', 'off');
  em_x = frame.font / frame.width;
  em_y = frame.font / frame.height;
  top = 1 - 1.2 * em_y;
  if band
    heading = 'KOSTREL.J-41 Gauss coefficients and their 95% bands';
  else
    heading = 'KOSTREL.J-41 Gauss coefficients and their 95% error bars';
  end
  text(over, 1.2 * em_x, top, heading, 'FontSize', frame.font + 1, 'FontWeight', 'bold', ...
       'VerticalAlignment', 'middle', 'Interpreter', 'none', 'Tag', 'kostrel_title');
  if demonstration
    text(over, 1.2 * em_x, top - 1.6 * em_y, ...
         'demonstration table SCH_coeff_J-41.inp: made-up numbers, not the model', ...
         'FontSize', frame.font, 'Color', [0.7, 0.1, 0.1], 'VerticalAlignment', 'middle', ...
         'Interpreter', 'none', 'Tag', 'kostrel_demonstration');
  end
  % The legend, ending at the right margin: a line and a box for a band, a
  % marker with its bar for bars.
  right = 1 - 1.2 * em_x;
  key = 2.4 * em_x;
  gap = 0.5 * em_x;
  text_width = @(t) numel(t) * frame.char_width / frame.width;
  if band
    x = right - (key + gap + text_width('value') + 2 * gap + key + gap + text_width('95% band'));
    line(over, [x, x + key], [top, top], 'Color', line_colour, 'LineWidth', 1, 'Tag', 'kostrel_legend');
    text(over, x + key + gap, top, 'value', 'FontSize', frame.font, 'VerticalAlignment', 'middle', ...
         'Tag', 'kostrel_legend');
    bx = x + key + gap + text_width('value') + 2 * gap;
    patch(over, [bx, bx + key, bx + key, bx], top + 0.45 * em_y * [-1, -1, 1, 1], band_colour, ...
          'EdgeColor', 'none', 'Tag', 'kostrel_legend');
    text(over, bx + key + gap, top, '95% band', 'FontSize', frame.font, 'VerticalAlignment', 'middle', ...
         'Tag', 'kostrel_legend');
  else
    label = 'value, 95% error bar';
    x = right - (key + gap + text_width(label));
    mx = x + key / 2;
    line(over, [mx, mx], top + 0.7 * em_y * [-1, 1], 'Color', line_colour, 'Tag', 'kostrel_legend');
    line(over, mx, top, 'Marker', 'o', 'LineStyle', 'none', 'Color', line_colour, 'Tag', 'kostrel_legend');
    text(over, x + key + gap, top, label, 'FontSize', frame.font, 'VerticalAlignment', 'middle', ...
         'Tag', 'kostrel_legend');
  end
end

function yes = bundled_values(epochs, values, errors)
% Whether the values and errors are, bit for bit, those of the bundled
% table at the epochs.
  yes = false;
  try
    [v, e] = kostrel_evaluate(epochs);
  catch
    return;
  end
  bits = @(a) typecast(double(a(:)), 'uint64');
  yes = isequal(bits(v), bits(values)) && isequal(bits(e), bits(errors));
end

function ticks = nice_ticks(lo, hi, most)
% The most ticks between lo and hi, at most `most`, at a round step (1, 2,
% 2.5 or 5 times a power of ten); at least two where a finer step gives
% two and `most` allows them.
  if ~(hi > lo)
    ticks = lo;
    return;
  end
  most = max(most, 2);
  power = 10 ^ floor(log10((hi - lo) / most));
  ticks = [];
  for m = [1, 2, 2.5, 5, 10, 20, 25, 50]
    step = m * power;
    candidate = ceil(lo / step) * step:step:hi;
    candidate(abs(candidate) < 1e-9 * step) = 0;
    if numel(candidate) <= most
      if numel(candidate) >= 2 || isempty(ticks)
        ticks = candidate;
      end
      break;
    end
    ticks = candidate;
  end
end

function axis_range(ax, x, v, e, band, frame)
% The epochs' range (padded for markers) and the values' range with their
% errors, padded; as many ticks on each as their labels have room for in
% the panel's size: x labels apart by their width and two characters, y
% labels by 1.6 times their height.
  finite = isfinite(x) & isfinite(v) & isfinite(e);
  x = x(finite);
  if isempty(x)
    return;
  end
  lo = min(x);
  hi = max(x);
  if ~band
    pad = max(0.08 * (hi - lo), 10);
    lo = lo - pad;
    hi = hi + pad;
  end
  if hi > lo
    xlim(ax, [lo, hi]);
    widest = max(numel(sprintf('%g', lo)), numel(sprintf('%g', hi)));
    most = floor(frame.panel_width / ((widest + 2) * frame.char_width)) + 1;
    ticks = nice_ticks(lo, hi, most);
    set(ax, 'XTick', ticks, 'XTickLabel', arrayfun(@(t) sprintf('%g', t), ticks, 'UniformOutput', false));
  end
  low = min(v(finite) - e(finite));
  high = max(v(finite) + e(finite));
  pad = max(0.05 * (high - low), 1);
  ylim(ax, [low - pad, high + pad]);
  most = floor(frame.panel_height / (1.6 * frame.line_height)) + 1;
  ticks = nice_ticks(low - pad, high + pad, most);
  set(ax, 'YTick', ticks, 'YTickLabel', arrayfun(@(t) sprintf('%g', t), ticks, 'UniformOutput', false));
end

function yes = is_series(x)
% At least two epochs, increasing in equal steps (to a millionth of a step).
  yes = false;
  if numel(x) < 2 || any(~isfinite(x))
    return;
  end
  d = diff(x);
  if any(d <= 0)
    return;
  end
  step = (x(end) - x(1)) / (numel(x) - 1);
  yes = all(abs(d - step) <= 1e-6 * step);
end

%!demo
%! % A series: each coefficient with its 95% band.
%! [values, errors] = kostrel_evaluate(0:5:1900);
%! kostrel_plot(0:5:1900, values, errors);

%!demo
%! % Samples: each epoch a marker with its 95% error bar.
%! samples = [300; 1210; 1502.5];
%! [values, errors] = kostrel_evaluate(samples);
%! kostrel_plot(samples, values, errors);

%!function check_layout(fig)
%!  % The nine panels in the figure, laid out for its paper size: the x tick
%!  % labels apart (their centres at least their width and a character
%!  % apart, a character taken as 0.6 of the font size), two lines for a
%!  % title and one for tick labels between a panel and the one above.
%!  units = get(fig, 'PaperUnits');
%!  set(fig, 'PaperUnits', 'points');
%!  paper = get(fig, 'PaperPosition');
%!  set(fig, 'PaperUnits', units);
%!  panels = findobj(fig, 'type', 'axes', 'visible', 'on');
%!  assert(numel(panels), 9);
%!  places = cell2mat(get(panels, 'Position'));
%!  assert(all(places(:, 1) > 0 & places(:, 2) > 0 & sum(places(:, [1, 3]), 2) < 1 & sum(places(:, [2, 4]), 2) < 1));
%!  for k = 1:9
%!    ax = panels(k);
%!    font = get(ax, 'FontSize');
%!    ticks = get(ax, 'XTick');
%!    labels = get(ax, 'XTickLabel');
%!    limits = get(ax, 'XLim');
%!    assert(numel(ticks) >= 2);
%!    width = places(k, 3) * paper(3);
%!    spacing = min(diff(ticks)) / diff(limits) * width;
%!    widest = max(cellfun(@numel, cellstr(labels)));
%!    assert(spacing >= (widest + 1) * 0.6 * font, sprintf('x ticks %g pt apart for labels of %d characters', spacing, widest));
%!    above = places(:, 2) > places(k, 2) + places(k, 4) & abs(places(:, 1) - places(k, 1)) < 1e-9;
%!    if any(above)
%!      gap = (min(places(above, 2)) - places(k, 2) - places(k, 4)) * paper(4);
%!      assert(gap >= 3 * 1.2 * font, sprintf('%g pt between panels for a title and tick labels', gap));
%!    end
%!  end
%!endfunction

%!test
%! % Laid out for the size it prints at, with its title, a legend, and the
%! % bundled table's values marked as the demonstration table's.
%! fig = figure('visible', 'off');
%! unwind_protect
%!   epochs = 0:5:1900;
%!   [values, errors] = kostrel_evaluate(epochs);
%!   kostrel_plot(epochs, values, errors);
%!   check_layout(fig);
%!   legend_texts = get(findobj(fig, 'type', 'text', 'Tag', 'kostrel_legend'), 'String');
%!   assert(sort(legend_texts), {'95% band'; 'value'});
%!   assert(numel(findobj(fig, 'type', 'patch', 'Tag', 'kostrel_legend')), 1);
%!   assert(get(findobj(fig, 'Tag', 'kostrel_title'), 'String'), 'KOSTREL.J-41 Gauss coefficients and their 95% bands');
%!   assert(get(findobj(fig, 'Tag', 'kostrel_demonstration'), 'String'), 'demonstration table SCH_coeff_J-41.inp: made-up numbers, not the model');
%!   % Other numbers are not marked; samples get the marker's legend.
%!   t = kostrel_table();
%!   t.rows = 1.5 * t.rows;
%!   samples = [300; 1210; 1502.5];
%!   [values, errors] = kostrel_evaluate(samples, t);
%!   kostrel_plot(samples, values, errors);
%!   check_layout(fig);
%!   assert(isempty(findobj(fig, 'Tag', 'kostrel_demonstration')));
%!   assert(get(findobj(fig, 'type', 'text', 'Tag', 'kostrel_legend'), 'String'), 'value, 95% error bar');
%!   assert(get(findobj(fig, 'Tag', 'kostrel_title'), 'String'), 'KOSTREL.J-41 Gauss coefficients and their 95% error bars');
%!   % A paper size of its own: the layout follows it.
%!   set(fig, 'PaperUnits', 'inches', 'PaperPosition', [0, 0, 4, 3]);
%!   [values, errors] = kostrel_evaluate(epochs);
%!   kostrel_plot(epochs, values, errors);
%!   check_layout(fig);
%! unwind_protect_cleanup
%!   close(fig);
%! end_unwind_protect
