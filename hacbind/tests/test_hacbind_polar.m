% pvPolarMatrixRead, pvPolarMatrixWrite, pvScreenMatrixRead and the coordinate
% bindings over the fixture files.
fixtures = getenv('HACBIND_FIXTURE_DIR');
addpath(getenv('HACBIND_TEST_MEX_DIR'));
assert(exist(fullfile(fixtures, 'varying.hac'), 'file') == 2, ['fixtures missing in ' fixtures]);
toRad = @(h) h * 0.01 * 3.14159265359 / 180;

% Split beam: one beam of 10 samples with angles, 1 degree along and -2 athwart.
pvHacOpen(fullfile(fixtures, 'splitbeam.hac'));
read_to_end(100);
id = pvPingFanRead(0).m_pingId;
m = pvPolarMatrixRead(id, 0);
hac_fields_check(m, {'m_Amplitude', 'm_Overlap', 'm_AthwartAngle', 'm_AlongAngle'}, 'PolarMatrixStruct');
assert(isequal(m.m_Amplitude, (-7000 + 100 * (0:9) + 1)'));
assert(isempty(m.m_Overlap), 'no overlap grid');
assert(isequal(m.m_AthwartAngle, repmat(toRad(-200), 10, 1)));
assert(isequal(m.m_AlongAngle, repmat(toRad(100), 10, 1)));
% Read, write, read: the same matrix.
pvPolarMatrixWrite(id, 0, m);
assert(isequal(pvPolarMatrixRead(id, 0), m));
% Angle and amplitude edges: written, then read back as stored.
cases = [ ...  % written amplitude, stored; athwart and along hundredths of a degree
   40000.0, -25536,  9000, -4500;
      -3.7,     -3, -9000,  4500;
       3.7,      3,     0,     0;
   -32768, -32768,  32767, -32768;
    65536,      0,     1,    -1;
  32767.9,  32767,  18000, -18000;
     -0.9,      0,   100,   -100;
  -32769,   32767,   -200,   200;
        0,      0,  27000,  -27000;
      NaN,      0,   4500,   9000];
w = m;
w.m_Amplitude = cases(:, 1);
w.m_AthwartAngle = toRad(cases(:, 3));
w.m_AlongAngle = toRad(cases(:, 4));
pvPolarMatrixWrite(id, 0, w);
r = pvPolarMatrixRead(id, 0);
assert(isequal(r.m_Amplitude, cases(:, 2)));
assert(isequal(r.m_AthwartAngle, toRad(cases(:, 3))) && isequal(r.m_AlongAngle, toRad(cases(:, 4))));
assert(r.m_AthwartAngle(1) == 1.5707963267950003 && r.m_AlongAngle(1) == -0.7853981633975001);
% A filtered sample reads as -15000 whatever its amplitude.
hacbind_filter_probe(id, 0, 0, 2, 1);
r = pvPolarMatrixRead(id, 0);
assert(r.m_Amplitude(3) == -15000 && r.m_Amplitude(4) == cases(4, 2));
% Only one angle matrix: the angles are left as they are.
pvPolarMatrixWrite(id, 0, struct('m_Amplitude', m.m_Amplitude, 'm_AthwartAngle', zeros(10, 1)));
assert(isequal(pvPolarMatrixRead(id, 0).m_AthwartAngle, r.m_AthwartAngle));
% The id keeps its low 32 bits when written.
pvPolarMatrixWrite(2^32 + id, 0, m);
assert(isequal(pvPolarMatrixRead(id, 0).m_AlongAngle, m.m_AlongAngle));
% Matrices of another shape change nothing.
before = pvPolarMatrixRead(id, 0);
bad = {struct('m_Amplitude', m.m_Amplitude'), ...
       struct('m_Amplitude', m.m_Amplitude(1:9)), ...
       struct('m_Amplitude', m.m_Amplitude, 'm_AthwartAngle', m.m_AthwartAngle(1:9), 'm_AlongAngle', m.m_AlongAngle), ...
       struct('m_Amplitude', m.m_Amplitude, 'm_AthwartAngle', m.m_AthwartAngle, 'm_AlongAngle', zeros(10, 2))};
for k = 1:numel(bad)
  expect_hac_error('Matrix size is different from PolarMemorySize', @() pvPolarMatrixWrite(id, 0, bad{k}));
end
assert(isequal(pvPolarMatrixRead(id, 0), before));

% Multibeam: four beams of 8 samples, no angle grid.
pvHacOpen(fullfile(fixtures, 'multibeam.hac'));
read_to_end(100);
id = pvPingFanRead(0).m_pingId;
m = pvPolarMatrixRead(id, 0);
assert(isequal(size(m.m_Amplitude), [8 4]));
assert(isequal(m.m_Amplitude(1, :), -3000 - 100 * (0:3)) && isequal(m.m_Amplitude(2:6, :), -32768 * ones(5, 4)));
assert(isempty(m.m_AthwartAngle) && isempty(m.m_AlongAngle) && isempty(m.m_Overlap));
w = m;
w.m_Amplitude(8, 4) = 7;
w.m_AthwartAngle = ones(8, 4);
w.m_AlongAngle = ones(3, 3);  % ignored without an angle grid, whatever its size
pvPolarMatrixWrite(id, 0, w);
r = pvPolarMatrixRead(id, 0);
assert(isequal(r.m_Amplitude, w.m_Amplitude) && isempty(r.m_AthwartAngle));
expect_hac_error('Matrix size is different from PolarMemorySize', @() pvPolarMatrixWrite(id, 0, struct('m_Amplitude', m.m_Amplitude')));

% Pings of 10, 20 then 5 samples on two beams steered -15 and 15 degrees,
% 0.25 m apart; transducer at 2 m, heave 0.5 m. Every amplitude is
% 1000 * (beam + 1) + sample + 1.
pvHacOpen(fullfile(fixtures, 'varying.hac'));
read_to_end(100);
assert(pvPingFanCount() == 3);
ids = arrayfun(@(k) pvPingFanRead(k).m_pingId, 0:2);
screens = arrayfun(@(i) pvScreenMatrixRead(i, 0), ids, 'UniformOutput', false);
longest = screens{2};
[H, W] = size(longest);
assert(all(cellfun(@(s) isequal(size(s), [H W]), screens)));
rowOffset = fix((2.0 + 0.5) / 0.25);
assert(all(all(longest(1:rowOffset + 1, :) == 0)), 'rows down to the transducer and heave are empty');
assert(any(longest(rowOffset + 2, :) ~= 0), 'the next row shows samples');
% Each cell shows the beam on its side and the sample at its range.
[c, r] = meshgrid(0:W - 1, 0:H - 1);
dx = c - floor(W / 2);
d = r - rowOffset;
shown = longest ~= 0;
beam = floor(longest / 1000) - 1;
sample = mod(longest, 1000) - 1;
assert(isequal(sample(shown), floor(sqrt(dx(shown) .^ 2 + d(shown) .^ 2))));
assert(all(beam(shown & dx < 0) == 0) && all(beam(shown & dx > 0) == 1));
inside = d > 0 & abs(atan2(dx, d)) < 29.9 * pi / 180 & sqrt(dx .^ 2 + d .^ 2) < 19.9 & dx ~= 0;
assert(all(shown(inside)), 'every cell inside both beams and the range shows a sample');
% The shorter fans show the same beam and sample in every cell, down to their last sample.
for k = [1 3]
  samples = [10 20 5](k);
  expected = longest;
  expected(shown & sample >= samples) = 0;
  assert(isequal(screens{k}, expected), sprintf('fan %d', k));
  assert(any(any(shown & sample >= samples)));
end
% The screen is tall enough for the longest ping below the transducer and the
% heave: the deepest sample of every fan shows, on both beams.
assert(H == 20 + rowOffset);
for k = 1:3
  samples = [10 20 5](k);
  assert(all(ismember(1000 * (1:2) + samples, screens{k})), sprintf('fan %d: deepest sample missing', k));
end
% A filtered sample is -15000 on the screen.
hacbind_filter_probe(ids(2), 0, 1, 3, 1);
s = pvScreenMatrixRead(ids(2), 0);
assert(isequal(s == -15000, longest == 2004) && any(s(:) == -15000));

% Coordinates with zero pitch and roll: beam 1 steered 15 degrees, sample 8 at 2 m.
a = 15 * pi / 180;
world = pvPolarToWorld(ids(2), 0, 1, 8);
assert(isequal(size(world), [3 1]));
assert(max(abs(world - [0; 2 * sin(a); 2 * cos(a) + 2.0 + 0.5])) < 1e-12);
geo = pvPolarToGeo(ids(2), 0, 1, 8);
deg = 180 / pi;
expectedGeo = [47.5; -3.25 + world(2) / (6378137 * cos(47.5 / deg)) * deg; world(3)];
assert(max(abs(geo - expectedGeo)) < 1e-12);
p = pvChannelToWorld(ids(2), 0, 1, [1; 2; 3]);
assert(max(abs(p - [1; 2 * cos(a) + 3 * sin(a); -2 * sin(a) + 3 * cos(a) + 2.5])) < 1e-12);
assert(max(abs(pvChannelToWorld(ids(2), 0, 1, [0; 0; 2]) - world)) < 1e-12);

% A larger heave written into a fan grows the screen: its deepest samples
% still show, one row further down per 0.25 m.
before = pvScreenMatrixRead(ids(2), 0);
g = pvPingFanRead(1);
g.navigationAttitude.sensorHeaveMeter = 1.5;
pvPingFanWrite(ids(2), g);
s = pvScreenMatrixRead(ids(2), 0);
assert(fix((2.0 + 1.5) / 0.25) == rowOffset + 4 && isequal(s, [zeros(4, W); before]));
assert(all(ismember([1020 2020], s)) && isequal(size(pvScreenMatrixRead(ids(1), 0)), size(s)));

% Wrong calls and their texts.
pvPolarMatrixWrite(ids(1), 0, pvPolarMatrixRead(ids(1), 0));
v = [1; 2; 3];
calls = {
  'Two Input argument needed : the pingFan id, the Transducer Index', @() pvPolarMatrixRead(ids(1));
  'Input 1 must be a number (double in fact).', @() pvPolarMatrixRead('1', 0);
  'Input 2 must be a number (double in fact).', @() pvPolarMatrixRead(ids(1), int32(0));
  'Ping Fan not found in memory, check the PingFan id', @() pvPolarMatrixRead(99, 0);
  'Ping Fan not found in memory, check the PingFan id', @() pvPolarMatrixRead(NaN, 0);
  'Ping Fan not found in memory, check the PingFan id', @() pvPolarMatrixRead(-1, 0);
  'Transducer not found check index', @() pvPolarMatrixRead(ids(1), 1);
  'Transducer not found check index', @() pvPolarMatrixRead(ids(1), -1);
  '3 Input argument needed : the PingFanId, the Transducer Index and the matrix structure', @() pvPolarMatrixWrite(ids(1), 0);
  'Input 2 must be a number (double in fact).', @() pvPolarMatrixWrite(ids(1), 'x', struct());
  'Input 3 must be the matrix structure (Bad Structure argument)', @() pvPolarMatrixWrite(ids(1), 0, 5);
  'Bad Structure', @() pvPolarMatrixWrite(ids(1), 0, struct('m_Amp', 1));
  'Bad Structure', @() pvPolarMatrixWrite(ids(1), 0, struct('m_Amplitude', int16(zeros(10, 2))));
  'Ping Fan not found in memory, check the PingFan id', @() pvPolarMatrixWrite(99, 0, struct('m_Amplitude', 1));
  'Transducer not found check index', @() pvPolarMatrixWrite(ids(1), 2, struct('m_Amplitude', 1));
  'Two Input argument needed : the pingFan id, the Transducer Index', @() pvScreenMatrixRead(ids(1), 0, 0);
  'Transducer not found Check Index', @() pvScreenMatrixRead(ids(1), 1);
  'Ping Fan not found in memory, check the PingFan id', @() pvScreenMatrixRead(2^64, 0);
  '4 Input argument needed : the FanId,TransducerIndex,BeamIndex, and a row vector containing [X Y Z] the position in beam coordinate  ', @() pvChannelToWorld(ids(1), 0, 0);
  'Input 4 must be a number (double in fact).', @() pvChannelToWorld(ids(1), 0, 0, single(v));
  'Input must be a row vector[3]', @() pvChannelToWorld(ids(1), 0, 0, v');
  'Input must be a row vector[3]', @() pvChannelToWorld(ids(1), 0, 0, [v; 4]);
  'Sounder Not Found', @() pvChannelToWorld(99, 0, 0, v);
  'Beam not found check transducer and beam index', @() pvChannelToWorld(ids(1), 0, 2, v);
  'Beam not found check transducer and beam index', @() pvChannelToWorld(ids(1), -1, 0, v);
  '4 Input argument needed : the FanId,TransducerIndex,BeamIndex,DepthPolar', @() pvPolarToWorld(ids(1), 0, 0);
  '4 Input argument needed : the FanId,TransducerIndex,BeamIndex,DepthPolar', @() pvPolarToGeo(ids(1), 0, 0, 0, 0);
  'Input 3 must be a number (double in fact).', @() pvPolarToGeo(ids(1), 0, 'b', 0);
  'Sounder Not Found', @() pvPolarToWorld(99, 0, 0, 0);
  'Sounder Not Found', @() pvPolarToGeo(NaN, 0, 0, 0);
  'Beam not found check transducer and beam index', @() pvPolarToWorld(ids(1), 0, -1, 0);
  'Beam not found check transducer and beam index', @() pvPolarToGeo(ids(1), 1, 0, 0);
  'DepthPolar index is not a number', @() pvPolarToWorld(ids(1), 0, 0, NaN);
};
for k = 1:rows(calls)
  expect_hac_error(calls{k, 1}, calls{k, 2});
end
