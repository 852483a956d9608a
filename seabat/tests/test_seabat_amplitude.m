% seabat_shape_probe, seabat_shape_probe_dbl, seabat_amp_detect_beam and
% seabat7111_amp_mask_prep: hand-made windows, a synthetic ping, wrong calls.

% Concentration test: ten equal samples hold half their energy between the
% positions at -0.3 and +0.3; one strong middle sample holds nearly all.
shape_cases = {ones(1, 10), 0; [1 1 1 1 30 1 1 1 1 1], 1; [30 1 1 1 1 1 1 1 1 1], 0};
for k = 1:rows(shape_cases)
  got = seabat_shape_probe(single(shape_cases{k, 1}), 0:9);
  assert(isequal(got, shape_cases{k, 2}), sprintf('shape case %d', k));
end
assert(seabat_shape_probe(single([1 9 1]), [7 7 7]) == 0);
assert(seabat_shape_probe(single(5), 3) == 0);

% Double-echo test on ten samples: h = 4, e = 6, s = 1.
dbl_cases = {[1 1 1 10 1 1 10 1 1 1], 100, 2:10; ...
             [1 1 1 10 0.01 0.01 0.4 0.01 0.01 0.01], 100, 1:6; ...
             [1 1 1 10 1 1 10 1 1 1], 104, []; ...
             ones(1, 10), 100, []};
for k = 1:rows(dbl_cases)
  got = seabat_shape_probe_dbl(0:9, single(dbl_cases{k, 1}), [], 100, single(dbl_cases{k, 2}), 0);
  assert(isequal(got, dbl_cases{k, 3}), sprintf('double-echo case %d', k));
end

% One beam: two equal samples at 1-based 201 and 202 have a barycentre of
% 200.5 (0-based) with spread 0.5; pulseSamples 4 takes the whole window.
[range, quality] = seabat_amp_detect_beam(3, [201 202], single([50 50]), 7111, 2, 2, 1000, 0, 100);
assert(abs(range - 200.5) < 1e-4, sprintf('range %g', range));
assert(abs(quality - log10(200.5 / (0.4 * 0.5 * sqrt(4 / 0.5)))) < 1e-5, sprintf('quality %g', quality));
% The last sample of the ping rejects the beam; beam 1000 is the last kept.
[range, quality] = seabat_amp_detect_beam(1000, [999 1000], single([50 50]), 7111, 2, 2, 1000, 0, 100);
assert(range == -1 && isnan(quality));
% All amplitudes 0: no spread, no quality.
[range, quality] = seabat_amp_detect_beam(1, [10 11 12], single([0 0 0]), 7150, 2, 1, 1000, 2, 100);
assert(range == -1 && isnan(quality));

% Coarse detection and 7111 mask preparation of a synthetic flat ping.
ping = load_synthetic_ping(synthetic_ping_file(7111, 60, 0));
[m, n] = size(ping.amplitude);
[~, dec] = seabat_amp_decimate(ping.amplitude);
lo = ones(1, n); hi = m * ones(1, n);
[r0, ranges, second, centre, nadir, peak, halfw, first, last] = ...
  seabat7111_amp_mask_prep(ping.amplitude, 1, lo, hi, 0.0002, 1.5 * pi / 180, 16000, ping.angle, 0);
assert(r0 <= ping.r0 + dec && r0 >= ping.r0 - 7 * dec, sprintf('r0 %g, true %g', r0, ping.r0));
for v = {ranges, second, centre, peak, halfw}
  assert(isequal(size(v{1}), [1 n]));
