% pvWriteBegin, pvWriteEnd and pvPingFanWrite: HAC files written while reading
% read back to the same ping fans and polar matrices; ping fans edited in memory.
fixtures = getenv('HACBIND_FIXTURE_DIR');
assert(exist(fullfile(fixtures, 'multibeam.hac'), 'file') == 2, ['fixtures missing in ' fixtures]);
sample = getenv('HACBIND_REAL_SAMPLE');
root = tempname();
mkdir(root);

% Every ping fan, and the polar matrix of each transducer of each (or the
% refusal of a transducer without data in the ping).
function [fans, polars] = snapshot()
  n = pvPingFanCount();
  fans = cell(1, n);
  polars = {};
  for k = 1:n
    f = pvPingFanRead(k - 1);
    fans{k} = f;
    for t = 0:pvSounderInfo(f.m_sounderId).m_numberOfTransducer - 1
      try
        polars{end + 1} = pvPolarMatrixRead(f.m_pingId, t);
      catch err
        polars{end + 1} = err.message;
      end
    end
  end
end

function name = written_file(folder, prefix)
  % The one file the output wrote into folder, named prefix, D<date>-T<time>.hac.
  files = dir(fullfile(folder, '*.hac'));
  assert(numel(files) == 1, sprintf('%d files in %s', numel(files), folder));
  assert(~isempty(regexp(files(1).name, ['^' prefix 'D\d{8}-T\d{6}\.hac$'], 'once')), files(1).name);
  name = fullfile(folder, files(1).name);
end

function bytes = file_bytes(name)
  fid = fopen(name, 'rb');
  bytes = fread(fid, Inf, 'uint8=>uint8');
  fclose(fid);
end

function write_file_bytes(name, bytes)
  fid = fopen(name, 'wb');
  fwrite(fid, bytes);
  fclose(fid);
end

% The round trip: each file read with the output on, the output read back
% (written again into another folder, which gives the same bytes).
function round_trip(source, root, tag)
  first = fullfile(root, [tag '-1']);
  second = fullfile(root, [tag '-2']);
  mkdir(first);
  mkdir(second);
  % The folder is given with or without its own trailing separator.
  pvWriteBegin([first '/'], 'rt_');
  pvHacOpen(source);
  read_to_end(1000);
  [fans, polars] = snapshot();
  assert(numel(fans) > 0);
  pvWriteEnd();
  copy = written_file(first, 'rt_');
  pvWriteBegin(second, 'rt_');
  pvHacOpen(copy);
  read_to_end(1000);
  [fansBack, polarsBack] = snapshot();
  pvWriteEnd();
  assert(numel(fansBack) == numel(fans), sprintf('%s: %d fans back, %d written', tag, numel(fansBack), numel(fans)));
  for k = 1:numel(fans)
    assert(isequal(fansBack{k}, fans{k}), sprintf('%s: ping fan %d differs', tag, k - 1));
  end
  assert(isequal(polarsBack, polars), [tag ': polar matrices differ']);
  assert(isequal(file_bytes(written_file(second, 'rt_')), file_bytes(copy)), [tag ': the copy of the copy differs']);
end

% The file the output has open, opened as a run: the output ends it first,
% as pvWriteEnd would, so that it is read whole, and writes nothing of that
% run, with one warning naming it. The file stays as a clean pvWriteEnd
% leaves it.
function read_back_open_output(source, root, tag, chunks)
  clean = fullfile(root, [tag '-clean']);
  live = fullfile(root, [tag '-live']);
  mkdir(clean);
  mkdir(live);
  pvWriteBegin(clean, 'p');
  pvHacOpen(source);
  for k = 1:chunks
    pvChunkRead();
  end
  pvWriteEnd();
  expected = file_bytes(written_file(clean, 'p'));
  pvWriteBegin(live, 'p');
  pvHacOpen(source);
  for k = 1:chunks
    pvChunkRead();
  end
  [fans, polars] = snapshot();
  out = written_file(live, 'p');
  pvHacOpen(out);
  lastwarn('');
  refusal = ['Could not create HAC file ' out ': it is a file of the run being read'];
  shown = evalc('read_to_end(100);');
  assert(strcmp(lastwarn(), refusal), sprintf('%s: warning [%s]', tag, lastwarn()));
  assert(numel(strfind(shown, refusal)) == 1, [tag ': one warning expected: ' shown]);
  [fansBack, polarsBack] = snapshot();
  assert(numel(fansBack) == numel(fans), sprintf('%s: %d fans back, %d written', tag, numel(fansBack), numel(fans)));
  assert(isequal(fansBack, fans) && isequal(polarsBack, polars), [tag ': the open output reads back whole']);
  pvWriteEnd();
  assert(strcmp(written_file(live, 'p'), out) && isequal(file_bytes(out), expected), ...
         [tag ': the output differs from the one pvWriteEnd gives']);
