% The real EK60 recording converted to HAC opens and reads to its end, one
% ping fan per ping number, seen by every binding of the process.
% HACBIND_REAL_SAMPLE: the sample's path inside the samples folder.
sample = fullfile(getenv('SONAR_SAMPLES_DIR'), getenv('HACBIND_REAL_SAMPLE'));
assert(exist(sample, 'file') == 2, ['sample missing: ' sample]);
function t = fan_time(f)
  t = f.m_meanTimeCPU + f.m_meanTimeFraction * 0.0001;
end

expected = hac_distinct_pings(sample);
assert(expected == 316);

pvPingsClear();
pvHacOpen(sample);
s = pvFileState();
assert(s.m_StreamClosed == 0);
[~, name, ext] = fileparts(sample);
assert(~isempty(strfind(s.m_FileRun.m_FileList(1, :), [name ext])));
assert(s.m_FileRun.m_CurrentFileIdx == 0);

chunks = read_to_end(10000);
assert(chunks > 0);
assert(pvPingFanCount() == expected, sprintf('%d ping fans, expected %d', pvPingFanCount(), expected));
s = pvFileState();
assert(s.m_StreamClosed == 1);

% Reading past the end changes nothing and does not fail.
pvChunkRead();
assert(pvPingFanCount() == expected);

% Its single targets come back with their ranges, strengths and angles, each
% in the fan of its ping, as a walk over the target tuples finds them.
want = sortrows(hac_targets(sample));
assert(rows(want) == 26);
got = zeros(0, 6);
for k = 0:expected - 1
  f = pvPingFanRead(k);
  t = pvTargetFanRead(f.m_pingId);
  assert(isequal(f.singleTarget, t) || (isempty(f.singleTarget) && isempty(t.m_splitBeamData)));
  for g = t.m_splitBeamData
    for x = g.m_targetList
      assert(abs(norm(x.m_positionBeamCoord) - x.m_targetRange) < 1e-9);
      got(end + 1, :) = [f.m_pingHacId, x.m_targetRange, x.m_compensatedTS, x.m_unCompensatedTS, ...
                         x.m_AlongShipAngleRad, x.m_AthwartShipAngleRad];
    end
  end
end
got = sortrows(got);
assert(isequal(size(got), size(want)), sprintf('%d targets, expected %d', rows(got), rows(want)));
assert(max(abs(got(:) - want(:))) < 1e-9);

% Its sounder: two split-beam channels, each its own transducer.
s = pvSounderInfoAll();
assert(numel(s) == 1 && s.m_numberOfTransducer == 2 && s.m_nbBeamPerFan == 2);
assert(all(arrayfun(@(t) ~isempty(t.m_SoftChannel.m_singleTargetParameter), s.m_transducer)));
% The last ping has one channel: the other's beam data is empty.
f = pvPingFanRead(expected - 1);
assert(numel(f.beam_data) == 2 && sum(cellfun(@isempty, {f.beam_data.m_hacChannelId})) == 1);
% Its missing transducer has no polar memory; the other reads, screen included.
missing = find(cellfun(@isempty, {f.beam_data.m_hacChannelId})) - 1;
expect_hac_error('Memory Struct not found Check transducer index', @() pvPolarMatrixRead(f.m_pingId, missing));
expect_hac_error('Memory Struct not found Check transducer index', @() pvScreenMatrixRead(f.m_pingId, missing));
m = pvPolarMatrixRead(f.m_pingId, 1 - missing);
assert(columns(m.m_Amplitude) == 1 && rows(m.m_Amplitude) > 0);
assert(isempty(m.m_AthwartAngle) && isempty(m.m_Overlap), 'no angle tuples in the sample');
screen = pvScreenMatrixRead(f.m_pingId, 1 - missing);
assert(any(ismember(screen(:), m.m_Amplitude(:)) & screen(:) ~= 0), 'the screen shows the ping''s samples');

pvPingsClear();
assert(pvPingFanCount() == 0);

% ---- The real EK60 sample: its bounds are its first and last fans, and a
% seek to the time of its middle fan reads from that fan to the end.
pvHacOpen(sample);
b = pvRunBounds();
read_to_end(10000);
n = pvPingFanCount();
assert(n == 316);
assert(isequal([b.MinTime b.MinPingID b.MaxTime b.MaxPingID], ...
               [fan_time(pvPingFanRead(0)) 1 fan_time(pvPingFanRead(n - 1)) 316]));
mid = pvPingFanRead(158);
pvPingsClear();
pvSeek(fan_time(mid));
read_to_end(10000);
assert(pvPingFanCount() == n - 158);
assert(pvPingFanRead(0).m_pingHacId == mid.m_pingHacId);