end
valid = ~isnan(ranges);
assert(sum(valid) > n / 2);
assert(isequal(isnan(centre), ~valid) && isequal(isnan(halfw), ~valid) && all(isnan(second(~valid))));
% Away from R0 and within 45 degrees the coarse ranges sit near the seabed.
far = valid & abs(ping.angle) <= 45 & ping.bottom > 1.05 * ping.r0;
assert(any(far));
assert(all(abs(ranges(far) - ping.bottom(far)) <= 7 * dec));
% Half-widths are at least the decimation plus four pulse lengths (4 samples each).
assert(all(halfw(valid) >= dec + 16));
assert(all(peak(valid) > 0));
assert(isscalar(nadir) && isscalar(first) && isscalar(last) && first < nadir && nadir < last);
assert(abs(ping.angle(nadir)) < 5);

% Seven beams leave no strip: the coarse detection fails, outputs say so.
[r0, ranges, second, centre, nadir, peak, halfw, first, last] = ...
  seabat7111_amp_mask_prep(ping.amplitude(:, 1:7), 1, lo(1:7), hi(1:7), 0.0002, 0.026, 16000, ping.angle(1:7), 0);
assert(isnan(r0) && all(isnan(ranges)) && isnan(nadir) && all(isnan(halfw)));
assert(isequal(size(first), [0 0]) && isequal(size(last), [0 0]));

% Wrong calls end in a clear error and leave Octave working.
a = single(ones(10, 3));
expect_seabat_error('seabat:seabat_amp_detect_beam:beam', @() seabat_amp_detect_beam(0, 1:3, single(1:3), 7111, 2, 2, 100, 0, 10));
expect_seabat_error('seabat:seabat_amp_detect_beam:beam', @() seabat_amp_detect_beam(1001, 1:3, single(1:3), 7111, 2, 2, 100, 0, 10));
expect_seabat_error('seabat:seabat_amp_detect_beam:beam', @() seabat_amp_detect_beam(NaN, 1:3, single(1:3), 7111, 2, 2, 100, 0, 10));
expect_seabat_error('seabat:seabat_amp_detect_beam:amplitudes', @() seabat_amp_detect_beam(1, 1:3, single(1:2), 7111, 2, 2, 100, 0, 10));
expect_seabat_error('seabat:seabat_amp_detect_beam:r0', @() seabat_amp_detect_beam(1, 1:3, single(1:3), 7111, 2, 2, 100, 0));
expect_seabat_error('seabat:seabat_amp_detect_beam:samples', @() seabat_amp_detect_beam(1, [], single(1:3), 7111, 2, 2, 100, 0, 10));
expect_seabat_error('seabat:seabat_shape_probe:amplitudes', @() seabat_shape_probe(single(1:2), 1:3));
expect_seabat_error('seabat:seabat_shape_probe:positions', @() seabat_shape_probe(single(1:3)));
expect_seabat_error('seabat:seabat_shape_probe:amplitudes', @() seabat_shape_probe(1:3, 1:3));
expect_seabat_error('seabat:seabat_shape_probe_dbl:positions', @() seabat_shape_probe_dbl(1:3, single(1:4), [], 10, single(5), 0));
expect_seabat_error('seabat:seabat_shape_probe_dbl:barycentre', @() seabat_shape_probe_dbl(1:4, single(1:4), [], 10, 5, 0));
expect_seabat_error('seabat:seabat_shape_probe_dbl:reserved', @() seabat_shape_probe_dbl(1:4, single(1:4), [], 10, single(5)));
expect_seabat_error('seabat:seabat7111_amp_mask_prep:angles', @() seabat7111_amp_mask_prep(a, 1, ones(1, 3), ones(1, 3), 1e-4, 0.02, 1e4, [0 1], 0));
expect_seabat_error('seabat:seabat7111_amp_mask_prep:amplitudes', @() seabat7111_amp_mask_prep(double(a), 1, ones(1, 3), ones(1, 3), 1e-4, 0.02, 1e4, 1:3, 0));
expect_seabat_error('seabat:seabat7111_amp_mask_prep:detectionMode', @() seabat7111_amp_mask_prep(a, 1, ones(1, 3), ones(1, 3), 1e-4, 0.02, 1e4, 1:3));
assert(seabat_shape_probe(single([1 1 1 1 30 1 1 1 1 1]), 0:9) == 1);
