function names = kostrel_names()
% KOSTREL_NAMES  Archaeomagnetic field model KOSTREL.J-41: the coefficients' names.
%   NAMES = KOSTREL_NAMES() is the 1-by-9 cell array of char
%   {'g00', 'g10', 'g11', 'h11', 'g20', 'g21', 'h21', 'g22', 'h22'}: the
%   columns of KOSTREL_EVALUATE's matrices, as kostrel-series names them in
%   its CSV header (gNM and hNM: degree N, order M).
%
%   See also KOSTREL_EVALUATE.
  names = kostrel_mex('names');
end

%!assert(kostrel_names(), {'g00', 'g10', 'g11', 'h11', 'g20', 'g21', 'h21', 'g22', 'h22'})