end

% Every ping fan's HAC ping number, time and sounder id, one row each, in
% index order.
function ids = fan_ids()
  ids = zeros(pvPingFanCount(), 4);
  for k = 1:rows(ids)
    f = pvPingFanRead(k - 1);
    ids(k, :) = [f.m_pingHacId f.m_meanTimeCPU f.m_meanTimeFraction f.m_sounderId];
  end
end

% Reads a written file to its end with the output on into `copies`, so that
% no file being read is replaced; what the reading showed.
function shown = read_apart(file, copies)
  pvWriteBegin(copies, 'p');
  pvHacOpen(file);
  shown = evalc('read_to_end(10);');
  pvWriteEnd();
end

% Runs of the sources one after another, one chunk each, the output on
% across their opens: the file the first run left open takes the later runs'
% fans. Read back, that file gives every fan written, each with its own
% sounder (ping number and sounder id; a fan of one sounder may complete after
% a later one of another), and the beam data of each run's first fan, with no
% unknown channel. Each pass frees the sounders of the last and builds new
% ones, which may take their addresses. Heave is left out: a fan read back
% takes the last attitude before it, which may be another run's.
function runs_read_back_whole(sources, root, tag, passes)
  heave = {'m_compensateheave', 'm_compensateHeavePelvar'};
  copies = fullfile(root, [tag '-copies']);
  mkdir(copies);
  for pass = 1:passes
    out = fullfile(root, sprintf('%s-%d', tag, pass));
    mkdir(out);
    pvWriteBegin(out, 'p');
    ids = zeros(0, 2);
    for k = 1:numel(sources)
      pvHacOpen(sources{k});
      pvChunkRead();
      run = fan_ids();
      ids = [ids; run(:, [1 4])];
      firsts(k, :) = run(1, [1 4]);
      f = pvPingFanRead(0);
      beams{k} = {rmfield(f.beam_data, heave), pvPolarMatrixRead(f.m_pingId, 0)};
    end
    pvWriteEnd();
    shown = read_apart(written_file(out, 'p'), copies);
    what = sprintf('%s, pass %d', tag, pass);
    assert(isempty(strfind(shown, 'unknown channel')), [what ': ' shown]);
    back = fan_ids()(:, [1 4]);
    assert(isequal(sortrows(back), sortrows(ids)), [what ': fans back ' mat2str(back)]);
    for k = 1:numel(sources)
      [~, at] = ismember(firsts(k, :), back, 'rows');
      f = pvPingFanRead(at - 1);
      assert(isequal({rmfield(f.beam_data, heave), pvPolarMatrixRead(f.m_pingId, 0)}, beams{k}), ...
             sprintf('%s: beam data of run %d', what, k));
    end
  end
end

% Chunks of n ping fans from now on.
function set_chunk(root, n)
  cfg = fullfile(root, 'cfg');
  if ~exist(cfg, 'dir')
    mkdir(cfg);
  end
  fid = fopen(fullfile(cfg, 'Reader.cfg'), 'w');
  fprintf(fid, 'ChunkNumberOfPingFan = %d\n', n);
  fclose(fid);
  evalc('pvConfigLoad(cfg);');  % its note of the folder loaded is not shown
end

