% The reader bindings (pvFileState, pvRunBounds, pvSeek, pvReaderSettingsRead)
% and the configuration bindings (pvConfigLoad, pvEsuInfo), from a fresh
% kernel on: before a stream is opened, on a folder of two files, after a time
% shift, and with configuration folders written into a temporary folder.
fixtures = getenv('HACBIND_FIXTURE_DIR');
multibeam = fullfile(fixtures, 'multibeam.hac');
runDir = fullfile(fixtures, 'run');
assert(exist(multibeam, 'file') == 2, ['fixtures missing in ' fixtures]);

function t = fan_time(f)
  t = f.m_meanTimeCPU + f.m_meanTimeFraction * 0.0001;
end

function write_text(path, text)
  fid = fopen(path, 'w');
  assert(fid >= 0, ['cannot write ' path]);
  fputs(fid, text);
  fclose(fid);
end

function check_settings(r, expected)
  assert(isequal(fieldnames(r)', {'m_chunkUseTimeStamp', 'm_chunkTimeStamp', 'm_chunkSounderId', ...
                                  'm_chunkNumberOfPingFan', 'm_sortDataBeforeWrite'}));
  got = cellfun(@(f) r.(f), fieldnames(r))';
  assert(isequal(got, expected), sprintf('reader settings [%s], expected [%s]', num2str(got), num2str(expected)));
end

% ---- No stream opened yet.
s = pvFileState();
assert(isempty(s.m_StreamClosed) && isempty(s.m_StreamDescName) && isempty(s.m_FileRun));
expect_hac_error('No FileRun loaded.', @() pvRunBounds());
expect_hac_error('No HAC stream open', @() pvSeek(100));
check_settings(pvReaderSettingsRead(), [0 0 0 100 0]);
check_settings(pvReaderSettingsRead('inputs', 'are', 'ignored'), [0 0 0 100 0]);
% No ESU settings: no output at all, and no message.
ans = 'untouched';
lastwarn('');
pvEsuInfo();
assert(isequal(ans, 'untouched'), 'pvEsuInfo returned something without ESU settings');
assert(isempty(lastwarn()));

% ---- Exact refusal texts.
refusals = {
  'One Input argument needed : file Name',       @() pvHacOpen()
  'Input must be a string.',                     @() pvHacOpen(3)
  '1 Input argument needed : the target time',   @() pvSeek()
  '1 Input argument needed : the target time',   @() pvSeek(1, 2)
  'Input 1 must be a number (double in fact).',  @() pvSeek('100')
  'Input 1 must be a number (double in fact).',  @() pvSeek(single(100))
  'Input 1 must be a number (double in fact).',  @() pvSeek([])
  'One Input argument needed : folder path',     @() pvConfigLoad()
  'One Input argument needed : folder path',     @() pvConfigLoad('a', 'b')
  'Input must be a string.',                     @() pvConfigLoad(1)
  'Input 1 must be a row vector.',               @() pvConfigLoad(['ab'; 'cd'])
  'Input 1 must be a row vector.',               @() pvConfigLoad('')
};
for k = 1:rows(refusals)
  expect_hac_error(refusals{k, 1}, refusals{k, 2});
end

