function expect_hac_error(message, f)
  % Calls f, which must end with a MATLAB error whose message is exactly `message`.
  try
    f();
  catch err
    assert(strcmp(err.message, message), sprintf('message [%s], expected [%s]', err.message, message));
    return;
  end
  error('no error raised, expected [%s]', message);
end
