% kostrel: the regional archaeomagnetic field model KOSTREL.J-41 for Europe
%
% The nine Gauss coefficients up to degree 2 of the geomagnetic field and
% their 95% errors at any epoch from 0 to 1900 AD, the same doubles, bit for
% bit, as the kostrel program's (the kostrel C++ library, built with the
% package). The bundled table holds made-up demonstration numbers, not the
% model: give the real table's file.
%
% Evaluation
%   kostrel_evaluate - Gauss coefficients and 95% errors at epochs AD
%   kostrel_table    - The coefficient table, read once (its numbers, source, mark)
%   kostrel_names    - The names of the nine coefficients (g00 ... h22)
%   kostrel_version  - The package's version
%
% Plotting
%   kostrel_plot     - The nine coefficients against the epoch, 95% bands or bars
%
% Report
%   kostrel_report   - The kostrel program's report file of one epoch
%
% Examples: demo kostrel_plot; news kostrel; citation kostrel; pkg test kostrel.
