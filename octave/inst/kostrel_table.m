function info = kostrel_table(table_file)
% KOSTREL_TABLE  Archaeomagnetic field model KOSTREL.J-41: its table, read once.
%   INFO = KOSTREL_TABLE() reads the table bundled with the package;
%   INFO = KOSTREL_TABLE(TABLE_FILE) reads the file TABLE_FILE (in Octave a
%   leading ~ is the home folder, as for fopen). INFO is a struct with the
%   fields
%     file           the table's file name, as given (with ~ expanded)
%     rows           its 381 rows of 20 numbers, a 381-by-20 double matrix:
%                    row i holds the epoch 5*(i-1) AD
%     demonstration  true when the numbers are, bit for bit, those of the
%                    bundled table: made-up numbers for trying the software,
%                    not the model
%   KOSTREL_EVALUATE(EPOCHS, INFO) and KOSTREL_REPORT(EPOCH, INFO) take the
%   struct in place of the file's name and evaluate its numbers without
%   reading the file again (the same values, bit for bit):
%     t = kostrel_table();
%     for epoch = 1000:1100, v = kostrel_evaluate(epoch, t); end
%
%   A table that cannot be read raises the library's error (kostrel:F6416
%   for a missing file, kostrel:F6103 for an invalid number, ...), its
%   message naming the file, line and column.
%
%   See also KOSTREL_EVALUATE.
  if nargin < 1
    table_file = bundled_table();
  end
  try
    info = kostrel_mex('table', text_argument(table_file));
  catch err
    error(gateway_error(err));
  end
end

%!test
%! info = kostrel_table();
%! assert(size(info.rows), [381, 20]);
%! assert(info.demonstration, true);
%!error <file not found> kostrel_table('no such table.inp')