% The first chunk of source written into folder by a clean pvWriteEnd: the
% bytes of that file and its name.
function [bytes, name] = first_chunk_file(source, folder)
  mkdir(folder);
  pvWriteBegin(folder, 'p');
  pvHacOpen(source);
  pvChunkRead();
  pvWriteEnd();
  out = written_file(folder, 'p');
  bytes = file_bytes(out);
  [~, stem, ext] = fileparts(out);
  name = [stem ext];
end

% A path names what it names when a binding is called: the current folder
% changed, or the file or its folder renamed, after the output or the run
% was given. The written file read back as a run of its own, whatever path
% names it then: its fans whole, one warning naming the file as the output
% named it, and the file as a clean pvWriteEnd leaves it.
function read_back_elsewhere(source, root, tag, how)
  here = pwd();
  base = fullfile(root, tag);
  mkdir(base);
  elsewhere = fullfile(base, 'elsewhere');
  mkdir(elsewhere);
  [expected, name] = first_chunk_file(source, fullfile(base, 'clean'));
  live = fullfile(base, 'live');
  mkdir(live);
  switch how
    case 'output folder relative, then cd'
      cd(live);
      mkdir('w3');
      pvWriteBegin('w3', 'p');
      pvHacOpen(source);
      pvChunkRead();
      [fans, polars] = snapshot();
      named = ['w3/' name];
      back = fullfile(live, 'w3', name);
      cd(elsewhere);
      pvHacOpen(back);
    case 'open output file renamed'
      pvWriteBegin(live, 'p');
      pvHacOpen(source);
      pvChunkRead();
      [fans, polars] = snapshot();
      named = fullfile(live, name);
      back = fullfile(live, 'renamed.hac');
      rename(named, back);
      pvHacOpen(back);
    case 'its folder renamed'
      pvWriteBegin(live, 'p');
      pvHacOpen(source);
      pvChunkRead();
      [fans, polars] = snapshot();
      named = fullfile(live, name);
      rename(live, fullfile(base, 'moved'));
      back = fullfile(base, 'moved', name);
      pvHacOpen(back);
    case 'input relative with the output on into its folder, then cd'
      pvWriteBegin(live, 'p');
      pvHacOpen(source);
      pvChunkRead();
      pvWriteEnd();
      [fans, polars] = snapshot();
      named = fullfile(live, name);
      back = named;
      cd(base);
      pvHacOpen(['live/' name]);
      cd(elsewhere);
      set_chunk(root, 10);
  end
  lastwarn('');
  refusal = ['Could not create HAC file ' named ': it is a file of the run being read'];
  shown = evalc('read_to_end(100);');
  set_chunk(root, 100);
  cd(here);
  assert(strcmp(lastwarn(), refusal), sprintf('%s: warning [%s]', tag, lastwarn()));
  assert(numel(strfind(shown, refusal)) == 1, [tag ': one warning expected: ' shown]);
  [fansBack, polarsBack] = snapshot();
  assert(numel(fansBack) == numel(fans), sprintf('%s: %d fans back, %d written', tag, numel(fansBack), numel(fans)));
  assert(isequal(fansBack, fans) && isequal(polarsBack, polars), [tag ': the file reads back whole']);
  pvWriteEnd();
  assert(numel(dir(fullfile(fileparts(back), '*.hac'))) == 1, [tag ': another file was written']);
  assert(isequal(file_bytes(back), expected), [tag ': the file differs from the one pvWriteEnd gives']);
end

