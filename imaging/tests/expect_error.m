% expect_error(id, text, f): f() must raise exactly this identifier and
% message (no "NAME: " put in front).
function expect_error(id, text, f)
  try
    f();
  catch err
    assert(strcmp(err.identifier, id), sprintf('identifier "%s", expected "%s"', err.identifier, id));
    assert(strcmp(err.message, text), sprintf('message "%s", expected "%s"', err.message, text));
    return;
  end
  error('no error raised, expected %s', text);
end
