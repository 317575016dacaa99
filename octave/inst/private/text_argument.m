function text = text_argument(text)
% A table argument as the MEX gateway takes it: a MATLAB string scalar
% becomes a char row vector, and in Octave a leading '~' of a file name is
% the home folder, as fopen takes it (tilde_expand); a table struct from
% kostrel_table and anything else are passed on as they are (the gateway
% refuses what is neither).
  if isstruct(text)
    return;
  end
  if isa(text, 'string') && isscalar(text)
    text = char(text);
  end
  if ischar(text) && size(text, 1) == 1 && exist('tilde_expand', 'builtin')
    text = tilde_expand(text);
  end
end
