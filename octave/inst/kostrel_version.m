function text = kostrel_version()
% KOSTREL_VERSION  The version of kostrel, as a char row vector ('1.0.0').
%
%   See also KOSTREL_EVALUATE.
  text = kostrel_mex('version');
end

%!assert(ischar(kostrel_version()) && ~isempty(regexp(kostrel_version(), '^\d+\.\d+\.\d+$', 'once')))