% With HACBIND_REAL_SAMPLE (a test of its own: the sample's path inside the
% samples folder) only the real sample's round trip.
if ~isempty(sample)
  sample = fullfile(getenv('SONAR_SAMPLES_DIR'), sample);
  assert(exist(sample, 'file') == 2, ['sample missing: ' sample]);
  round_trip(sample, root, 'sample');
  assert(pvPingFanCount() == 316);
  read_back_open_output(sample, root, 'sample-open', 1);
  assert(pvPingFanCount() == 100);
  elsewhereRows = {'output folder relative, then cd', 'open output file renamed', 'its folder renamed', ...
          'input relative with the output on into its folder, then cd'};
  for k = 1:numel(elsewhereRows)
    read_back_elsewhere(sample, root, sprintf('elsewhere-%d', k), elsewhereRows{k});
  end

  % Within one run the output never replaces a file it wrote: fans of one
  % second, each file closed after its fan (by pvWriteEnd, or by pvWriteBegin
  % with or without inputs), go to <name>.hac, <name>_0001.hac, ..., which
  % read back in the order written. The same script run again in the same
  % session writes the same files.
  set_chunk(root, 1);
  copies = fullfile(root, 'copies');
  mkdir(copies);
  for c = 1:3
    out = fullfile(root, sprintf('one-by-one-%d', c));
    mkdir(out);
    closers = {@() pvWriteEnd(), @() pvWriteBegin(), @() pvWriteBegin(out, 'p')};
    written = {};
    for pass = 1:2
      pvWriteBegin(out, 'p');
      pvHacOpen(sample);
      for k = 1:20
        pvChunkRead();
        closers{c}();
      end
      [fans, polars] = snapshot();
      ids = fan_ids();
      files = dir(fullfile(out, '*.hac'));
      written{pass} = {{files.name}, cellfun(@(n) file_bytes(fullfile(out, n)), {files.name}, 'UniformOutput', false)};
      % Read back elsewhere: the output goes into another folder meanwhile.
      pvWriteBegin(copies, 'p');
      pvHacOpen(out);
      read_to_end(100);
      pvWriteEnd();
      [~, polarsBack] = snapshot();
      assert(isequal(fan_ids(), ids) && rows(ids) == 20, sprintf('closer %d: every fan once, in order', c));
      assert(isequal(polarsBack, polars), sprintf('closer %d: the polar matrices read back', c));
    end
    assert(numel(written{1}{1}) > 1 && isequal(written{1}, written{2}), sprintf('closer %d: run again, other files', c));
  end
  set_chunk(root, 100);

  % A chunk that ends with a read error hands the fans read before it to the
  % output: a file cut short, and a folder whose second file is not HAC. The
  % next chunk writes what is left, and every fan is in the files once.
  bytes = file_bytes(sample);
  cut = fullfile(root, 'cut.hac');
  write_file_bytes(cut, bytes(1:floor(numel(bytes) * 0.15)));
  badSecond = fullfile(root, 'bad-second');
  mkdir(badSecond);
  assert(symlink(sample, fullfile(badSecond, 'a.hac')) == 0);
  write_file_bytes(fullfile(badSecond, 'b.hac'), repmat(uint8(85), 1, 64));
  broken = {cut, 100, 'HAC tuple size runs past the end of the file: '
            badSecond, 400, ['Not a HAC file (no signature tuple): ' badSecond '/b.hac']};
  for k = 1:rows(broken)
    out = fullfile(root, sprintf('broken-%d', k));
    mkdir(out);
    set_chunk(root, broken{k, 2});
    pvWriteBegin(out, 'p');
    pvHacOpen(broken{k, 1});
    try
      pvChunkRead();
      error('no read error');
    catch err
      assert(strncmp(err.message, broken{k, 3}, numel(broken{k, 3})), ['error [' err.message ']']);
    end
    before = fan_ids();
    assert(rows(before) > 0);
    pvWriteEnd();
    first = written_file(out, 'p');
    pvChunkRead();
    pvWriteEnd();
    ids = fan_ids();
    assert(isequal(ids(1:rows(before), :), before));
    set_chunk(root, 1000);
    pvWriteBegin(copies, 'p');
    pvHacOpen(first);
    read_to_end(10);
    assert(isequal(fan_ids(), before), sprintf('%s: the fans read before the error', broken{k, 1}));
    pvHacOpen(out);
    read_to_end(10);
    pvWriteEnd();
    assert(isequal(fan_ids(), ids), sprintf('%s: every fan once', broken{k, 1}));
  end
  set_chunk(root, 100);
  runs_read_back_whole({fullfile(fixtures, 'multibeam.hac'), sample}, root, 'multibeam-sample', 3);

  % A file given up on a write error (a full device): the next file, once the
  % output is on again, holds the definitions of the sounders it writes.
  [~, name] = first_chunk_file(sample, fullfile(root, 'full-name'));
  full = fullfile(root, 'full');
  mkdir(full);
  assert(symlink('/dev/full', fullfile(full, name)) == 0);
  pvWriteBegin(full, 'p');
  pvHacOpen(sample);
  expect_hac_error(['Could not write HAC file ' full '/' name], @() pvChunkRead());
  before = rows(fan_ids());
  again = fullfile(root, 'full-again');
  mkdir(again);
  pvWriteBegin(again, 'p');
  pvChunkRead();
  ids = fan_ids();
  shown = read_apart(written_file(again, 'p'), copies);
  assert(isempty(strfind(shown, 'unknown channel')), ['after a write error: ' shown]);
  assert(isequal(fan_ids(), ids(before + 1:end, :)), 'after a write error: the fans of the next chunk');
  confirm_recursive_rmdir(false, 'local');
  rmdir(root, 's');
  return;
