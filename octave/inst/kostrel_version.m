function text = kostrel_version()
% KOSTREL_VERSION  Archaeomagnetic field model KOSTREL.J-41: the package's version.
%   TEXT = KOSTREL_VERSION() is the version as a char row vector ('1.0.0').
%
%   See also KOSTREL_EVALUATE.
  text = kostrel_mex('version');
end

%!assert(ischar(kostrel_version()) && ~isempty(regexp(kostrel_version(), '^\d+\.\d+\.\d+$', 'once')))
