% expect_seabat_error(id, f): f() must raise a MATLAB error with identifier
% id and a text without the "NAME: " prefix; Octave must stay alive.
function expect_seabat_error(id, f)
  try
    f();
  catch err
    assert(strcmp(err.identifier, id), sprintf('identifier %s, expected %s', err.identifier, id));
    assert(isempty(regexp(err.message, '^seabat_\w+: ', 'once')), 'no name prefix');
    return;
  end
  error('no error raised, expected %s', id);
end
