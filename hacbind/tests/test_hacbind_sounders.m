% pvSounderInfo, pvSounderInfoAll, pvSounderTimeShift, pvSounderCelerity and
% pvSounderDrop over the fixture files.
fixtures = getenv('HACBIND_FIXTURE_DIR');
assert(exist(fullfile(fixtures, 'redefined.hac'), 'file') == 2, ['fixtures missing in ' fixtures]);

sounderFields = {'m_SounderId', 'm_soundVelocity', 'm_triggerMode', 'm_numberOfTransducer', ...
                 'm_pingInterval', 'm_isMultiBeam', 'm_nbBeamPerFan', 'm_transducer'};
transducerFields = {'m_transName', 'm_transSoftVersion', 'm_pulseDuration', 'm_pulseShape', 'm_pulseSlope', ...
                    'm_pulseForm', 'm_timeSampleInterval', 'm_frequencyBeamSpacing', 'm_frequencySpaceShape', ...
                    'm_transPower', 'm_transDepthMeter', 'm_platformId', 'm_transShape', ...
                    'm_transFaceAlongAngleOffsetRad', 'm_transFaceAthwarAngleOffsetRad', 'm_transRotationAngleRad', ...
                    'm_numberOfSoftChannel', 'm_beamsSamplesSpacing', 'm_SoftChannel', 'm_pPlatform'};
channelFields = {'m_PolarId', 'm_isReferenceBeam', 'm_groupId', 'm_isMultiBeam', 'm_softChannelId', ...
                 'm_channelName', 'm_dataType', 'm_beamType', 'm_acousticFrequency', 'm_startFrequency', ...
                 'm_endFrequency', 'm_startSample', 'm_mainBeamAlongSteeringAngleRad', ...
                 'm_mainBeamAthwartSteeringAngleRad', 'm_absorptionCoef', 'm_transmissionPower', ...
                 'm_beamAlongAngleSensitivity', 'm_beamAthwartAngleSensitivity', 'm_beam3dBWidthAlongRad', ...
                 'm_beam3dBWidthAthwartRad', 'm_beamEquTwoWayAngle', 'm_beamGain', 'm_beamSACorrection', ...
                 'm_bottomDetectionMinDepth', 'm_bottomDetectionMaxDepth', 'm_bottomDetectionMinLevel', ...
                 'm_AlongTXRXWeightId', 'm_AthwartTXRXWeightId', 'm_SplitBeamAlongTXRXWeightId', ...
                 'm_SplitBeamAthwartTXRXWeightId', 'm_bandWidth', 'm_singleTargetParameter'};
targetParameterFields = {'m_startLogTimeCPU', 'm_startLogTimeFraction', 'm_splitBeamParameterChannelId', ...
                         'm_minimumValue', 'm_minimumEchoLength', 'm_maximumEchoLenght', ...
                         'm_maximumGainCompensation', 'm_maximumPhaseCompensation'};
platformFields = {'along_ship_offset', 'athwart_ship_offset', 'depth_offset'};

% No sounder defined yet: a 1 x 0 array with the eight fields; an unknown id
% gives one structure with every field empty.
all0 = pvSounderInfoAll();
assert(isstruct(all0) && isequal(size(all0), [1 0]));
hac_fields_check(all0, sounderFields, 'SounderStruct (none)');
s = pvSounderInfo(3);
assert(isequal(size(s), [1 1]));
hac_fields_check(s, sounderFields, 'SounderStruct (unknown id)');
assert(all(cellfun(@isempty, struct2cell(s))));

% A split-beam sounder: one transducer without platform, one channel with
% single-target parameters. 3.9 names sounder 3.
pvHacOpen(fullfile(fixtures, 'splitbeam.hac'));
s = pvSounderInfo(3.9);
hac_fields_check(s, sounderFields, 'SounderStruct');
assert(s.m_SounderId == 3 && s.m_soundVelocity == 1500 && s.m_numberOfTransducer == 1 && s.m_nbBeamPerFan == 1);
assert(s.m_isMultiBeam == 0);
t = s.m_transducer;
assert(isequal(size(t), [1 1]));
hac_fields_check(t, transducerFields, 'TransducerStruct');
assert(ischar(t.m_transName) && ischar(t.m_transSoftVersion));
assert(abs(t.m_timeSampleInterval - 256e-6) < 1e-12 && t.m_transDepthMeter == 6);
assert(isempty(t.m_pPlatform), 'an EK60 transducer has no platform');
c = t.m_SoftChannel;
hac_fields_check(c, channelFields, 'SoftChannelStruct');
assert(strcmp(c.m_channelName, 'GPT  38 kHz fixture') && c.m_softChannelId == 1 && c.m_acousticFrequency == 38000);
assert(c.m_beamType == 1 && c.m_PolarId == 0 && c.m_isReferenceBeam == 1);
assert(abs(c.m_beamAlongAngleSensitivity - 21.9) < 1e-9);
p = c.m_singleTargetParameter;
hac_fields_check(p, targetParameterFields, 'SingleTargetParameterStruct');
assert(p.m_splitBeamParameterChannelId == 21 && p.m_minimumValue == -50);
assert(abs(p.m_maximumEchoLenght - 1.8) < 1e-12);

