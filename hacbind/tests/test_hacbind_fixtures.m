% pvHacOpen, pvChunkRead, pvFileState and pvPingFanCount on small HAC files
% written by the test fixture program; the bindings share the kernel's reader.
fixtures = getenv('HACBIND_FIXTURE_DIR');
assert(exist(fullfile(fixtures, 'multibeam.hac'), 'file') == 2, ['fixtures missing in ' fixtures]);

function check_run(s, names, current)
  % The file run of pvFileState: the current index and the file names in order.
  assert(isequal(fieldnames(s.m_FileRun)', {'m_CurrentFileIdx', 'm_FileList'}));
  assert(s.m_FileRun.m_CurrentFileIdx == current);
  list = s.m_FileRun.m_FileList;
  assert(ischar(list) && size(list, 1) == numel(names));
  for k = 1:numel(names)
    row = deblank(list(k, :));
    assert(numel(row) >= numel(names{k}) && strcmp(row(end - numel(names{k}) + 1:end), names{k}), ...
           sprintf('row %d is [%s], expected %s', k, row, names{k}));
  end
end

% One multibeam file: three pings of four beams give three ping fans.
pvHacOpen(fullfile(fixtures, 'multibeam.hac'));
assert(pvPingFanCount() == 0);
s = pvFileState();
assert(isequal(s.m_StreamClosed, 0));
assert(ischar(s.m_StreamDescName) && ~isempty(s.m_StreamDescName));
check_run(s, {'multibeam.hac'}, 0);
assert(read_to_end(100) == 1);   % one chunk holds up to 100 ping fans
assert(pvPingFanCount() == 3);
assert(isequal(pvFileState().m_StreamClosed, 1));

% Opening another run forgets what was read; the split-beam file has four pings.
pvHacOpen(fullfile(fixtures, 'splitbeam.hac'));
assert(pvPingFanCount() == 0);
read_to_end(100);
assert(pvPingFanCount() == 4);
pvPingsClear();
assert(pvPingFanCount() == 0);

% A folder is a run of its .hac files in name order, listed as a padded char matrix.
pvHacOpen(fullfile(fixtures, 'run'));
check_run(pvFileState(), {'a.hac', 'long_name.hac'}, 0);
read_to_end(100);
assert(pvPingFanCount() == 4);
s = pvFileState();
check_run(s, {'a.hac', 'long_name.hac'}, 1);
assert(isequal(s.m_FileRun.m_FileList, ['a.hac        '; 'long_name.hac']), 'one row per file, padded with blanks');

% A file that does not exist: the kernel's error ends the call, Octave lives on.
missing = fullfile(fixtures, 'no_such_file.hac');
expect_hac_error(['HAC source not found: ' missing], @() pvHacOpen(missing));

% A damaged file: warnings for the bad tuples, an error for the tuple that
% runs past the end; the good ping is kept and Octave stays alive.
pvHacOpen(fullfile(fixtures, 'damaged.hac'));
lastwarn('');
threw = false;
for k = 1:10
  try
    pvChunkRead();
  catch err
    threw = true;
    past_end = 'HAC tuple size runs past the end of the file: ';
    assert(strncmp(err.message, past_end, numel(past_end)), ['error [' err.message ']']);
    break;
  end
  if pvFileState().m_StreamClosed
    break;
  end
end
assert(~isempty(lastwarn()), 'damaged tuples give warnings');
assert(threw, 'a tuple past the end of the file gives an error');
assert(pvPingFanCount() >= 1);

% The kernel stays usable after an error ended a call in the middle of a read.
pvHacOpen(fullfile(fixtures, 'multibeam.hac'));
read_to_end(100);
assert(pvPingFanCount() == 3);
