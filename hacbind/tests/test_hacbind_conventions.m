% Wrong calls of the bindings end with the fixed texts, Octave stays alive,
% and the two bindings without kernel behave as documented.

% pvScreenSize takes anything and returns nothing.
pvScreenSize();
pvScreenSize(1, 'a', struct());
threw = false;
try
  x = pvScreenSize(2);
catch
  threw = true;
end
assert(threw, 'pvScreenSize gives no output');

% pvStructSave refuses every call.
expect_hac_error('Deprecated use pvReaderSettingsSave instead', @() pvStructSave());
expect_hac_error('Deprecated use pvReaderSettingsSave instead', @() pvStructSave(struct('a', 1), 2));

% Input counts and classes of the kernel bindings, checked before any kernel call.
expect_hac_error('No Input argument needed ', @() pvPingFanCount(1));
expect_hac_error('No Input argument needed ', @() pvPingFanCount('a', 'b'));
expect_hac_error('One Input argument needed : file Name', @() pvHacOpen());
expect_hac_error('One Input argument needed : file Name', @() pvHacOpen('a.hac', 'b.hac'));
expect_hac_error('Input must be a string.', @() pvHacOpen(5));
expect_hac_error('Input must be a string.', @() pvHacOpen({'a.hac'}));
expect_hac_error('Input 1 must be a row vector.', @() pvHacOpen(['a.hac'; 'b.hac']));
expect_hac_error('Input 1 must be a row vector.', @() pvHacOpen(''));

% Functions whose inputs are ignored accept any.
pvPingsClear(1, 'x');
assert(pvPingFanCount() == 0);
% (no stream is open: the kernel's error ends the routed call)
expect_hac_error('No HAC stream open', @() pvChunkRead(struct('a', 1)));
pvEchoIntegrationOff([1 2 3]);
assert(pvEchoIntegrationState('ignored') == 0);
s = pvFileState(42);
assert(isstruct(s));

% Still alive and answering after the refusals.
assert(pvPingFanCount() == 0);
