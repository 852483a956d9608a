% Routing of the kernel's log: the adapters of the binding that routed last
% receive every later kernel message, also during calls that do not route;
% kernel text is never a format; a cleared binding takes its adapters back.
addpath(getenv('HACBIND_TEST_MEX_DIR'));
probe = @hacbind_log_probe;
tricky = 'ping %s %d 100%% \n done';   % format characters must come out unchanged

% A kernel error during a routed call ends it with exactly the kernel's text.
expect_hac_error('No HAC stream open', @() pvChunkRead());
expect_hac_error(tricky, @() probe('route', 'error', tricky));
lastwarn('');
probe('route', 'warning', tricky);
assert(strcmp(lastwarn(), tricky), 'warning text unchanged');
out = evalc('probe(''route'', ''text'', tricky)');
assert(strcmp(out, [tricky "\n"]), sprintf('printed [%s]', out));

% A routed binding, then a call that does not route: its kernel messages go
% through the first binding's adapters.
clear hacbind_log_probe
pvPingFanCount();
out = evalc('probe(''text'', ''after pvPingFanCount'')');
assert(strcmp(out, "after pvPingFanCount\n"), sprintf('printed [%s]', out));
expect_hac_error('kernel failure', @() probe('error', 'kernel failure'));
lastwarn('');
probe('warning', 'kernel warning');
assert(strcmp(lastwarn(), 'kernel warning'));

% The last binding that routed holds the callbacks: clearing an earlier one
% leaves them in place, clearing the holder takes them back.
pvPingFanCount();
pvPingsClear();
clear pvPingFanCount
out = evalc('probe(''text'', ''held by pvPingsClear'')');
assert(strcmp(out, "held by pvPingsClear\n"), sprintf('printed [%s]', out));
clear pvPingsClear
out = evalc('probe(''text'', ''no adapter left'')');
assert(isempty(out), sprintf('printed [%s] through a cleared binding', out));
probe('warning', 'no adapter left');
probe('error', 'no adapter left');   % no error adapter: the call ends normally

% The same for the setter form (form B).
pvEchoIntegrationState();
out = evalc('probe(''text'', ''form B'')');
assert(strcmp(out, "form B\n"));
clear pvEchoIntegrationState
out = evalc('probe(''text'', ''form B cleared'')');
assert(isempty(out));
probe('error', 'form B cleared');

% Routing comes after the input checks: a refused call leaves the callbacks
% with the binding that routed before it.
pvPingsClear();
expect_hac_error('Input must be a string.', @() pvHacOpen(1));
clear pvHacOpen
out = evalc('probe(''text'', ''still pvPingsClear'')');
assert(strcmp(out, "still pvPingsClear\n"), sprintf('printed [%s]', out));

% After a kernel error the bindings keep working.
pvPingFanCount();
expect_hac_error('once more', @() probe('error', 'once more'));
assert(pvPingFanCount() >= 0);

% A C++ exception from a kernel call never leaves a binding: it ends the
% call as a MATLAB error with its own text ("Out of memory." for exhausted
% memory), and Octave lives on.
try
  probe('route', 'filesystem', 'listing refused');
  error('no error raised');
catch err
  assert(~isempty(strfind(err.message, 'listing refused')), err.message);
  assert(~isempty(strfind(err.message, 'Permission denied')), err.message);
end
expect_hac_error('Out of memory.', @() probe('route', 'alloc', 'x'));
try
  probe('alloc', 'x');
  error('no error raised');
catch err
  assert(strcmp(err.identifier, 'hacbind:probe:outOfMemory'), err.identifier);
end
expect_hac_error('Unexpected failure.', @() probe('foreign', 'x'));
assert(pvPingFanCount() >= 0);
