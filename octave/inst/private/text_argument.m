function text = text_argument(text)
% A text argument as the MEX gateway takes it: a MATLAB string scalar
% becomes a char row vector; anything else is passed on as it is (the
% gateway refuses what is not text).
  if isa(text, 'string') && isscalar(text)
    text = char(text);
  end
end
