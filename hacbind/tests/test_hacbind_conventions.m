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