% ---- A folder of two files: bounds and file state before and after reading.
pvHacOpen(runDir);
b = pvRunBounds(1, 'ignored');
assert(isequal(fieldnames(b)', {'MinTime', 'MinPingID', 'MaxTime', 'MaxPingID'}));
assert(isequal([b.MinTime b.MinPingID b.MaxTime b.MaxPingID], [100.25 1 103.25 4]));
s = pvFileState();
assert(isequal(s.m_StreamClosed, 0) && isequal(s.m_FileRun.m_CurrentFileIdx, 0));
assert(isequal(s.m_FileRun.m_FileList, ['a.hac        '; 'long_name.hac']));

% Seek then read: a ping's own time, a time between pings, and the first
% ping; the read starts there and goes on to the end of the run.
seeks = [102.25 3 1; 101.3 3 1; 100.25 1 0; 103.25 4 1; 0 1 0];  % time, first ping read, its file
for k = 1:rows(seeks)
  pvPingsClear();
  pvSeek(seeks(k, 1));
  assert(pvFileState().m_FileRun.m_CurrentFileIdx == seeks(k, 3), sprintf('seek %g: file', seeks(k, 1)));
  pvChunkRead();
  f = pvPingFanRead(0);
  assert(f.m_pingHacId == seeks(k, 2), sprintf('seek %g read ping %d', seeks(k, 1), f.m_pingHacId));
  assert(pvPingFanCount() == 4 - seeks(k, 2) + 1);
  assert(isequal(pvFileState().m_StreamClosed, 1));
end
% 12.34567 asks for 12 s and 3456 ten-thousandths: before the first ping.
pvPingsClear();
pvSeek(12.34567);
pvChunkRead();
assert(pvPingFanCount() == 4);
% Past the last ping: the kernel's warning, and the reader stays where it was.
lastwarn('');
pvSeek(103.2501);
assert(strcmp(lastwarn(), 'No ping at or after the seek target'), ['warning [' lastwarn() ']']);
assert(isequal(pvFileState().m_StreamClosed, 1));
% The bounds do not move with the reading.
b = pvRunBounds();
assert(isequal([b.MinTime b.MinPingID b.MaxTime b.MaxPingID], [100.25 1 103.25 4]));

% A failed open keeps the run read: its file state, bounds and fans.
missing = fullfile(fixtures, 'no_such_file.hac');
s = pvFileState();
n = pvPingFanCount();
expect_hac_error(['HAC source not found: ' missing], @() pvHacOpen(missing));
assert(isequal(pvFileState(), s) && pvPingFanCount() == n);
b = pvRunBounds();
assert(isequal([b.MinTime b.MinPingID b.MaxTime b.MaxPingID], [100.25 1 103.25 4]));

% A run folder named relative to the current folder: the files read are
% those it named when it was opened, after a change of folder too (chunks
% into its second file, a seek back to its first), and its texts stay as given.
here = pwd();
cd(fixtures);
pvHacOpen('run');
cd(tempdir());
pvChunkRead();
first = arrayfun(@(i) pvPingFanRead(i).m_pingHacId, 0:pvPingFanCount() - 1);
pvPingsClear();
pvSeek(b.MinTime);
pvChunkRead();
again = arrayfun(@(i) pvPingFanRead(i).m_pingHacId, 0:pvPingFanCount() - 1);
s = pvFileState();
cd(here);
assert(isequal(first, 1:4) && isequal(again, 1:4), sprintf('pings [%s] then [%s]', num2str(first), num2str(again)));
assert(strcmp(s.m_StreamDescName, 'run') && isequal(s.m_StreamClosed, 1));
assert(isequal(s.m_FileRun.m_FileList, ['a.hac        '; 'long_name.hac']));

% ---- A seek to a fan's time lands on that fan, also when the sounder's
% clock is shifted (fan times include the shift, the file's do not).
for shift = [0 1 2.5 -0.5 -1]
  pvHacOpen(multibeam);
  pvSounderTimeShift(7, shift);
  read_to_end(10);
  fans = arrayfun(@(i) pvPingFanRead(i), 0:2);
  for k = 1:3
    pvPingsClear();
    pvSeek(fan_time(fans(k)));
    pvChunkRead();
    f = pvPingFanRead(0);
    assert(f.m_pingHacId == fans(k).m_pingHacId && fan_time(f) == fan_time(fans(k)), ...
           sprintf('shift %g: the seek to fan %d read ping %d', shift, k, f.m_pingHacId));
  end
end

% ---- Configuration folders.
cfgRoot = tempname();
mkdir(cfgRoot);
survey = fullfile(cfgRoot, 'survey');
mkdir(survey);
write_text(fullfile(survey, 'Reader.cfg'), ...
           sprintf('# chunk settings\nChunkNumberOfPingFan = 1\nChunkSounderId = 7\nChunkTimeStamp = 30\nSortDataBeforeWrite = 1\n'));
write_text(fullfile(survey, 'EchoIntegration.cfg'), sprintf('ESUCutType = 1\nESUTime = 90.75\n'));

check_settings(pvReaderSettingsRead(), [0 0 0 100 0]);
pvConfigLoad(survey);
check_settings(pvReaderSettingsRead(), [0 30 7 1 1]);
e = pvEsuInfo();
assert(isequal(fieldnames(e)', {'ESUCutType', 'ESULength'}));
assert(isequal([e.ESUCutType e.ESULength], [1 90]), 'only the whole seconds of the ESU time');
% The settings steer the reader: one fan per chunk.
pvHacOpen(multibeam);
pvChunkRead();
assert(pvPingFanCount() == 1);

% A path ending in a slash names the folder itself; so does a path without any.
write_text(fullfile(survey, 'Reader.cfg'), sprintf('ChunkNumberOfPingFan = 2\n'));
pvConfigLoad([survey '/']);
check_settings(pvReaderSettingsRead(), [0 30 7 2 1]);
write_text(fullfile(survey, 'Reader.cfg'), sprintf('ChunkNumberOfPingFan = 3\n'));
here = pwd();
cd(cfgRoot);
pvConfigLoad('survey');
cd(here);
check_settings(pvReaderSettingsRead(), [0 30 7 3 1]);

% The ESU length of each cut type.
cuts = {'ESUCutType = 0\nESUDistance = 2.5\n', [0 2.5]
        'ESUCutType = 1\nESUTime = 59.9999\n', [1 59]
        'ESUCutType = 2\nESUPingNumber = 50\n', [2 50]
        'ESUCutType = 3\nESUPingNumber = 50\n', [3 0]};
for k = 1:rows(cuts)
  write_text(fullfile(survey, 'EchoIntegration.cfg'), sprintf(cuts{k, 1}));
  pvConfigLoad(survey);
  e = pvEsuInfo();
  assert(isequal([e.ESUCutType e.ESULength], cuts{k, 2}), sprintf('cut type %d', k - 1));
end

% Refused while a treatment runs, before anything is read; the input checks come first.
write_text(fullfile(survey, 'EchoIntegration.cfg'), sprintf('Enable = 1\n'));
pvConfigLoad(survey);
assert(pvEchoIntegrationState() == 1, 'the configuration switches echo integration on');
write_text(fullfile(survey, 'Reader.cfg'), sprintf('ChunkNumberOfPingFan = 9\n'));
expect_hac_error('Could not load config while treatment(s) running : EchoIntegration', @() pvConfigLoad(survey));
expect_hac_error('Input must be a string.', @() pvConfigLoad(5));
check_settings(pvReaderSettingsRead(), [0 30 7 3 1]);
pvEchoIntegrationOff();
write_text(fullfile(survey, 'EchoIntegration.cfg'), sprintf('ESUCutType = 2\nESUPingNumber = 4\n'));
pvConfigLoad(survey);
check_settings(pvReaderSettingsRead(), [0 30 7 9 1]);

% A missing folder is the kernel's error; a backslash does not split the path.
expect_hac_error(['Configuration not found: ' cfgRoot '/none'], @() pvConfigLoad([cfgRoot '/none']));
expect_hac_error('Configuration not found: E:/cfg/survey', @() pvConfigLoad('E:/cfg/survey'));
expect_hac_error('Configuration not found: E:\cfg\survey', @() pvConfigLoad('E:\cfg\survey'));
check_settings(pvReaderSettingsRead(), [0 30 7 9 1]);

% Bad settings are warnings, and only the good ones are taken.
write_text(fullfile(survey, 'Reader.cfg'), sprintf('ChunkNumberOfPingFan = -4\nChunkSounderId = 3\n'));
lastwarn('');
pvConfigLoad(survey);
assert(strcmp(lastwarn(), ['Bad value of ChunkNumberOfPingFan in ' survey '/Reader.cfg: -4']), ['warning [' lastwarn() ']']);
check_settings(pvReaderSettingsRead(), [0 30 3 9 1]);

% Output turned on without a folder ever given writes into the current folder
% of that pvWriteBegin, whatever folder is current when the fans are written.
given = fullfile(cfgRoot, 'given');
later = fullfile(cfgRoot, 'later');
mkdir(given);
mkdir(later);
cd(given);
pvWriteBegin();
cd(later);
pvHacOpen(multibeam);
read_to_end(10);
pvWriteEnd();
cd(here);
assert(numel(dir(fullfile(given, '*.hac'))) == 1 && isempty(dir(fullfile(later, '*.hac'))), ...
       'the output went elsewhere than the folder current at pvWriteBegin');

confirm_recursive_rmdir(false, 'local');
rmdir(cfgRoot, 's');