% A multibeam sounder: one transducer of four channels, with a platform;
% its channels have no single-target parameters.
pvHacOpen(fullfile(fixtures, 'multibeam.hac'));
all1 = pvSounderInfoAll(1, 'inputs are ignored');
assert(isequal(size(all1), [1 1]) && all1.m_SounderId == 7);
t = all1.m_transducer;
assert(isequal(size(t.m_SoftChannel), [1 4]) && t.m_numberOfSoftChannel == 4);
assert(isequal([t.m_SoftChannel.m_softChannelId], 11:14), 'channels in polar order');
assert(isequal([t.m_SoftChannel.m_PolarId], 0:3));
assert(all(cellfun(@isempty, {t.m_SoftChannel.m_singleTargetParameter})));
hac_fields_check(t.m_pPlatform, platformFields, 'PlatformStruct');
assert(all1.m_isMultiBeam == 1 && all1.m_nbBeamPerFan == 4);

% pvSounderCelerity: pvSounderInfo shows the new sound velocity.
pvSounderCelerity(7, 1487.25);
assert(pvSounderInfo(7).m_soundVelocity == 1487.25);

% pvSounderTimeShift: the offset in ticks of 1/10000 s, truncated toward
% zero, moves the times of the pings read afterwards (the fixture's pings
% lie at fraction 2500).
shifts = [0.00015 1; -0.00015 -1; 0.5 5000; -0.00009 0];
for k = 1:rows(shifts)
  pvHacOpen(fullfile(fixtures, 'multibeam.hac'));
  pvSounderTimeShift(7, shifts(k, 1));
  pvChunkRead();
  f = pvPingFanRead(0);
  got = (f.m_meanTimeCPU - 1431289342) * 10000 + f.m_meanTimeFraction - 2500;
  assert(got == shifts(k, 2), sprintf('shift %g gave %d ticks, expected %d', shifts(k, 1), got, shifts(k, 2)));
end

% pvSounderDrop: every definition of the id goes, with its ping fans;
% another sounder keeps its own; an unknown id changes nothing, silently.
pvHacOpen(fullfile(fixtures, 'redefined.hac'));
pvChunkRead();
all2 = pvSounderInfoAll();
assert(isequal([all2.m_SounderId], [5 8 5]), 'sounder 5 has two definitions');
assert(pvPingFanCount() == 8);
lastwarn('');
pvSounderDrop(99);
pvSounderDrop(-1);
assert(pvPingFanCount() == 8 && numel(pvSounderInfoAll()) == 3 && isempty(lastwarn()));
pvSounderDrop(5);
assert(isequal([pvSounderInfoAll().m_SounderId], 8));
assert(pvPingFanCount() == 3);
for k = 0:2
  assert(pvPingFanRead(k).m_sounderId == 8);
end
assert(all(cellfun(@isempty, struct2cell(pvSounderInfo(5)))));

% A dropped sounder stays dropped: the rest of the file neither defines it
% again nor gives it ping fans.
pvHacOpen(fullfile(fixtures, 'redefined.hac'));
pvSounderDrop(5);
read_to_end(100);
assert(isequal([pvSounderInfoAll().m_SounderId], 8));
assert(pvPingFanCount() == 3);
% Opening the file again starts afresh.
pvHacOpen(fullfile(fixtures, 'redefined.hac'));
read_to_end(100);
assert(pvPingFanCount() == 8);

% Wrong calls, each with its exact text; nothing changes in the kernel.
count = '2 Input argument needed : the sounder Id and the offset value';
celerity = '2 Input argument needed : the sounder Id and the sound velocity';
one = 'One Input argument needed : the sounder id';
unknown = 'Sounder not found in memory, check the sounder id';
cases = {
  one, @() pvSounderInfo()
  one, @() pvSounderInfo(1, 2)
  'Input 1 must be a number (double in fact).', @() pvSounderInfo('5')
  'Input 1 must be a number (double in fact).', @() pvSounderInfo(int32(5))
  'Input 1 must be a number (double in fact).', @() pvSounderInfo([])
  count, @() pvSounderTimeShift(5)
  count, @() pvSounderTimeShift(5, 1, 2)
  'Input 1 must be a number (double in fact).', @() pvSounderTimeShift('8', 1)
  'Input 2 must be a number (double in fact).', @() pvSounderTimeShift(8, single(1))
  unknown, @() pvSounderTimeShift(99, 1)
  unknown, @() pvSounderTimeShift(NaN, 1)
  'The offset value must be a finite number of seconds', @() pvSounderTimeShift(8, NaN)
  'The offset value must be a finite number of seconds', @() pvSounderTimeShift(8, 1e20)
  celerity, @() pvSounderCelerity(8)
  'Input 2 must be a number (double in fact).', @() pvSounderCelerity(8, '1500')
  unknown, @() pvSounderCelerity(99, 1500)
  unknown, @() pvSounderCelerity(2^32, 1500)
  one, @() pvSounderDrop()
  'Input 1 must be a number (double in fact).', @() pvSounderDrop({8})
};
for k = 1:rows(cases)
  expect_hac_error(cases{k, 1}, cases{k, 2});
end
assert(pvSounderInfo(8).m_soundVelocity == 1490);
assert(numel(pvSounderInfoAll()) == 3 && pvPingFanCount() == 8);
