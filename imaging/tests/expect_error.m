% expect_error(id, text, f [, nout]): f() called with nout outputs (default
% none) must raise exactly this identifier and message (no "NAME: " put in
% front).
function expect_error(id, text, f, nout)
  if nargin < 4
    nout = 0;
  end
  try
    if nout == 0
      f();
    else
      out = cell(1, nout);
      [out{:}] = f();
    end
  catch err
    assert(strcmp(err.identifier, id), sprintf('identifier "%s", expected "%s"', err.identifier, id));
    assert(strcmp(err.message, text), sprintf('message "%s", expected "%s"', err.message, text));
    return;
  end
  error('no error raised, expected %s', text);
end
