% Bindings share one kernel: what one changes, the next one sees, also after
% the bindings are cleared from memory.

% No stream opened yet: the three fields exist and are empty.
s = pvFileState();
assert(isequal(fieldnames(s)', {'m_StreamClosed', 'm_StreamDescName', 'm_FileRun'}));
assert(isequal(size(s), [1 1]));
assert(isempty(s.m_StreamClosed) && isempty(s.m_StreamDescName) && isempty(s.m_FileRun));

% The echo-integration switch: off by default, switched by two bindings, read by a third.
assert(pvEchoIntegrationState() == 0);
pvEchoIntegrationOn();
v = pvEchoIntegrationState();
assert(isequal(v, 1) && isa(v, 'double') && isequal(size(v), [1 1]));
pvEchoIntegrationOff();
assert(pvEchoIntegrationState() == 0);

% The kernel outlives the bindings that used it.
pvEchoIntegrationOn();
clear all
assert(pvEchoIntegrationState() == 1, 'kernel state lost by clear all');
pvEchoIntegrationOff();
