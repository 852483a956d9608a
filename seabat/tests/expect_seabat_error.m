% expect_seabat_error(id, f[, text]): f() must raise a MATLAB error with
% identifier id and a text without the "NAME: " prefix (exactly `text` when
% given); Octave must stay alive.
function expect_seabat_error(id, f, text)
  try
    f();
  catch err
    assert(strcmp(err.identifier, id), sprintf('identifier %s, expected %s', err.identifier, id));
    assert(isempty(regexp(err.message, '^seabat_\w+: ', 'once')), 'no name prefix');
    if nargin > 2
      assert(strcmp(err.message, text), sprintf('text "%s", expected "%s"', err.message, text));
    end
    return;
  end
  error('no error raised, expected %s', id);
end
