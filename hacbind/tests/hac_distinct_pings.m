function n = hac_distinct_pings(path)
  % Number of distinct ping numbers among the ping tuples (10030, 10031,
  % 10040) of a one-sounder HAC file, found by walking the tuple headers.
  f = fopen(path, 'rb');
  assert(f >= 0, ['cannot open ' path]);
  bytes = fread(f, Inf, 'uint8=>uint8');
  fclose(f);
  u32 = @(p) double(typecast(bytes(p + 1:p + 4), 'uint32'));
  u16 = @(p) double(typecast(bytes(p + 1:p + 2), 'uint16'));
  p = 0;
  if numel(bytes) >= 10 && u16(4) ~= 65535
    p = 4;   % the 4-byte prefix some writers put before the signature tuple
  end
  pings = [];
  while p + 6 <= numel(bytes)
    len = u32(p);
    type = u16(p + 4);
    if any(type == [10030 10031 10040]) && p + 20 <= numel(bytes)
      pings(end + 1) = u32(p + 16);
    end
    if type == 65534
      break;
    end
    p = p + len + 10;   % size field, type, data and attribute, backlink
  end
  n = numel(unique(pings));
end
