% kostrel_evaluate over 10^6 epochs beside Octave's own interp1 of the same
% table's 18 columns (the nine normalised coefficients and their errors,
% columns 2..10 and 12..20), linear between the five-year rows: the lookup
% and interpolation alone, without the model's scaling and error formula,
% which kostrel_evaluate does besides (its values and errors, bit for bit
% the library's, on one thread per processor). Both in one process, on the
% same epochs, in interleaved rounds; the median of each is printed. Not a
% test: a figure to read.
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
rand('twister', 41);
epochs = rand(n, 1) * 1900;
info = kostrel_table();
grid = (0:5:1900)';
columns = info.rows(:, [2:10, 12:20]);

t_interp1 = zeros(rounds, 1);
t_kostrel = zeros(rounds, 1);
for r = 1:rounds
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
