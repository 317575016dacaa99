function varargout = kostrel_mex(varargin)
% The MEX gateway (kostrel_mex.cc) as the package's m-files call it.
% Octave's `pkg install` builds it as __kostrel_mex__ into the package's
% architecture folder, where Octave keeps compiled code (the underscores
% mark an internal function, which Octave's help and lookfor pass over);
% this forwards the call. MATLAB's mex command builds kostrel_mex beside
% this file instead, which MATLAB and Octave then call in its place.
  [varargout{1:max(nargout, 1)}] = __kostrel_mex__(varargin{:});
end
