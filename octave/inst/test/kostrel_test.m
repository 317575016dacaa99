% The kostrel package's full tests, in Octave's test blocks, beside those of
% each function: `pkg test kostrel` runs them all. The tests against the
% C++ library's own numbers and the kostrel program run where these are in
% the environment (CTest sets them: tests/octave.cmake), and are skipped
% elsewhere:
%   KOSTREL_REFERENCE  tests/octave/octave_reference.cc, built: the C++
%                      library's numbers as 16 hex digits, as num2hex
%   KOSTREL_MIXED      the same made-up numbers in the number forms of other
%                      fitting codes (tools/gen_mixed_table.py)
%   KOSTREL_PROGRAM    the kostrel program, whose report file kostrel_report
%                      gives
%   KOSTREL_SCRATCH    a folder for the tests' files (else a new temporary
%                      folder, removed by the last test)
% Values are compared as the bits of each double (num2hex, typecast), never
% as decimal text.

%!function lines = reference(table, epochs)
%!  % The library's 18 numbers of each epoch, one line each, or its error.
%!  scratch = getenv('KOSTREL_SCRATCH');
%!  file = fullfile(scratch, 'epochs.txt');
%!  fid = fopen(file, 'w');
%!  fprintf(fid, '%s\n', cellstr(num2hex(epochs(:)')){:});
%!  fclose(fid);
%!  [status, out] = system(sprintf('"%s" evaluate "%s" < "%s"', getenv('KOSTREL_REFERENCE'), table, file));
%!  assert(status, 0);
%!  lines = strsplit(out(1:end - 1), "\n")';
%!endfunction

%!function lines = as_lines(values, errors)
%!  % Each row of values and errors as the reference prints it.
%!  n = rows(values);
%!  words = [num2hex(reshape([values, errors]', [], 1)), repmat(' ', 18 * n, 1)];
%!  lines = cellstr(reshape(words', 18 * 17, n)');  % cellstr drops the last blank
%!endfunction

%!function same_bits(a, b)
%!  % The same size and the same bits in every element; a difference is
%!  % told by its count and its first element, at once for any size.
%!  assert(size(a), size(b));
%!  bits_a = typecast(double(a(:)), 'uint64');
%!  bits_b = typecast(double(b(:)), 'uint64');
%!  differ = find(bits_a != bits_b);
%!  if ~isempty(differ)
%!    k = differ(1);
%!    error('%d of %d elements differ, the first at %d: %s, not %s', numel(differ), numel(bits_a), k, num2hex(double(a(k))), num2hex(double(b(k))));
%!  end
%!endfunction

%!function [id, message] = error_of(f, varargin)
%!  id = '';
%!  message = '';
%!  try
%!    f(varargin{:});
%!  catch err
%!    id = err.identifier;
%!    message = err.message;
%!  end
%!endfunction

%!function write_text(file, text)
%!  fid = fopen(file, 'w');
%!  fputs(fid, text);
%!  fclose(fid);
%!endfunction

%!function text = table_text(row_number, row)
%!  % 381 rows of made-up numbers, row `row_number` replaced by `row`.
%!  plain = '30000.0 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 100.0 0.01 0.01 0.01 0.01 0.01 0.01 0.01 0.01 0.01';
%!  lines = repmat({plain}, 381, 1);
%!  words = strsplit(plain, ' ');
%!  given = strsplit(row, ' ');
%!  words(1:numel(given)) = given;
%!  lines{row_number} = strjoin(words, ' ');
%!  text = [strjoin(lines', "\n"), "\n"];
%!endfunction

%!function delete_if(file)
%!  if exist(file, 'file')
%!    delete(file);
%!  end
%!endfunction

%!function yes = fifo_open(pid, fifo)
%!  % Whether process `pid` has `fifo` open.
%!  [status, out] = system(sprintf('ls -l /proc/%s/fd 2> /dev/null', pid));
%!  yes = ~isempty(strfind(out, fifo));
%!endfunction

%!shared bundled, mixed, scratch, edges
%! bundled = fullfile(fileparts(which('kostrel_evaluate')), 'SCH_coeff_J-41.inp');
%! mixed = getenv('KOSTREL_MIXED');
%! scratch = getenv('KOSTREL_SCRATCH');
%! if isempty(scratch)
%!   scratch = tempname();
%!   assert(mkdir(scratch));
%! end
%! % The ends, a node, between nodes, the smallest positive double, the
%! % double below 1900, -0, and every node.
%! edges = [0; 1900; 5; 1500; 2.5; 1502.5; 7.3; 0.1; 5e-324; 1900 - 2^-42; -0; 1899.9999; (0:5:1900)'];

% The values are the library's, bit for bit: the bundled table by default
% and by name, the mixed-form table, edge epochs and a spread of 20000.
%!testif ; ! isempty (getenv ("KOSTREL_REFERENCE"))
%! rng(41, 'twister');
%! epochs = [edges; rand(20000, 1) * 1900; (0:1900)'];
%! for t = {bundled, mixed}
%!   expected = reference(t{1}, epochs);
%!   [values, errors] = kostrel_evaluate(epochs, t{1});
%!   assert(size(values), [numel(epochs), 9]);
%!   assert(size(errors), [numel(epochs), 9]);
%!   assert(as_lines(values, errors), expected);
%! end
%! [values, errors] = kostrel_evaluate(edges);
%! assert(as_lines(values, errors), reference(bundled, edges));

% Many epochs (past the blocks and threads of one call) give the bits of
% the same epochs evaluated a few at a time.
%!test
%! rng(7, 'twister');
%! epochs = rand(300001, 1) * 1900;
%! [values, errors] = kostrel_evaluate(epochs);
%! for first = 1:30000:numel(epochs)
%!   k = first:min(first + 29999, numel(epochs));
%!   [v, e] = kostrel_evaluate(epochs(k));
%!   same_bits(values(k, :), v);
%!   same_bits(errors(k, :), e);
%! end

% An overflow among many epochs names the first epoch that overflows,
% whichever thread meets it first.
%!test
%! square = fullfile(scratch, 'square_many.inp');
%! write_text(square, table_text(301, '1e200 0.5'));
%! for pair = {[1500, 1502.5], [1502.5, 1500]}
%!   epochs = zeros(100000, 1);
%!   epochs([70000, 90000]) = pair{1};
%!   [id, message] = error_of(@kostrel_evaluate, epochs, square);
%!   assert(id, 'kostrel:M6203');
%!   assert(message, sprintf('%s: at epoch %g at index 70000 a square in the error formula exceeds the largest double (M6203)', square, pair{1}(1)));
%! end

% An epoch outside the model is refused before any is computed, though an
% earlier epoch would overflow: all epochs are checked first.
%!test
%! square = fullfile(scratch, 'square_first.inp');
%! write_text(square, table_text(301, '1e200 0.5'));
%! epochs = zeros(300000, 1);
%! epochs(10) = 1500;
%! epochs(250000) = 2000;
%! [id, message] = error_of(@kostrel_evaluate, epochs, square);
%! assert({id, message}, {'kostrel:E0001', 'epoch 2000 at index 250000 is outside 0..1900 AD'});
%! epochs(250000) = 0;
%! [id, message] = error_of(@kostrel_evaluate, epochs, square);
%! assert({id, message}, {'kostrel:M6203', [square, ': at epoch 1500 at index 10 a square in the error formula exceeds the largest double (M6203)']});

% Shapes: a row per element of epochs(:); an empty array gives 0-by-9.
%!test
%! grid = [0, 500, 1000; 1502.5, 1900, 2.5];
%! [values, errors] = kostrel_evaluate(grid);
%! [v, e] = kostrel_evaluate(grid(:));
%! same_bits(values, v);
%! same_bits(errors, e);
%! [values, errors] = kostrel_evaluate(zeros(0, 3));
%! assert(size(values), [0, 9]);
%! assert(size(errors), [0, 9]);
%! assert(class(values), 'double');
%! assert(size(kostrel_evaluate([])), [0, 9]);

% Single and integer arrays are converted to double, exactly: each class
% as itself (int8 as signed: int8(-1) is outside the model, not 255 AD).
%!test
%! [values, errors] = kostrel_evaluate([0; 100; 127]);
%! for c = {'single', 'int8', 'uint8', 'int16', 'uint16', 'int32', 'uint32', 'int64', 'uint64'}
%!   [v, e] = kostrel_evaluate(cast([0; 100; 127], c{1}));
%!   same_bits(v, values);
%!   same_bits(e, errors);
%! end
%! [values, errors] = kostrel_evaluate([0; 1502; 1900]);
%! [v, e] = kostrel_evaluate(int16([0; 1502; 1900]));
%! same_bits(v, values);
%! same_bits(e, errors);
%! [v, e] = kostrel_evaluate(single(1502.5));
%! [values, errors] = kostrel_evaluate(1502.5);
%! same_bits(v, values);

% Ranges of epochs from the library, as the series tool writes them.
%!testif ; ! isempty (getenv ("KOSTREL_REFERENCE"))
%! for range = {0:5:1900, 1000:0.25:1010, linspace(0, 1900, 7)}
%!   epochs = range{1}';
%!   [values, errors] = kostrel_evaluate(range{1});
%!   assert(as_lines(values, errors), reference(bundled, epochs));
%!   [values, errors] = kostrel_evaluate(range{1}, mixed);
%!   assert(as_lines(values, errors), reference(mixed, epochs));
%! end

% The table as the library reads it: its numbers bit for bit, its file name
% and its mark.
%!testif ; ! isempty (getenv ("KOSTREL_REFERENCE"))
%! info = kostrel_table();
%! assert(fieldnames(info), {'file'; 'rows'; 'demonstration'});
%! assert(info.demonstration, true);
%! assert(class(info.demonstration), 'logical');
%! assert(size(info.rows), [381, 20]);
%! assert(info.file(end - 17:end), 'SCH_coeff_J-41.inp');
%! for t = {bundled, mixed}
%!   info = kostrel_table(t{1});
%!   assert(info.file, t{1});
%!   [status, out] = system(sprintf('"%s" rows "%s"', getenv('KOSTREL_REFERENCE'), t{1}));
%!   assert(status, 0);
%!   assert(cellstr(num2hex(reshape(info.rows', [], 1))), strsplit(out(1:end - 1), "\n")');
%! end
%! assert(kostrel_table(mixed).demonstration, false);
%! assert(info.rows(1, 1:3), [40127, 1, -0.48971]);

%!test
%! assert(kostrel_names(), {'g00', 'g10', 'g11', 'h11', 'g20', 'g21', 'h21', 'g22', 'h22'});
%! assert(kostrel_version(), '1.0.0');

% Every identifier and message: a call, its identifier, its message. The
% session goes on after each.
%!test
%! missing = fullfile(scratch, 'missing.inp');
%! bad = fullfile(scratch, 'bad.inp');
%! write_text(bad, "40127 1 -0.4897\n1 2 abc\n");
%! short = fullfile(scratch, 'short.inp');
%! write_text(short, "1 2 3\n");
%! square = fullfile(scratch, 'square.inp');
%! write_text(square, table_text(301, '1e200 0.5'));
%! big = fullfile(scratch, 'big.inp');
%! write_text(big, table_text(301, '1e300 1e300 1e300'));
%! s = struct('a', 1);
%! cases = {
%!   {@kostrel_evaluate, [0, 1, 2000]}, 'kostrel:E0001', 'epoch 2000 at index 3 is outside 0..1900 AD'
%!   {@kostrel_evaluate, 2000}, 'kostrel:E0001', 'epoch 2000 is outside 0..1900 AD'
%!   {@kostrel_evaluate, -0.5}, 'kostrel:E0001', 'epoch -0.5 is outside 0..1900 AD'
%!   {@kostrel_evaluate, 1900 + 2^-41}, 'kostrel:E0001', 'epoch 1900.0000000000005 is outside 0..1900 AD'
%!   {@kostrel_evaluate, [1; NaN; 3000]}, 'kostrel:E0001', 'epoch NaN at index 2 is not a number'
%!   {@kostrel_evaluate, [1, -Inf]}, 'kostrel:E0001', 'epoch -Inf at index 2 is outside 0..1900 AD'
%!   {@kostrel_evaluate, Inf}, 'kostrel:E0001', 'epoch Inf is outside 0..1900 AD'
%!   {@kostrel_evaluate, int16([5, -1])}, 'kostrel:E0001', 'epoch -1 at index 2 is outside 0..1900 AD'
%!   {@kostrel_evaluate, int8(-1)}, 'kostrel:E0001', 'epoch -1 is outside 0..1900 AD'
%!   {@kostrel_evaluate, int8([5, -128])}, 'kostrel:E0001', 'epoch -128 at index 2 is outside 0..1900 AD'
%!   {@kostrel_report, int8(-1)}, 'kostrel:E0001', 'epoch -1 is outside 0..1900 AD'
%!   {@kostrel_evaluate, [1, 1500], square}, 'kostrel:M6203', [square, ': at epoch 1500 at index 2 a square in the error formula exceeds the largest double (M6203)']
%!   {@kostrel_evaluate, 1500, square}, 'kostrel:M6203', [square, ': at epoch 1500 a square in the error formula exceeds the largest double (M6203)']
%!   {@kostrel_evaluate, 1502.5, big}, 'kostrel:M6104', [big, ': at epoch 1502.5 a result exceeds the largest double (M6104)']
%!   {@kostrel_evaluate, int64([1, 2000])}, 'kostrel:E0001', 'epoch 2000 at index 2 is outside 0..1900 AD'
%!   {@kostrel_evaluate, intmax('int64')}, 'kostrel:E0001', 'epoch 9223372036854775807 is outside 0..1900 AD'
%!   {@kostrel_evaluate, int64(9007199254740993)}, 'kostrel:E0001', 'epoch 9007199254740993 is outside 0..1900 AD'
%!   {@kostrel_evaluate, [int64(5); intmin('int64')]}, 'kostrel:E0001', 'epoch -9223372036854775808 at index 2 is outside 0..1900 AD'
%!   {@kostrel_evaluate, intmax('uint64')}, 'kostrel:E0001', 'epoch 18446744073709551615 is outside 0..1900 AD'
%!   {@kostrel_evaluate, [uint64(1), uint64(9007199254740993)]}, 'kostrel:E0001', 'epoch 9007199254740993 at index 2 is outside 0..1900 AD'
%!   {@kostrel_evaluate, single([1, 2000.1])}, 'kostrel:E0001', 'epoch 2000.1 at index 2 is outside 0..1900 AD'
%!   {@kostrel_evaluate, single(NaN)}, 'kostrel:E0001', 'epoch NaN is not a number'
%!   {@kostrel_report, int64(5000)}, 'kostrel:E0001', 'epoch 5000 is outside 0..1900 AD'
%!   {@kostrel_report, intmax('uint64')}, 'kostrel:E0001', 'epoch 18446744073709551615 is outside 0..1900 AD'
%!   {@kostrel_report, -Inf}, 'kostrel:E0001', 'epoch -Inf is outside 0..1900 AD'
%!   {@kostrel_evaluate, 1, missing}, 'kostrel:F6416', [missing, ': file not found']
%!   {@kostrel_table, missing}, 'kostrel:F6416', [missing, ': file not found']
%!   {@kostrel_evaluate, 1, bad}, 'kostrel:F6103', [bad, ':2:5: invalid number ''abc''']
%!   {@kostrel_table, short}, 'kostrel:F6501', [short, ': the table ended after 3 of 7620 numbers']
%!   {@kostrel_table, scratch}, 'kostrel:F6414', [scratch, ': access to the file refused: it is a directory']
%!   {@kostrel_evaluate, 1 + 2i}, 'kostrel:input', 'epochs must be real, not complex'
%!   {@kostrel_evaluate, complex(1, 0)}, 'kostrel:input', 'epochs must be real, not complex'
%!   {@kostrel_evaluate, sparse([1, 0, 2])}, 'kostrel:input', 'epochs must be a full array, not sparse (full(epochs) makes one)'
%!   {@kostrel_evaluate, true}, 'kostrel:input', 'epochs must be a real numeric array, not logical'
%!   {@kostrel_evaluate, '1500'}, 'kostrel:input', 'epochs must be a real numeric array, not char'
%!   {@kostrel_evaluate, {1500}}, 'kostrel:input', 'epochs must be a real numeric array, not cell'
%!   {@kostrel_evaluate, s}, 'kostrel:input', 'epochs must be a real numeric array, not struct'
%!   {@kostrel_evaluate, @sin}, 'kostrel:input', 'epochs must be a real numeric array, not function_handle'
%!   {@kostrel_evaluate, 1, 5}, 'kostrel:input', 'table_file must be a text (a char row vector), not double'
%!   {@kostrel_evaluate, 1, ['ab'; 'cd']}, 'kostrel:input', 'table_file must be a text (a char row vector), not a char matrix'
%!   {@kostrel_evaluate, 1, ['a', char(0), 'b']}, 'kostrel:input', 'table_file holds a NUL character'
%!   {@kostrel_table, {bundled}}, 'kostrel:input', 'table_file must be a text (a char row vector), not cell'
%!   {@kostrel_report, 2000}, 'kostrel:E0001', 'epoch 2000 is outside 0..1900 AD'
%!   {@kostrel_report, NaN, bundled}, 'kostrel:E0001', 'epoch NaN is not a number'
%!   {@kostrel_report, 1, missing}, 'kostrel:F6416', [missing, ': file not found']
%!   {@kostrel_report, [1, 2]}, 'kostrel:input', 'epoch must be one number, not 2'
%!   {@kostrel_report, []}, 'kostrel:input', 'epoch must be one number, not 0'
%!   {@kostrel_report, 1i}, 'kostrel:input', 'epoch must be real, not complex'
%!   {@kostrel_report, '1500'}, 'kostrel:input', 'epoch must be a real numeric array, not char'
%!   {@kostrel_report}, 'kostrel:input', 'usage: text = kostrel_report(epoch, table)'
%!   {@kostrel_evaluate}, 'kostrel:input', 'usage: [values, errors] = kostrel_evaluate(epochs, table)'
%!   {@kostrel_evaluate, 1, struct('file', 'x')}, 'kostrel:input', 'table must be a struct as kostrel_table gives it: one struct whose field rows is a real 381-by-20 double matrix and whose field file is a text'
%!   {@kostrel_evaluate, 1, struct('file', 'x', 'rows', zeros(380, 20))}, 'kostrel:input', 'table must be a struct as kostrel_table gives it: one struct whose field rows is a real 381-by-20 double matrix and whose field file is a text'
%!   {@kostrel_report, 1, struct('file', {'x', 'y'}, 'rows', zeros(381, 20))}, 'kostrel:input', 'table must be a struct as kostrel_table gives it: one struct whose field rows is a real 381-by-20 double matrix and whose field file is a text'
%!   {@kostrel_evaluate, 1, struct('file', 5, 'rows', zeros(381, 20))}, 'kostrel:input', 'table.file must be a text (a char row vector), not double'
%!   {@kostrel_evaluate, 1, struct('file', 'made.inp', 'rows', [NaN(1, 20); zeros(380, 20)])}, 'kostrel:E0004', 'made.inp: row 1, column 1 is not finite (nan)'
%!   {@kostrel_plot, 1, 2}, 'kostrel:input', 'usage: kostrel_plot(epochs, values, errors, style)'
%!   {@kostrel_plot, [1; 2], zeros(2, 9), zeros(3, 9)}, 'kostrel:input', 'errors must be a real numel(epochs)-by-9 matrix, as kostrel_evaluate gives it'
%!   {@kostrel_plot, [1; 2], zeros(2, 8), zeros(2, 9)}, 'kostrel:input', 'values must be a real numel(epochs)-by-9 matrix, as kostrel_evaluate gives it'
%!   {@kostrel_plot, 1, zeros(1, 9), zeros(1, 9), 'line'}, 'kostrel:input', 'style must be ''auto'', ''band'' or ''bars'''
%! };
%! for k = 1:rows(cases)
%!   [id, message] = error_of(cases{k, 1}{:});
%!   assert({id, message}, cases(k, 2:3));
%! end

% The report is the program's file, byte for byte: the program run in a
% folder with the table, the epoch typed at its prompt.
%!testif ; ! isempty (getenv ("KOSTREL_PROGRAM"))
%! folder = fullfile(scratch, 'report');
%! assert(mkdir(folder));
%! for t = {bundled, mixed}
%!   copyfile(t{1}, fullfile(folder, 'SCH_coeff_J-41.inp'));
%!   for epoch = [0, 1500, 1502.5, 1900, 733.25, 2.5]
%!     status = system(sprintf('cd "%s" && echo %.17g | "%s" > /dev/null', folder, epoch, getenv('KOSTREL_PROGRAM')));
%!     assert(status, 0);
%!     fid = fopen(fullfile(folder, 'coeff_kostrel.j-41.dat'), 'r');
%!     bytes = fread(fid, Inf, 'uint8=>char')';
%!     fclose(fid);
%!     text = kostrel_report(epoch, t{1});
%!     assert(class(text), 'char');
%!     assert(text, bytes);
%!     assert(numel(strfind(text, "\r\n")), 22);
%!   end
%! end
%! assert(kostrel_report(int16(1500)), kostrel_report(1500));
%! lines = strsplit(kostrel_report(1502.5), "\r\n");
%! assert(numel(lines), 23);
%! assert(lines([11, 18, 23]), {'Time:  1502.5AD', '   1.   0.  15823.9634                798.2125', ''});

% A difference between two large arrays is told at once, by its count and
% its first element (-0 and 0 differ in their bits).
%!test
%! a = zeros(300001, 9);
%! b = a;
%! b(5, 2) = 1;
%! b(7, 3) = -0;
%! [id, message] = error_of(@same_bits, a, b);
%! assert(message, '2 of 2700009 elements differ, the first at 300006: 0000000000000000, not 3ff0000000000000');
%! same_bits(a, a);

% Errors come from the function called, not from a helper of the package:
% the first frame of the error's stack, and what Octave prints of an
% uncaught one.
%!test
%! missing = fullfile(scratch, 'missing.inp');
%! cases = {
%!   'kostrel_evaluate', {2000}
%!   'kostrel_evaluate', {1, missing}
%!   'kostrel_evaluate', {1i}
%!   'kostrel_table', {missing}
%!   'kostrel_report', {2000}
%!   'kostrel_report', {[1, 2]}
%! };
%! for k = 1:rows(cases)
%!   try
%!     feval(cases{k, 1}, cases{k, 2}{:});
%!     error('no error');
%!   catch err
%!     assert(err.stack(1).name, cases{k, 1});
%!   end
%! end
%! [status, out] = system(sprintf('"%s" --no-history --no-init-file --no-window-system --eval "addpath(''%s''); addpath(''%s''); kostrel_evaluate(2000)" 2>&1', fullfile(OCTAVE_HOME(), 'bin', 'octave-cli'), fileparts(which('kostrel_evaluate')), fileparts(which('__kostrel_mex__'))));
%! assert(status, 1);
%! lines = strsplit(out, "\n");
%! assert(lines(1:2), {'error: epoch 2000 is outside 0..1900 AD', 'error: called from'});
%! assert(regexp(lines{3}, '^    kostrel_evaluate at line [0-9]+ column [0-9]+$', 'once'), 1);
%! assert(isempty(strfind(out, 'kostrel_mex')) && isempty(strfind(out, 'gateway_error')));

% A table read once: kostrel_table's struct gives the same values and
% report as the file it was read from, without reading the file again (it
% may be gone), and its name stands in messages.
%!test
%! file = fullfile(scratch, 'once.inp');
%! copyfile(bundled, file);
%! t = kostrel_table(file);
%! epochs = [0; 2.5; 733.25; 1502.5; 1900];
%! [values, errors] = kostrel_evaluate(epochs, file);
%! delete(file);
%! [v, e] = kostrel_evaluate(epochs, t);
%! same_bits(v, values);
%! same_bits(e, errors);
%! assert(kostrel_report(1502.5, t), kostrel_report(1502.5));
%! assert(kostrel_table(bundled).demonstration, true);
%! square = fullfile(scratch, 'square_once.inp');
%! write_text(square, table_text(301, '1e200 0.5'));
%! t = kostrel_table(square);
%! delete(square);
%! [id, message] = error_of(@kostrel_evaluate, [1, 1500], t);
%! assert({id, message}, {'kostrel:M6203', [square, ': at epoch 1500 at index 2 a square in the error formula exceeds the largest double (M6203)']});
%! t.file = 'renamed.inp';
%! [id, message] = error_of(@kostrel_evaluate, [1, 1500], t);
%! assert({id, message}, {'kostrel:M6203', 'renamed.inp: at epoch 1500 at index 2 a square in the error formula exceeds the largest double (M6203)'});
%! info = kostrel_table(bundled);
%! info.rows(1, :) = 2 * info.rows(1, :);
%! changed = fullfile(scratch, 'changed.inp');
%! write_text(changed, sprintf([repmat('%.17g ', 1, 20), '\n'], info.rows'));
%! [v, e] = kostrel_evaluate([0; 2.5], info);
%! [values, errors] = kostrel_evaluate([0; 2.5], changed);
%! same_bits(v, values);
%! same_bits(e, errors);
%! assert(any(v(1, :) != kostrel_evaluate(0)));
%! [id, message] = error_of(@kostrel_evaluate, 2000, info);
%! assert({id, message}, {'kostrel:E0001', 'epoch 2000 is outside 0..1900 AD'});

% A table's name with ~ is the home folder's, as fopen takes it.
%!test
%! home = getenv('HOME');
%! unwind_protect
%!   setenv('HOME', scratch);
%!   copyfile(bundled, fullfile(scratch, 'home.inp'));
%!   info = kostrel_table('~/home.inp');
%!   assert(info.file, fullfile(scratch, 'home.inp'));
%!   assert(info.demonstration, true);
%!   [values, errors] = kostrel_evaluate([0; 1502.5], '~/home.inp');
%!   [v, e] = kostrel_evaluate([0; 1502.5]);
%!   same_bits(values, v);
%!   same_bits(errors, e);
%!   assert(kostrel_report(1502.5, '~/home.inp'), kostrel_report(1502.5));
%!   [id, message] = error_of(@kostrel_table, '~/none.inp');
%!   assert({id, message}, {'kostrel:F6416', [fullfile(scratch, 'none.inp'), ': file not found']});
%! unwind_protect_cleanup
%!   setenv('HOME', home);
%! end_unwind_protect

% A FIFO's table waits for its writer, and Ctrl+C (SIGINT) stops the wait:
% kostrel_table in another octave-cli, first with a writer that comes,
% then interrupted once its read has opened the FIFO.
%!testif ; isunix ()
%! octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
%! paths = sprintf('addpath(''%s''); addpath(''%s'');', fileparts(which('kostrel_evaluate')), fileparts(which('__kostrel_mex__')));
%! fifo = fullfile(scratch, 'table.fifo');
%! for interrupted = [false, true]
%!   out = fullfile(scratch, sprintf('fifo_%d.txt', interrupted));
%!   delete_if(fifo);
%!   delete_if(out);
%!   assert(mkfifo(fifo, 600), 0);
%!   code = sprintf('%s try, t = kostrel_table(''%s''); disp(t.demonstration), catch e, disp(e.identifier), disp(e.message), end, disp(''after'')', paths, fifo);
%!   [status, pid] = system(sprintf('"%s" --no-history --no-init-file --no-window-system --eval "%s" > "%s" 2>&1 & echo $!', octave, code, out));
%!   assert(status, 0);
%!   pid = strtrim(pid);
%!   ended = false;
%!   unwind_protect
%!     % The child has the FIFO open: its read waits.
%!     waited = 0;
%!     while ~fifo_open(pid, fifo)
%!       assert(waited < 600, 'the child never opened the FIFO');
%!       pause(0.1);
%!       waited += 1;
%!     end
%!     if interrupted
%!       assert(system(['kill -INT ', pid]), 0);
%!       expected = sprintf('kostrel:E0006\n%s: the read was stopped\nafter\n', fifo);
%!     else
%!       assert(system(sprintf('cat "%s" > "%s"', bundled, fifo)), 0);
%!       expected = sprintf('1\nafter\n');
%!     end
%!     waited = 0;
%!     while system(['kill -0 ', pid, ' 2> /dev/null']) == 0
%!       assert(waited < 600, 'the child did not end');
%!       pause(0.1);
%!       waited += 1;
%!     end
%!     ended = true;
%!   unwind_protect_cleanup
%!     % A child that a failed check left waiting goes.
%!     if ~ended
%!       system(['kill -KILL ', pid, ' 2> /dev/null']);
%!     end
%!   end_unwind_protect
%!   assert(fileread(out), expected);
%! end
%! delete_if(fifo);

% The plot's demos draw their figures (demo kostrel_plot).
%!test
%! visible = get(0, 'DefaultFigureVisible');
%! unwind_protect
%!   set(0, 'DefaultFigureVisible', 'off');
%!   before = findobj(0, 'type', 'figure');
%!   for k = 1:2
%!     shown = evalc(sprintf('demo(''kostrel_plot'', %d)', k));
%!     assert(~isempty(strfind(shown, sprintf('kostrel_plot example %d:', k))));
%!     fig = gcf();
%!     assert(numel(findobj(fig, 'type', 'axes', 'visible', 'on')), 9);
%!   end
%! unwind_protect_cleanup
%!   close(setdiff(findobj(0, 'type', 'figure'), before));
%!   set(0, 'DefaultFigureVisible', visible);
%! end_unwind_protect

% Nothing is printed: not by a call, not by a failure.
%!test
%! assert(evalc('[v, e] = kostrel_evaluate(0:5:1900); i = kostrel_table(); n = kostrel_names(); r = kostrel_report(1);'), '');
%! assert(evalc('try, kostrel_evaluate(2000); catch, end'), '');
%! assert(evalc('try, kostrel_table(''/no/such/table.inp''); catch, end'), '');

% Each function has its help text.
%!test
%! for name = {'kostrel_evaluate', 'kostrel_table', 'kostrel_names', 'kostrel_version', 'kostrel_plot', 'kostrel_report'}
%!   text = evalc(['help ', name{1}]);
%!   assert(numel(strfind(text, ["\n ", upper(name{1}), '  '])), 1);
%!   assert(numel(strfind(text, 'See also')), 1);
%! end

% The plot: a series with its bands and samples with error bars, drawn to
% PNG files without a display.
%!test
%! fig = figure('visible', 'off');
%! unwind_protect
%!   epochs = 0:5:1900;
%!   [values, errors] = kostrel_evaluate(epochs);
%!   h = kostrel_plot(epochs, values, errors);
%!   assert(h, fig);
%!   % Nine panels and the heading's axes; nine bands and the legend's box.
%!   assert(numel(findobj(fig, 'type', 'axes')), 10);
%!   assert(numel(findobj(fig, 'type', 'patch')), 10);
%!   titles = get(cell2mat(get(findobj(fig, 'type', 'axes', 'visible', 'on'), 'title')), 'string');
%!   assert(sort(titles), sort({'g_0^0 (nT)'; 'g_1^0 (nT)'; 'g_1^1 (nT)'; 'h_1^1 (nT)'; 'g_2^0 (nT)'; 'g_2^1 (nT)'; 'h_2^1 (nT)'; 'g_2^2 (nT)'; 'h_2^2 (nT)'}));
%!   series = fullfile(scratch, 'series.png');
%!   print(fig, '-dpng', series);
%!   samples = [1502.5; 300; 1210];
%!   [values, errors] = kostrel_evaluate(samples);
%!   kostrel_plot(samples, values, errors);
%!   assert(numel(findobj(fig, 'type', 'patch')), 0);
%!   assert(numel(findobj(fig, 'type', 'axes', 'visible', 'on')), 9);
%!   bars = fullfile(scratch, 'samples.png');
%!   print(fig, '-dpng', bars);
%!   for file = {series, bars}
%!     fid = fopen(file{1}, 'r');
%!     head = fread(fid, 8, 'uint8=>uint8')';
%!     fclose(fid);
%!     assert(head, uint8([137, 80, 78, 71, 13, 10, 26, 10]));
%!     d = dir(file{1});
%!     assert(d.bytes > 10000);
%!   end
%! unwind_protect_cleanup
%!   close(fig);
%! end_unwind_protect

% The package as Octave finds it: `help kostrel` lists the functions,
% lookfor finds each by what it is about, `news kostrel` and `citation
% kostrel` print the package's NEWS and CITATION, its description names its
% address and the compiler it needs.
%!test
%! names = {'kostrel_evaluate', 'kostrel_names', 'kostrel_plot', 'kostrel_report', 'kostrel_table', 'kostrel_version'};
%! text = evalc('help kostrel');
%! assert(~isempty(strfind(text, '% kostrel: the regional archaeomagnetic field model KOSTREL.J-41 for Europe')) || ~isempty(strfind(text, 'kostrel: the regional archaeomagnetic field model KOSTREL.J-41 for Europe')));
%! for name = names
%!   assert(~isempty(regexp(text, ['\n   ', name{1}, ' +- '], 'once')), name{1});
%! end
%! for word = {'magnetic', 'archaeomagnetic', 'KOSTREL.J-41'}
%!   found = lookfor(word{1});
%!   assert(all(ismember(names, found)), word{1});
%! end
%! news = evalc('news kostrel');
%! assert(strncmp(news, 'Summary of important user-visible changes for kostrel 1.0.0:', 60));
%! citation_text = evalc('citation kostrel');
%! assert(~isempty(strfind(citation_text, '  The kostrel developers (2026). kostrel: an exact implementation of the regional archaeomagnetic field model KOSTREL.J-41. Version 1.0.0, 2026-12-18.')));
%! assert(~isempty(strfind(citation_text, '    title   = {kostrel: an exact implementation of the regional archaeomagnetic field model KOSTREL.J-41},')));
%! description = pkg('describe', '-verbose', 'kostrel');
%! installed = pkg('list', 'kostrel');
%! assert(installed{1}.url, 'https://example.org/kostrel');
%! assert(installed{1}.systemrequirements, 'a C++20 compiler whose standard library has std::to_chars of a double (GCC 11 or later: libstdc++ with GLIBCXX_3.4.29), for the MEX gateway');

% The gateway is where Octave keeps a package's compiled code: in the
% package's architecture folder, not among its m-files; it is built with
% Octave's own flags for compiled code (-g: debugging sections;
% -fstack-protector-strong: the stack check) and the package's.
%!test
%! installed = pkg('list', 'kostrel');
%! arch = [__octave_config_info__('canonical_host_type'), '-', __octave_config_info__('api_version')];
%! gateway = fullfile(installed{1}.archprefix, arch, '__kostrel_mex__.mex');
%! assert(exist(gateway, 'file'), 3);
%! assert(which('__kostrel_mex__'), gateway);
%! assert(isempty(dir(fullfile(installed{1}.dir, '*.mex'))));
%! assert(isempty(dir(fullfile(installed{1}.dir, 'private', '*.mex'))));
%!testif ; ! system ("command -v readelf > /dev/null")
%! installed = pkg('list', 'kostrel');
%! gateway = which('__kostrel_mex__');
%! flags = strsplit(strtrim(mkoctfile('-p', 'CXXFLAGS')));
%! [status, sections] = system(sprintf('readelf -S -W "%s"', gateway));
%! assert(status, 0);
%! [status, symbols] = system(sprintf('readelf --dyn-syms -W "%s"', gateway));
%! assert(status, 0);
%! assert(any(strcmp(flags, '-g')) || any(strcmp(flags, '-fstack-protector-strong')), 'Octave''s CXXFLAGS have neither -g nor -fstack-protector-strong to look for');
%! if any(strcmp(flags, '-g'))
%!   assert(~isempty(strfind(sections, '.debug_info')));
%! end
%! if any(strcmp(flags, '-fstack-protector-strong'))
%!   assert(~isempty(strfind(symbols, '__stack_chk_fail')));
%! end

% The scratch folder these tests made for themselves goes.
%!test
%! if isempty(getenv('KOSTREL_SCRATCH'))
%!   confirm_recursive_rmdir(false, 'local');
%!   assert(rmdir(scratch, 's'));
%! end
