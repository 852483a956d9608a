% physical_memory_kib, disk_space_mib and file_relocate: values against the
% system's own reports, renames, and the checks with their exact texts and
% identifiers.

% Memory: the total is MemTotal of /proc/meminfo, in KiB.
[total, avail] = physical_memory_kib();
[~, line] = system('grep ^MemTotal: /proc/meminfo');
assert(total == sscanf(line, 'MemTotal: %d'));
assert(avail > 0 && avail <= total);
t1 = physical_memory_kib(1, 'x', {});   % inputs are not looked at
assert(t1 == total);
expect_error('', 'Too many output arguments.', @() physical_memory_kib(), 3);

% Disk space: all free blocks of the volume (stat -f's "Free", not "Available").
d = tempname(); mkdir(d);
function [v, free] = stat_volume(d)
  [~, out] = system(sprintf('stat -f -c "%%S %%b %%f" %s', d));
  v = sscanf(out, '%d %d %d');
  free = floor(v(1) * v(3) / 2^20);
end
% Other processes write to the volume meanwhile: the free space read lies
% within what stat saw around the call, give or take their writes. A file
% written and deleted between the two stats (other tests, builds) escapes both:
% such a measurement is taken again.
for attempt = 1:20
  [~, before] = stat_volume(d);
  [all_mib, free_mib] = disk_space_mib(d);
  [v, after] = stat_volume(d);
  if free_mib >= min(before, after) - 64 && free_mib <= max(before, after) + 64
    break;
  end
end
assert(all_mib == floor(v(1) * v(2) / 2^20));
assert(free_mib >= min(before, after) - 64 && free_mib <= max(before, after) + 64, ...
       sprintf('free %d MiB, stat %d then %d', free_mib, before, after));
[a, b] = disk_space_mib('/no/such/folder/anywhere');
assert(isnan(a) && isnan(b));
expect_error('MATLAB:diskSpaceQuery:inputNotString', 'Input must be a string.', @() disk_space_mib(3), 2);
expect_error('', 'bin_average_omp requiert 1 arguments', @() disk_space_mib(), 2);
expect_error('MATLAB:diskSpaceQuery:inputNotString', 'Input must be a string.', @() disk_space_mib(3, 4), 2);
expect_error('', 'bin_average_omp requiert 1 arguments', @() disk_space_mib(d, d), 2);
expect_error('', 'bin_average_omp requiert 2 arguments', @() disk_space_mib(d), 1);

% Renames.
src = fullfile(d, 'a.dat'); fid = fopen(src, 'w'); fwrite(fid, 'alpha'); fclose(fid);
mkdir(fullfile(d, 'sub'));
dst = fullfile(d, 'sub', 'b.dat');
ok = file_relocate(src, dst);
assert(islogical(ok) && isequal(size(ok), [1 1]) && ok);
assert(exist(dst, 'file') == 2 && exist(src, 'file') == 0);
assert(~file_relocate(src, dst));   % again: nothing to rename
other = fullfile(d, 'c.dat'); fid = fopen(other, 'w'); fwrite(fid, 'gamma'); fclose(fid);
assert(~file_relocate(other, dst));  % an existing target is never replaced
fid = fopen(dst); assert(strcmp(char(fread(fid)'), 'alpha')); fclose(fid);
assert(~file_relocate(fullfile(d, 'sub'), fullfile(d, 'sub2')));  % folders are refused
expect_error('MATLAB:fileRelocate:inputNotString', 'Input must be a string.', @() file_relocate(1, 'x'), 1);
expect_error('MATLAB:fileRelocate:outputNotString', 'Output must be a string.', @() file_relocate('x', 2), 1);
expect_error('', 'bin_average_omp requiert 2 arguments', @() file_relocate('x'), 1);
expect_error('', 'bin_average_omp requiert 2 arguments', @() file_relocate(), 1);
expect_error('', 'bin_average_omp requiert 2 arguments', @() file_relocate('x', 'y', 'z'), 1);
delete(dst); delete(other); rmdir(fullfile(d, 'sub')); rmdir(d);
