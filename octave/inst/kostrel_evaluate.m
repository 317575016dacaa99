function [values, errors] = kostrel_evaluate(epochs, table)
% KOSTREL_EVALUATE  Archaeomagnetic field model KOSTREL.J-41: coefficients, errors.
%   [VALUES, ERRORS] = KOSTREL_EVALUATE(EPOCHS) evaluates the regional
%   archaeomagnetic field model KOSTREL.J-41 at each of EPOCHS (years AD,
%   0 to 1900, both ends included), from the table bundled with the package.
%   VALUES and ERRORS are NUMEL(EPOCHS)-by-9 double matrices (nT), one row
%   for each epoch in the order of EPOCHS(:), one column for each
%   coefficient in the order g00 g10 g11 h11 g20 g21 h21 g22 h22
%   (KOSTREL_NAMES). ERRORS are the 95% errors, never negative. The values
%   are the doubles of the C++ library and of the kostrel program, bit for
%   bit.
%
%   [VALUES, ERRORS] = KOSTREL_EVALUATE(EPOCHS, TABLE_FILE) reads the table
%   from the file TABLE_FILE instead (a char row vector; in MATLAB also a
%   string scalar; in Octave a leading ~ is the home folder, as for fopen).
%
%   [VALUES, ERRORS] = KOSTREL_EVALUATE(EPOCHS, T), with T = KOSTREL_TABLE(...),
%   evaluates the table T holds without reading a file (the same values,
%   bit for bit): read a table once, then evaluate it in a loop, in
%   arrayfun or in integral:
%     t = kostrel_table();
%     g10 = @(epoch) kostrel_evaluate(epoch, t) * [0; 1; 0; 0; 0; 0; 0; 0; 0];
%     mean_g10 = integral(@(x) reshape(g10(x), size(x)), 1000, 1100) / 100;
%
%   EPOCHS may be any real numeric array: double as it is; single and the
%   integer types converted to double (exactly, for every epoch of the
%   model). Complex, sparse, logical, char, cell and struct arrays are
%   refused with the identifier kostrel:input. An empty EPOCHS gives 0-by-9
%   matrices.
%
%   Failures raise an error whose identifier is kostrel: and the library's
%   code, and whose message is the library's:
%     kostrel:E0001  an epoch outside 0..1900 AD, NaN or infinite; the first
%                    such epoch and its index in EPOCHS (from 1) are named:
%                    'epoch 2000 at index 3 is outside 0..1900 AD'
%     kostrel:F6416  the table file is missing; F6103, F6501, ... a table
%                    that cannot be read, named by file, line and column
%     kostrel:E0004  a number of T that is not finite
%     kostrel:M6203, kostrel:M6104  an overflow in the computation
%   All epochs are checked before any is evaluated. Many epochs are
%   evaluated on one thread per processor; the values are the same bits for
%   any number of threads.
%
%   Example:
%     [values, errors] = kostrel_evaluate([1000; 1502.5]);
%     values(:, 2)   % g10 at both epochs
%
%   See also KOSTREL_NAMES, KOSTREL_TABLE, KOSTREL_PLOT, KOSTREL_REPORT.
  if nargin < 1
    error('kostrel:input', 'usage: [values, errors] = kostrel_evaluate(epochs, table)');
  end
  if nargin < 2
    table = bundled_table();
  end
  try
    [values, errors] = kostrel_mex('evaluate', epochs, text_argument(table));
  catch err
    error(gateway_error(err));
  end
end

%!test
%! [values, errors] = kostrel_evaluate([0; 1502.5; 1900]);
%! assert(size(values), [3, 9]);
%! assert(size(errors), [3, 9]);
%! assert(all(errors(:) >= 0));
%! assert(num2hex(values(2, 2)), '40cee7fb4f22e862');
%!assert(size(kostrel_evaluate(zeros(0, 1))), [0, 9])
%!error <epoch 2000 at index 2 is outside 0..1900 AD> kostrel_evaluate([0, 2000])
%!error <epoch 9223372036854775807 is outside 0..1900 AD> kostrel_evaluate(intmax('int64'))
%!error <epoch NaN at index 2 is not a number> kostrel_evaluate([1, NaN])
%!error <epochs must be real, not complex> kostrel_evaluate(1i)
