% Each MATLAB function keeps its own detection records: scalar fields persist
% between calls of one function and are never seen by another one.
addpath(getenv('SONAR_TEST_MEX_DIR'));
a1 = seabat_state_probe_a();
a2 = seabat_state_probe_a();
b1 = seabat_state_probe_b();
assert(isequal(a1, [0 1]), 'first call of a');
assert(isequal(a2, [1 1]), 'second call of a keeps its scalar, not its buffers');
% What b sees after a ran must be what b sees in a fresh process.
cmd = sprintf('octave-cli --norc --no-history --quiet --eval "addpath(''%s''); disp(mat2str(seabat_state_probe_b()))"', ...
              getenv('SONAR_TEST_MEX_DIR'));
[status, out] = system(cmd);
assert(status == 0, 'fresh process failed');
m = regexp(out, '\[[^\]]*\]', 'match');
fresh = eval(m{end});
assert(isequal(b1, fresh), 'b must see the same state as in a fresh process');
assert(isequal(b1, [0 1]));
