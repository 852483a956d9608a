% file_relocate across file systems: the rename there copies the file and
% removes its source. Needs a second file system, SONAR_SECOND_FS_DIR or
% /dev/shm; without one the script says so and exits with the skip code.
other = getenv('SONAR_SECOND_FS_DIR');
if isempty(other)
  other = '/dev/shm';
end
[here, err, msg] = stat(tempdir());
assert(err == 0, msg);
[there, err] = stat(other);
if err ~= 0 || ~S_ISDIR(there.mode) || there.dev == here.dev
  printf('no second file system at %s\n', other);
  exit(77);
end

d = tempname(); mkdir(d);
src = fullfile(d, 'c.dat'); fid = fopen(src, 'w'); fwrite(fid, 'gamma'); fclose(fid);
dst = tempname(other);
ok = file_relocate(src, dst);
assert(islogical(ok) && isequal(size(ok), [1 1]) && ok);
assert(exist(src, 'file') == 0);
fid = fopen(dst); assert(strcmp(char(fread(fid)'), 'gamma')); fclose(fid);
assert(~file_relocate(src, dst));  % the source is gone
delete(dst); rmdir(d);
