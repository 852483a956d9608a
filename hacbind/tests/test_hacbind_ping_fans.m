% pvPingFanRead, pvTargetFanRead and pvPingDrop over the fixture files.
fixtures = getenv('HACBIND_FIXTURE_DIR');
assert(exist(fullfile(fixtures, 'multibeam.hac'), 'file') == 2, ['fixtures missing in ' fixtures]);

fanFields = {'m_meanTimeCPU', 'm_meanTimeFraction', 'm_pingId', 'm_pingHacId', 'm_sounderId', ...
             'm_cumulatedNav', 'm_cumulatedDistance', 'm_maxRange', 'm_maxRangeWasFound', ...
             'navigationAttribute', 'navigationPosition', 'navigationAttitude', 'beam_data', 'singleTarget'};
attributeFields = {'m_meanTimeFraction', 'm_meanTimeCPU', 'm_navigationSystem', 'm_headingRad', 'm_speedMeter'};
positionFields = {'m_meanTimeCPU', 'm_meanTimeFraction', 'm_longitudeDeg', 'm_lattitudeDeg', 'm_gpsTime', ...
                  'm_positionningSystem'};
attitudeFields = {'m_meanTimeCPU', 'm_meanTimeFraction', 'pitchRad', 'rollRad', 'yawRad', 'sensorHeaveMeter'};
beamFields = {'m_hacChannelId', 'm_bottomRange', 'm_bottomWasFound', 'm_compensateheave', 'm_compensateHeavePelvar'};
targetFanFields = {'m_meanTimeCPU', 'm_meanTimeFraction', 'm_pingId', 'm_splitBeamData'};
splitBeamFields = {'m_parentSTId', 'm_selectStartRange', 'm_selectEndRange', 'm_detectedBottom', 'm_targetList'};
targetFields = {'m_targetRange', 'm_compensatedTS', 'm_unCompensatedTS', 'm_AlongShipAngleRad', ...
                'm_AthwartShipAngleRad', 'm_positionBeamCoord', 'm_positionWorldCoord', 'm_trackLabel'};

% Multibeam: three fans of four beams; beam 1 has a bottom, the others hold
% the "not found" range 2147483647 mm.
pvHacOpen(fullfile(fixtures, 'multibeam.hac'));
read_to_end(100);
assert(pvPingFanCount() == 3);
for k = 0:2
  f = pvPingFanRead(k);
  hac_fields_check(f, fanFields, 'PingFanStruct');
  assert(f.m_meanTimeCPU == 1431289341 + k + 1 && f.m_meanTimeFraction == 2500);
  assert(f.m_pingId == k + 1 && f.m_pingHacId == k + 1 && f.m_sounderId == 7);
  assert(isequal(size(f.m_cumulatedNav), [1 3]));
  assert(f.m_maxRangeWasFound == 1 && abs(f.m_maxRange - 12.345 * (k + 1)) < 1e-9);
  assert(isequal(size(f.beam_data), [1 4]));
  hac_fields_check(f.beam_data, beamFields, 'BeamDataStruct');
  assert(isequal([f.beam_data.m_hacChannelId], 11:14));
  assert(isequal([f.beam_data.m_bottomWasFound], [1 0 0 0]));
  assert(abs(f.beam_data(1).m_bottomRange - 12.345 * (k + 1)) < 1e-9);
  assert(isequal([f.beam_data(2:4).m_bottomRange], repmat(2147483.647, 1, 3)), 'bottom not found');
  assert(isequal([f.beam_data.m_compensateheave], repmat(0.5, 1, 4)), 'heave of the attitude');
  assert(isequal([f.beam_data.m_compensateHeavePelvar], repmat(0.5, 1, 4)));
  hac_fields_check(f.navigationPosition, positionFields, 'NavigationPositionStruct');
  hac_fields_check(f.navigationAttitude, attitudeFields, 'NavigationAttitudeStruct');
  assert(abs(f.navigationAttitude.pitchRad - pi / 180) < 1e-12 && f.navigationAttitude.sensorHeaveMeter == 0.5);
  assert(isempty(f.singleTarget), 'no single targets in a multibeam file');
end
% The second position (ping 2) gives heading and speed, and a distance:
% 0.001 degree of latitude, in nautical miles.
f = pvPingFanRead(1);
assert(f.navigationPosition.m_lattitudeDeg == 47.501 && f.navigationPosition.m_longitudeDeg == -3.25);
hac_fields_check(f.navigationAttribute, attributeFields, 'NavigationAttributeStruct');
assert(abs(f.navigationAttribute.m_headingRad) < 1e-9);
expected = 0.001 * pi / 180 * 6371000 / 1.852 / 1000;
assert(abs(f.m_cumulatedDistance - expected) < 1e-9, sprintf('%.12g', f.m_cumulatedDistance));
assert(abs(f.m_cumulatedNav(1) - expected * 1852) < 1e-6 && f.m_cumulatedNav(3) == 0);
assert(isempty(pvPingFanRead(0).navigationAttribute), 'one position gives no heading');
% An index holding a fraction or several elements: its first element, truncated.
assert(pvPingFanRead(0.7).m_pingId == 1);
assert(pvPingFanRead([2.9 0]).m_pingId == 3);
assert(pvPingFanRead(-0.5).m_pingId == 1);

