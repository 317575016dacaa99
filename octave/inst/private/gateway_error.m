function failure = gateway_error(err)
% The gateway's error as the calling function raises it, with error(): its
% identifier and the library's message only (Octave puts the MEX file's
% name, '__kostrel_mex__: ' or 'kostrel_mex: ', before every message of a
% MEX file, MATLAB does not), from the function the user called. Errors
% that are not kostrel's (Octave's own) keep their message and their stack.
  if strncmp(err.identifier, 'kostrel:', 8)
    message = err.message;
    for head = {'__kostrel_mex__: ', 'kostrel_mex: '}
      if strncmp(message, head{1}, numel(head{1}))
        message = message(numel(head{1}) + 1:end);
        break;
      end
    end
    failure = struct('message', message, 'identifier', err.identifier);
  else
    failure = struct('message', err.message, 'identifier', err.identifier, 'stack', err.stack);
  end
end