end
for name = {'multibeam.hac', 'splitbeam.hac', 'varying.hac'}
  round_trip(fullfile(fixtures, name{1}), root, name{1});
end

% pvWriteBegin without inputs keeps the folder and prefix; pvWriteEnd leaves
% the output on, so the next run read opens a new file.
keep = fullfile(root, 'keep');
mkdir(keep);
pvWriteBegin(keep, 'keep_');
pvWriteEnd();
pvWriteBegin();
pvHacOpen(fullfile(fixtures, 'splitbeam.hac'));
read_to_end(100);
pvWriteEnd();
first = written_file(keep, 'keep_');
delete(first);
pvHacOpen(fullfile(fixtures, 'splitbeam.hac'));
read_to_end(100);
pvWriteEnd();
assert(strcmp(written_file(keep, 'keep_'), first), 'the output stayed on after pvWriteEnd');

% A written run read back in the same process: the output, still on, names
% the file being read. That file is left as it is, with one warning; the
% reading goes on to the same ping fans, and the output stays on for the
% next run.
back = fullfile(root, 'back');
mkdir(back);
pvWriteBegin(back, 'rt');
pvHacOpen(fullfile(fixtures, 'splitbeam.hac'));
read_to_end(100);
[fans, polars] = snapshot();
pvWriteEnd();
pvPingsClear();
copy = written_file(back, 'rt');
before = file_bytes(copy);
pvHacOpen(copy);
lastwarn('');
refusal = ['Could not create HAC file ' copy ': it is a file of the run being read'];
shown = evalc('pvChunkRead(); read_to_end(100);');
assert(strcmp(lastwarn(), refusal), ['warning [' lastwarn() ']']);
assert(numel(strfind(shown, refusal)) == 1, ['one warning expected: ' shown]);
[fansBack, polarsBack] = snapshot();
assert(isequal(fansBack, fans) && isequal(polarsBack, polars), 'the written run reads back whole');
assert(isequal(file_bytes(copy), before) && strcmp(written_file(back, 'rt'), copy));
delete(copy);
pvHacOpen(fullfile(fixtures, 'multibeam.hac'));
read_to_end(100);
pvWriteEnd();
written_file(back, 'rt');  % the next run is written
read_back_open_output(fullfile(fixtures, 'splitbeam.hac'), root, 'open', 1);
% A folder that does not exist: the kernel's error, from the read that writes.
missing = fullfile(root, 'missing');
pvWriteBegin(missing, 'p');
pvHacOpen(fullfile(fixtures, 'splitbeam.hac'));
[~, stamp] = fileparts(first);  % keep_D<date>-T<time> of the same fans
expect_hac_error(['Could not create HAC file ' missing '/p' stamp(6:end) '.hac'], @() pvChunkRead());
assert(exist(missing, 'dir') == 0);

% The file the output has open when a run is opened counts as written in
% that run: the new run's first fan goes on into it, and its later fan of
% that second takes the next name. A file of the earlier run that is not
% open is replaced.
multibeam = fullfile(fixtures, 'multibeam.hac');
across = fullfile(root, 'across');
mkdir(across);
set_chunk(root, 1);
pvWriteBegin(across, 'p');
pvHacOpen(multibeam);
for k = 1:3
  pvChunkRead();
  if k < 3
    pvWriteEnd();
  end
