% The shared cases (tests/conformance/cases.tsv) that the package has a call
% for: the bulk evaluate over epochs and coefficient tables, run by CTest
% (tests/octave.cmake) in octave-cli with the package installed, with
%   KOSTREL_CONFORMANCE  the folder tests/conformance
%   KOSTREL_TABLE        the bundled table SCH_coeff_J-41.inp
% in the environment. The outcome is the table's; the words of a fault are
% the package's own (an index counted from 1, named where there are several
% epochs). Values are compared as the
% bits of each double (num2hex).

%!function cases = conformance_cases(kinds)
%!  % The cases of these kinds: line, kind, text, table, outcome (words).
%!  text = fileread(fullfile(getenv('KOSTREL_CONFORMANCE'), 'cases.tsv'));
%!  lines = strsplit(text, "\n");
%!  cases = {};
%!  header = true;
%!  for k = 1:numel(lines)
%!    line = lines{k};
%!    if isempty(line) || line(1) == '#'
%!      continue;
%!    end
%!    if header
%!      header = false;
%!      continue;
%!    end
%!    f = strsplit(line, "\t");
%!    if any(strcmp(f{1}, kinds))
%!      cases{end + 1} = struct('line', k, 'kind', f{1}, 'text', f{4}, 'table', f{5}, ...
%!                              'outcome', {strsplit(f{6}, ' ')});
%!    end
%!  end
%!endfunction

%!function path = conformance_table(name)
%!  if strcmp(name, 'bundled')
%!    path = getenv('KOSTREL_TABLE');
%!  else
%!    path = fullfile(getenv('KOSTREL_CONFORMANCE'), 'files', name);
%!  end
%!endfunction

%!test
%! words = struct('invalid_number', 'invalid number', 'number_overflow', 'number overflow', ...
%!                'table_ended', 'the table ended after', 'outside_model', 'is outside 0..1900 AD', ...
%!                'not_a_number', 'is not a number', ...
%!                'square_overflow', 'a square in the error formula exceeds the largest double', ...
%!                'result_overflow', 'a result exceeds the largest double');
%! cases = conformance_cases({'epochs', 'table_file'});
%! assert(numel(cases) > 10);
%! for k = 1:numel(cases)
%!   c = cases{k};
%!   label = sprintf('cases.tsv:%d %s ''%s''', c.line, c.kind, c.text);
%!   if strcmp(c.kind, 'epochs')
%!     epochs = hex2num(strsplit(c.text, ' ')');
%!     table = conformance_table(c.table);
%!   else
%!     epochs = 1502.5;
%!     table = conformance_table(c.text);
%!   end
%!   o = c.outcome;
%!   if strcmp(o{1}, '=')
%!     [values, errors] = kostrel_evaluate(epochs, table);
%!     got = cellstr(num2hex(reshape([values, errors]', [], 1)))';
%!     assert(got, o(2:end), label);
%!   else
%!     failed = false;
%!     try
%!       kostrel_evaluate(epochs, table);
%!     catch e
%!       failed = true;
%!       assert(e.identifier, ['kostrel:' o{3}], label);
%!       assert(! isempty(strfind(e.message, words.(o{2}))), [label ': ' e.message]);
%!       if any(strcmp(o{2}, {'outside_model', 'not_a_number'})) && numel(epochs) > 1  % one epoch: no index
%!         assert(! isempty(strfind(e.message, sprintf(' at index %d ', str2double(o{4}) + 1))), [label ': ' e.message]);
%!       elseif strcmp(c.kind, 'table_file') && ! strcmp(o{4}, '-')
%!         assert(! isempty(strfind(e.message, [':' o{4} ':'])), [label ': ' e.message]);
%!       end
%!     end
%!     assert(failed, label);
%!   end
%! end
