function text = kostrel_report(epoch, table)
% KOSTREL_REPORT  Archaeomagnetic field model KOSTREL.J-41: the program's report.
%   TEXT = KOSTREL_REPORT(EPOCH) is the report file coeff_kostrel.j-41.dat
%   that the kostrel program writes for EPOCH (years AD, 0 to 1900) from the
%   table bundled with the package: its 22 lines, byte for byte, each ending
%   in CR LF, as a char row vector (title, citation, 'Time:  1502.5AD', the
%   nine coefficients and their errors with 4 decimals).
%   TEXT = KOSTREL_REPORT(EPOCH, TABLE_FILE) reads the table from TABLE_FILE;
%   TEXT = KOSTREL_REPORT(EPOCH, T), with T = KOSTREL_TABLE(...), reports
%   from the table T holds without reading a file.
%
%   EPOCH is one real number, of any numeric class (converted to double as
%   KOSTREL_EVALUATE converts epochs). An epoch outside 0..1900 AD raises
%   kostrel:E0001; a table that cannot be read raises the library's error,
%   as in KOSTREL_EVALUATE.
%
%   Example:
%     fid = fopen('coeff_kostrel.j-41.dat', 'w');
%     fwrite(fid, kostrel_report(1502.5));   % the program's file, byte for byte
%     fclose(fid);
%     lines = strsplit(kostrel_report(1502.5), sprintf('\r\n'));
%     lines(end) = [];   % the empty text after the last CR LF: 22 lines
%
%   See also KOSTREL_EVALUATE.
  if nargin < 1
    error('kostrel:input', 'usage: text = kostrel_report(epoch, table)');
  end
  if nargin < 2
    table = bundled_table();
  end
  try
    text = kostrel_mex('report', epoch, text_argument(table));
  catch err
    error(gateway_error(err));
  end
end

%!test
%! text = kostrel_report(1502.5);
%! assert(numel(strfind(text, sprintf('\r\n'))), 22);
%! assert(~isempty(strfind(text, 'Time:  1502.5AD')));
%!error <epoch must be one number, not 2> kostrel_report([1, 2])
