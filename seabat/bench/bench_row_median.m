% Row medians of synthetic pings: seabat_amp_median_comp (conversion to the
% raw ping, a selection per row, the division) against Octave's
% median(A, 2) alone on the same single matrix, with the same values. The
% last column times zeros(M, N) alone: the M x N double output every call of
% the function must create.
tool = getenv('SEABAT_SYNTH_PING');
geometries = {7111, 60; 7150, 200};
printf('%-6s %-12s %14s %14s %8s %14s\n', 'model', 'size', 'median(A,2) ms', 'median_comp ms', 'ratio', 'zeros(M,N) ms');
for g = 1:rows(geometries)
  path = [tempname() '.f32'];
  status = system(sprintf('"%s" %d "%s" %g', tool, geometries{g, 1}, path, geometries{g, 2}));
  assert(status == 0);
  ping = load_synthetic_ping(path);
  delete(path);
  a = ping.amplitude;
  reps = 7;
  tb = zeros(reps, 1); tm = zeros(reps, 1); tz = zeros(reps, 1);
  for k = 1:reps
    t = tic; med = median(a, 2); tb(k) = toc(t);
    t = tic; got = seabat_amp_median_comp(a); tm(k) = toc(t);
    clear z; t = tic; z = zeros(size(a)); tz(k) = toc(t);
  end
  % The same values: quotients by the medians Octave finds.
  med = double(med);
  expected = fix(double(a) ./ med);
  expected(med <= 0, :) = 0;
  expected = mod(expected, 65536);
  assert(isequal(got, expected), 'row medians differ');
  printf('%-6d %-12s %14.2f %14.2f %7.1fx %14.2f\n', geometries{g, 1}, sprintf('%dx%d', columns(a), rows(a)), ...
         1000 * median(tb), 1000 * median(tm), median(tb) / median(tm), 1000 * median(tz));
end