end
pvHacOpen(multibeam);
for k = 1:3
  pvChunkRead();
  pvWriteEnd();
end
set_chunk(root, 1000);
files = dir(fullfile(across, '*.hac'));
mkdir(fullfile(across, 'copies'));
pvWriteBegin(fullfile(across, 'copies'), 'p');  % the files read back are copied apart
inFiles = {};
for k = 1:numel(files)
  pvHacOpen(fullfile(across, files(k).name));
  read_to_end(10);
  ids = fan_ids();
  inFiles(end + 1, :) = {files(k).name, ids(:, 1)'};
end
pvWriteEnd();
set_chunk(root, 100);
expected = {'pD20150510-T202222.hac', 1; 'pD20150510-T202223.hac', 2; 'pD20150510-T202224.hac', [3 1];
            'pD20150510-T202224_0001.hac', 3};
assert(isequal(inFiles, expected), ['every fan once: ' disp(inFiles)]);
splitbeam = fullfile(fixtures, 'splitbeam.hac');
runs_read_back_whole({splitbeam, multibeam}, root, 'split-multi', 8);
runs_read_back_whole({multibeam, splitbeam}, root, 'multi-split', 8);

% A read error is never dropped: when handing the fans read before it over
% to the output fails, the one error holds the writer's text, then the read
% error's. The fans in memory are those a hand-over that succeeds leaves.
bytes = file_bytes(fullfile(fixtures, 'splitbeam.hac'));
cut = fullfile(root, 'cut.hac');
write_file_bytes(cut, bytes(1:end - 40));  % inside the last ping's angles
kept = fullfile(root, 'handed-over');
gone = fullfile(root, 'gone');
mkdir(kept);
mkdir(gone);
messages = {};
ids = {};
for out = {kept, gone}
  pvWriteBegin(out{1}, 'p');
  pvHacOpen(cut);
  if strcmp(out{1}, gone)
    rmdir(gone);
  end
  try
    pvChunkRead();
    messages{end + 1} = '';
  catch err
    messages{end + 1} = err.message;
  end
  ids{end + 1} = fan_ids();
  pvChunkRead();
  ids{end + 1} = fan_ids();
end
readError = 'HAC tuple size runs past the end of the file: ';
assert(strncmp(messages{1}, readError, numel(readError)) && rows(ids{1}) > 0, ['read error [' messages{1} ']']);
[~, name, ext] = fileparts(written_file(kept, 'p'));
assert(strcmp(messages{2}, ['Could not create HAC file ' gone '/' name ext '; ' messages{1}]), ...
       ['error [' messages{2} ']']);
assert(isequal(ids{3}, ids{1}) && isequal(ids{4}, ids{2}) && rows(ids{2}) > rows(ids{1}), 'fans in memory');

% Edits in memory, read back through the bindings' conversions.
pvHacOpen(fullfile(fixtures, 'multibeam.hac'));
read_to_end(100);
f = pvPingFanRead(1);
g = f;
g.m_maxRange = 0.57;
g.m_maxRangeWasFound = 1;
g.m_meanTimeCPU = f.m_meanTimeCPU + 10.9;
g.m_meanTimeFraction = 1234.5;
g.m_cumulatedNav = [1 2 3 4];
g.beam_data(1).m_bottomWasFound = 0;
g.beam_data(1).m_bottomRange = 5;
g.beam_data(2).m_bottomWasFound = 1;
g.beam_data(2).m_bottomRange = 0.57;
g.beam_data(3).m_bottomWasFound = 2;
g.beam_data(3).m_bottomRange = -0.57;
% The farthest bottom is not the maximum range written: that one stays.
g.beam_data(4).m_bottomWasFound = 1;
g.beam_data(4).m_bottomRange = 3;
g.navigationPosition.m_lattitudeDeg = 48.25;
g.navigationAttitude.sensorHeaveMeter = 1.5;
g.navigationAttribute.m_headingRad = 0.5;
pvPingFanWrite(f.m_pingId, g);
h = pvPingFanRead(1);
assert(h.m_maxRange == 569 * 0.001 && abs(h.m_maxRange - 0.569) < 1e-15 && h.m_maxRangeWasFound == 1);
assert(h.m_meanTimeCPU == f.m_meanTimeCPU + 10 && h.m_meanTimeFraction == 1234);
assert(isequal(h.m_cumulatedNav, [1 2 3]));
assert(isequal([h.beam_data.m_bottomWasFound], [0 1 1 1]));
assert(isequal([h.beam_data.m_bottomRange], [2147483.647, 569 * 0.001, -570 * 0.001, 3000 * 0.001]));
assert(h.navigationPosition.m_lattitudeDeg == 48.25 && h.navigationAttitude.sensorHeaveMeter == 1.5);
assert(h.navigationAttribute.m_headingRad == 0.5);
assert(isequal([h.beam_data.m_hacChannelId], [f.beam_data.m_hacChannelId]) && h.m_pingHacId == f.m_pingHacId);
% Heave follows the attitude written.
assert(h.beam_data(1).m_compensateheave == 1.5);
% A negative maximum range is truncated, a negative bottom floored.
g.m_maxRange = -0.57;
pvPingFanWrite(f.m_pingId, g);
assert(pvPingFanRead(1).m_maxRange == -569 * 0.001);
% Written back unchanged: the cumulated distance, to within rounding.
pvPingFanWrite(f.m_pingId, f);
h = pvPingFanRead(1);
assert(f.m_cumulatedDistance > 0 && abs(h.m_cumulatedDistance - f.m_cumulatedDistance) <= 4 * eps(f.m_cumulatedDistance));
h.m_cumulatedDistance = f.m_cumulatedDistance;
assert(isequal(h, f), 'written back unchanged');
% Without navigationPosition: the position stays, with no message.
lastwarn('');
g = rmfield(f, 'navigationPosition');
g.navigationAttitude.pitchRad = 0.25;
pvPingFanWrite(f.m_pingId, g);
assert(isempty(lastwarn()));
h = pvPingFanRead(1);
assert(isequal(h.navigationPosition, f.navigationPosition) && h.navigationAttitude.pitchRad == 0.25);
% A new id names the fan from then on.
g = f;
g.m_pingId = 77;
pvPingFanWrite(f.m_pingId, g);
assert(pvPingFanRead(1).m_pingId == 77);
expect_hac_error('Ping Fan not in memory check Id', @() pvPingFanWrite(f.m_pingId, f));
pvPingFanWrite(77, f);
assert(pvPingFanRead(1).m_pingId == f.m_pingId);
% A faulty field keeps the fields written before it, and none after.
g = f;
g.m_maxRange = 1.234;
g.m_meanTimeFraction = 42;
g = rmfield(g, 'm_meanTimeCPU');
g.navigationPosition.m_lattitudeDeg = 10;
expect_hac_error('Bad Structure', @() pvPingFanWrite(f.m_pingId, g));
h = pvPingFanRead(1);
assert(h.m_maxRange == 1234 * 0.001 && h.m_meanTimeFraction == 42 && h.m_meanTimeCPU == f.m_meanTimeCPU);
assert(isequal(h.navigationPosition, f.navigationPosition));
g = f;
g.beam_data(1).m_bottomWasFound = 0;
g.beam_data(2).m_bottomWasFound = 1;
g.beam_data(2).m_bottomRange = [];
expect_hac_error('Bad Structure', @() pvPingFanWrite(f.m_pingId, g));
h = pvPingFanRead(1);
assert(isequal([h.beam_data.m_bottomWasFound], [0 1 0 0]) && h.beam_data(1).m_bottomRange == 2147483.647);
pvPingFanWrite(f.m_pingId, f);
% A fan without a navigation object skips its structure, whatever it holds.
f0 = pvPingFanRead(0);
assert(isempty(f0.navigationAttribute));
g = f0;
g.navigationAttribute = 5;
pvPingFanWrite(f0.m_pingId, g);
% Structures the fan cannot take: "Bad Structure", nothing after the fault written.
bad = {@(g) setfield(g, 'm_cumulatedNav', [1 2]), @(g) setfield(g, 'm_pingId', int32(1)), ...
       @(g) setfield(g, 'm_maxRange', []), @(g) rmfield(g, 'm_cumulatedDistance'), ...
       @(g) setfield(g, 'navigationPosition', 5), @(g) setfield(g, 'navigationAttitude', []), ...
       @(g) setfield(g, 'navigationAttitude', rmfield(g.navigationAttitude, 'yawRad')), ...
       @(g) setfield(g, 'beam_data', g.beam_data(1:3)), @(g) rmfield(g, 'beam_data'), ...
       @(g) setfield(g, 'beam_data', 1), @(g) setfield(g, 'beam_data', rmfield(g.beam_data, 'm_bottomWasFound'))};
for k = 1:numel(bad)
  expect_hac_error('Bad Structure', @() pvPingFanWrite(f.m_pingId, bad{k}(f)));
end
assert(isequal(pvPingFanRead(1), f), 'the faults came after every field that differs');

% A polar matrix written, then the fan's bottoms: both read back as written.
m = pvPolarMatrixRead(f.m_pingId, 0);
m.m_Amplitude(1, 2) = -3.7;
pvPolarMatrixWrite(f.m_pingId, 0, m);
g = f;
g.beam_data(2).m_bottomWasFound = 1;
g.beam_data(2).m_bottomRange = 0.57;
pvPingFanWrite(f.m_pingId, g);
r = pvPolarMatrixRead(f.m_pingId, 0);
assert(r.m_Amplitude(1, 2) == -3 && isequal(r.m_Amplitude(2:end, :), m.m_Amplitude(2:end, :)));
assert(pvPingFanRead(1).beam_data(2).m_bottomRange == 569 * 0.001);

% Refusals, with their exact texts.
calls = {
  'Either Zero or Two Input argument needed : the dest directory and the file Name prefix', @() pvWriteBegin(root);
  'Either Zero or Two Input argument needed : the dest directory and the file Name prefix', @() pvWriteBegin(root, 'a', 'b');
  'Input must be a string.', @() pvWriteBegin(1, 'p');
  'Input 1 must be a row vector.', @() pvWriteBegin([root; root], 'p');
  'Input 1 must be a row vector.', @() pvWriteBegin('', 'p');
  'Input must be a string.', @() pvWriteBegin(root, {'p'});
  'Input 2 must be a row vector.', @() pvWriteBegin(root, ['pq'; 'rs']);
  'Input 2 must be a row vector.', @() pvWriteBegin(root, '');
  'Two Input argument needed :   the pingFan ID, and the pingFan structure ', @() pvPingFanWrite();
  'Two Input argument needed :   the pingFan ID, and the pingFan structure ', @() pvPingFanWrite(f.m_pingId);
  'Two Input argument needed :   the pingFan ID, and the pingFan structure ', @() pvPingFanWrite(f.m_pingId, f, 1);
  'Input 1 must be a number (double in fact).', @() pvPingFanWrite('1', f);
  'Input 1 must be a number (double in fact).', @() pvPingFanWrite([], f);
  'Input 2 Bad structure argument', @() pvPingFanWrite(f.m_pingId, 5);
  'Input 2 Bad structure argument', @() pvPingFanWrite(f.m_pingId, {f});
  'Ping Fan not in memory check Id', @() pvPingFanWrite(99, f);
  'Ping Fan not in memory check Id', @() pvPingFanWrite(NaN, f);
  'Ping Fan not in memory check Id', @() pvPingFanWrite(-1, f);
  'Ping Fan not in memory check Id', @() pvPingFanWrite(99, struct('a', 1));
  'Bad Structure', @() pvPingFanWrite(f.m_pingId, struct('a', 1));
  'Bad Structure', @() pvPingFanWrite(f.m_pingId, struct([]));
};
for k = 1:rows(calls)
  expect_hac_error(calls{k, 1}, calls{k, 2});
end
confirm_recursive_rmdir(false, 'local');
rmdir(root, 's');