% Split beam: targets on pings 2 (one) and 3 (two), none on pings 1 and 4.
pvHacOpen(fullfile(fixtures, 'splitbeam.hac'));
read_to_end(100);
assert(pvPingFanCount() == 4);
f = pvPingFanRead(0);
assert(isempty(f.singleTarget) && isempty(f.navigationAttitude));
t = pvTargetFanRead(1);
hac_fields_check(t, targetFanFields, 'SingleTargetFanStruct');
assert(isstruct(t.m_splitBeamData) && isequal(size(t.m_splitBeamData), [1 0]));
hac_fields_check(t.m_splitBeamData, splitBeamFields, 'SplitBeamDataStruct (none)');
targets = {[], [53.2 -43.81 -44.19 -0.78 1.35], [20.5 -50 -51 0.5 0.25; 30.25 -45.5 -46 -1 2], []};
for k = 1:4
  f = pvPingFanRead(k - 1);
  t = pvTargetFanRead(f.m_pingId);
  assert(t.m_pingId == f.m_pingId && t.m_meanTimeCPU == f.m_meanTimeCPU && t.m_meanTimeFraction == f.m_meanTimeFraction);
  want = targets{k};
  if isempty(want)
    assert(isempty(f.singleTarget) && numel(t.m_splitBeamData) == 0);
    continue;
  end
  assert(isequal(f.singleTarget, t), 'the fan''s singleTarget is pvTargetFanRead''s structure');
  g = t.m_splitBeamData;
  assert(isequal(size(g), [1 1]) && g.m_parentSTId == 21);
  assert(g.m_selectEndRange == 80 && abs(g.m_detectedBottom - 64.6528) < 1e-12);
  list = g.m_targetList;
  assert(isequal(size(list), [1 rows(want)]));
  hac_fields_check(list, targetFields, 'TargetStruct');
  for j = 1:rows(want)
    x = list(j);
    got = [x.m_targetRange x.m_compensatedTS x.m_unCompensatedTS x.m_AlongShipAngleRad * 180 / pi ...
           x.m_AthwartShipAngleRad * 180 / pi];
    assert(max(abs(got - want(j, :))) < 1e-9, sprintf('ping %d target %d', k, j));
    assert(isequal(size(x.m_positionBeamCoord), [3 1]) && isequal(size(x.m_positionWorldCoord), [3 1]));
    assert(abs(norm(x.m_positionBeamCoord) - x.m_targetRange) < 1e-9, 'a beam position lies at the target range');
    assert(abs(x.m_positionWorldCoord(3) - x.m_positionBeamCoord(3) - 6) < 1e-9, 'the transducer is 6 m deep');
    assert(x.m_trackLabel == 0, 'no tracker, no track');
  end
end

% pvPingDrop: a known id goes; an unknown one warns and returns normally.
lastwarn('');
pvPingDrop(2);
assert(pvPingFanCount() == 3 && isempty(lastwarn()));
expect_hac_error('Ping Fan not found in memory, check the PingFan id', @() pvTargetFanRead(2));
for id = [2 0 -1 NaN 2^40]
  lastwarn('');
  pvPingDrop(id);
  assert(strcmp(lastwarn(), 'Unable to delete ping from given id'), sprintf('id %g: [%s]', id, lastwarn()));
end
assert(pvPingFanCount() == 3);
assert(isequal(arrayfun(@(k) pvPingFanRead(k).m_pingId, 0:2), [1 3 4]));

% Wrong calls, each with its exact text.
readCount = 'One Input argument needed :  the pingFan index looked for ';
targetCount = 'One input argument needed :   the pingFan id looked for ';
past = 'PingFan index is greater than PingFan Num';
notFound = 'Ping Fan not found in memory, check the PingFan id';
cases = {
  readCount, @() pvPingFanRead()
  readCount, @() pvPingFanRead(0, 1)
  'Input 1 must be a number (double in fact).', @() pvPingFanRead('0')
  'Input 1 must be a number (double in fact).', @() pvPingFanRead([])
  past, @() pvPingFanRead(3)
  past, @() pvPingFanRead(NaN)
  past, @() pvPingFanRead(Inf)
  'PingFan index is negative', @() pvPingFanRead(-1)
  'PingFan index is negative', @() pvPingFanRead(-Inf)
  targetCount, @() pvTargetFanRead()
  targetCount, @() pvTargetFanRead(1, 2)
  'Input 1 must be a number (double in fact).', @() pvTargetFanRead(uint64(1))
  notFound, @() pvTargetFanRead(99)
  notFound, @() pvTargetFanRead(-1)
  notFound, @() pvTargetFanRead(NaN)
  notFound, @() pvTargetFanRead(2^64)
  'One Input argument needed : the ping id', @() pvPingDrop()
  'One Input argument needed : the ping id', @() pvPingDrop(1, 2)
  'Input 1 must be a number (double in fact).', @() pvPingDrop(int8(1))
};
for k = 1:rows(cases)
  expect_hac_error(cases{k, 1}, cases{k, 2});
end
pvPingsClear();
expect_hac_error(past, @() pvPingFanRead(0));
