% kostrel_evaluate over 10^6 epochs beside Octave's own interp1 of the same
% table's 18 columns (the nine normalised coefficients and their errors,
% columns 2..10 and 12..20), linear between the five-year rows: the lookup
% and interpolation alone, without the model's scaling and error formula,
% which kostrel_evaluate does besides (its values and errors, bit for bit
% the library's, on one thread per processor); and beside the floor of any
% function with its outputs, Octave making and filling two n-by-9 matrices.
% All in one process, on the same epochs, in interleaved rounds; the median
% of each is printed. Then the cost of one call of one epoch, with the
% table's file (read at each call) and with the table read once
% (t = kostrel_table(...)), as in a loop, arrayfun or integral. Not a test:
% figures to read.
%
%   bash tools/bench.sh octave   (the package installed into a prefix of the build first)
%
% (or, in MATLAB, with the package's inst/ folder on the path, run
% bench/octave_bench.m).
% KOSTREL_BENCH_EPOCHS, when set, gives another count (the documented
% commands' test runs a few).
n = 1e6;
if ~isempty(getenv('KOSTREL_BENCH_EPOCHS'))
  n = str2double(getenv('KOSTREL_BENCH_EPOCHS'));
end
rounds = 7;
rng(41, 'twister');
epochs = rand(n, 1) * 1900;
info = kostrel_table();
grid = (0:5:1900)';
columns = info.rows(:, [2:10, 12:20]);

t_interp1 = zeros(rounds, 1);
t_kostrel = zeros(rounds, 1);
t_floor = zeros(rounds, 1);
for r = 1:rounds
  tic;
  a = zeros(n, 9);
  b = zeros(n, 9);
  a(:) = 1;
  b(:) = 1;
  t_floor(r) = toc;
  clear a b;
  tic;
  c = interp1(grid, columns, epochs);
  t_interp1(r) = toc;
  clear c;
  tic;
  [values, errors] = kostrel_evaluate(epochs);
  t_kostrel(r) = toc;
  clear values errors;
end
fprintf('%d epochs, median of %d rounds\n', n, rounds);
fprintf('  interp1 of 18 columns:            %.3f s\n', median(t_interp1));
fprintf('  kostrel_evaluate, values+errors:  %.3f s (%.2f of interp1)\n', median(t_kostrel), ...
        median(t_kostrel) / median(t_interp1));
fprintf('  two n-by-9 matrices made, filled: %.3f s (kostrel_evaluate %.2f of it)\n', median(t_floor), ...
        median(t_kostrel) / median(t_floor));

% One epoch a call: the file read at each call, or the table read once.
calls = 2000;
file = fullfile(fileparts(which('kostrel_evaluate')), 'SCH_coeff_J-41.inp');
t = kostrel_table(file);
t_file = zeros(rounds, 1);
t_once = zeros(rounds, 1);
for r = 1:rounds
  tic;
  for k = 1:calls
    v = kostrel_evaluate(1502.5, file);
  end
  t_file(r) = toc / calls;
  tic;
  for k = 1:calls
    v = kostrel_evaluate(1502.5, t);
  end
  t_once(r) = toc / calls;
end
fprintf('one epoch a call, median of %d rounds of %d calls\n', rounds, calls);
fprintf('  kostrel_evaluate(epoch, file):     %.1f us\n', 1e6 * median(t_file));
fprintf('  kostrel_evaluate(epoch, t):        %.1f us (%.2f of the file''s)\n', 1e6 * median(t_once), ...
        median(t_once) / median(t_file));
