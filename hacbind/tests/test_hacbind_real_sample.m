% The real EK60 recording converted to HAC opens and reads to its end, one
% ping fan per ping number, seen by every binding of the process.
sample = getenv('HACBIND_REAL_SAMPLE');
if isempty(sample) || ~exist(sample, 'file')
  printf('SKIPPED: real HAC sample not found (%s)\n', sample);
  return;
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

pvPingsClear();
assert(pvPingFanCount() == 0);
