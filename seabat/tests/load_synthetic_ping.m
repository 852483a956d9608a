% ping = load_synthetic_ping(path): reads a ping written by seabat_synth_ping.
% Fields: amplitude and phase (single M x N, rows = samples, columns = beams;
% phase in counts of 180/32768 degree), angle (1 x N, degrees), bottom (1 x N,
% 1-based sample of the seabed on each beam's axis, NaN where it lies beyond
% the recorded samples), r0 (1-based sample of the minimum slant range),
% model (7111 or 7150).
function ping = load_synthetic_ping(path)
  f = fopen(path, 'r', 'ieee-le');
  assert(f >= 0, sprintf('cannot open %s', path));
  cleanup = onCleanup(@() fclose(f));
  head = fread(f, 4, 'single=>double');
  m = head(1); n = head(2);
  ping.model = head(3);
  ping.r0 = head(4) + 1;
  ping.angle = fread(f, [1 n], 'single=>double');
  bottom = fread(f, [1 n], 'single=>double');
  bottom(bottom < 0) = NaN;
  ping.bottom = bottom + 1;
  ping.amplitude = fread(f, [m n], 'single=>single');
  ping.phase = fread(f, [m n], 'single=>single');
  assert(isequal(size(ping.phase), [m n]), 'short ping file');
end
