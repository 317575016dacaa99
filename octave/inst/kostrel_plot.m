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
%   Only plain plotting calls are made (subplot, fill, plot, errorbar,
%   title, xlabel, ylabel), so that MATLAB and Octave draw the same; print
%   writes the figure to a file:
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
  f = gcf();
  clf(f);
  for j = 1:9
    subplot(3, 3, j);
    v = values(:, j);
    e = errors(:, j);
    if band
      fill([x; flipud(x)], [v - e; flipud(v + e)], [0.78, 0.85, 0.95], 'EdgeColor', 'none');
      hold on;
      plot(x, v, '-', 'Color', [0.0, 0.25, 0.6], 'LineWidth', 1);
      hold off;
    else
      errorbar(x, v, e, 'o');
    end
    axis_range(x, v, e, band);
    title([titles{j}, ' (nT)']);
    if j > 6
      xlabel('epoch (years AD)');
    end
  end
  if nargout > 0
    fig = f;
  end
end

function axis_range(x, v, e, band)
% The epochs' range (padded for markers), with at most five ticks at round
% steps (1, 2 or 5 times a power of ten); the values' range with their
% errors, padded.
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
    step = 10 ^ floor(log10((hi - lo) / 4));
    for m = [1, 2, 5, 10]
      if (hi - lo) / (m * step) <= 4
        break;
      end
    end
    step = m * step;
    xlim([lo, hi]);
    set(gca(), 'XTick', ceil(lo / step) * step:step:hi);
  end
  low = min(v(finite) - e(finite));
  high = max(v(finite) + e(finite));
  pad = max(0.05 * (high - low), 1);
  ylim([low - pad, high + pad]);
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
