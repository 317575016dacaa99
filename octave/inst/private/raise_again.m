function raise_again(err)
% Raises the gateway's error again from the caller, with its identifier
% and the library's message only: Octave puts 'kostrel_mex: ' before every
% message of a MEX file, MATLAB does not. Errors that are not kostrel's
% (Octave's own, an interrupt) go on unchanged.
  if strncmp(err.identifier, 'kostrel:', 8)
    message = err.message;
    head = 'kostrel_mex: ';
    if strncmp(message, head, numel(head))
      message = message(numel(head) + 1:end);
    end
    error(err.identifier, '%s', message);
  end
  rethrow(err);
end
