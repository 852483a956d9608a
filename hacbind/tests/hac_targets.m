function t = hac_targets(path)
  % Single targets of a HAC file found by walking its tuples (10090): one row
  % per target, [ping number, range m, compensated TS dB, uncompensated TS dB,
  % along-ship angle rad, athwart-ship angle rad].
  f = fopen(path, 'rb');
  assert(f >= 0, ['cannot open ' path]);
  bytes = fread(f, Inf, 'uint8=>uint8');
  fclose(f);
  u32 = @(p) double(typecast(bytes(p + 1:p + 4), 'uint32'));
  i32 = @(p) double(typecast(bytes(p + 1:p + 4), 'int32'));
  u16 = @(p) double(typecast(bytes(p + 1:p + 2), 'uint16'));
  i16 = @(p) double(typecast(bytes(p + 1:p + 2), 'int16'));
  p = 0;
  if numel(bytes) >= 10 && u16(4) ~= 65535
    p = 4;
  end
  t = zeros(0, 6);
  while p + 6 <= numel(bytes)
    len = u32(p);
    type = u16(p + 4);
    if type == 10090
      ping = u32(p + 16);
      for j = 0:u32(p + 32) - 1
        q = p + 36 + 12 * j;
        t(end + 1, :) = [ping, i32(q) * 1e-4, i16(q + 4) * 0.01, i16(q + 6) * 0.01, ...
                         i16(q + 8) * 0.01 * pi / 180, i16(q + 10) * 0.01 * pi / 180];
      end
    end
    if type == 65534
      break;
    end
    p = p + len + 10;
  end
end
