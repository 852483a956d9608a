function expect_error_text(f, nout, text, id)
  % Calls f with nout outputs and checks that it raises an error with
  % exactly this message (and this identifier, when given).
  try
    out = cell(1, nout);
    [out{:}] = f();
  catch err
    assert(strcmp(err.message, text), sprintf('got "%s", expected "%s"', err.message, text));
    if nargin >= 4
      assert(strcmp(err.identifier, id), sprintf('got id "%s", expected "%s"', err.identifier, id));
    end
    return;
  end
  error('no error, expected "%s"', text);
end
