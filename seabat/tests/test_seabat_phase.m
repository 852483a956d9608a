% seabat_phase_smooth, seabat_phase_mask_v5, seabat_phase_detect_beam,
% seabat_phase_detect_staged and seabat_bottom_merge: hand-made inputs, a
% synthetic ping, wrong calls.

% Filter: one beam of 200 samples, amplitude 100, phases alternating
% +-22.5 degrees. With range 101 (1-based) and half-width 10 samples
% 81..121 (1-based) are filtered, the others only converted.
m = 200;
alt = single(22.5 * (2 * mod((0:m - 1)', 2) - 1));
[plane, len] = seabat_phase_smooth(alt, single(100 * ones(m, 1)), 101, 10, 16000, 0.0002);
assert(len == 9);
inside = 81:121;
outside = setdiff(1:m, inside);
assert(all(abs(plane(inside)) < 10));
assert(isequal(plane(outside), double(alt(outside))));
% Range 11 raises the window start to sample 5 (1-based).
plane = seabat_phase_smooth(alt, single(100 * ones(m, 1)), 11, 10, 16000, 0.0002);
assert(isequal(plane(1:4), double(alt(1:4))) && abs(plane(5)) < 10);
% 180 degrees is count -32768, shown as +180; 90 degrees is count 16384.
% An amplitude of 0 outside the window keeps the 0.0 the plane starts with.
ph = single([180 * ones(m, 1), 90 * ones(m, 1)]);
amp = single(50 * ones(m, 2));
amp(20, :) = 0;
plane = seabat_phase_smooth(ph, amp, [NaN 101], [0 10], 16000, 0.0002);
assert(all(plane([1:19 21:m], 1) == 180) && plane(20, 1) == 0);
assert(plane(10, 2) == 90 && abs(plane(100, 2) - 90) < 1e-3 && plane(20, 2) == 0);

% Mask: ten beams split by nadir 5 into two runs of five, always kept from
% row floor(max(R0, shallowest range) x 1.02) on (0-based 30 here).
n = 10; m = 64;
[kept, plane] = seabat_phase_mask_v5(single(10 * ones(m, n)), single(100 * ones(m, n)), 21, 5, 31 * ones(1, n), [], 0.0002, 16000);
assert(isequal(kept, [zeros(30, n); ones(m - 30, n)]));
assert(all(isnan(plane(1:30, :))(:)) && all(plane(31:end, :)(:) == 10));
% One side of 41 beams with Gaussian amplitudes around beam 21: all-positive
% phases are dropped, a ramp through zero keeps the beams around the peak.
n = 41; m = 40;
amp = single(repmat(1000 * exp(-0.5 * ((0:n - 1) - 20) .^ 2 / 9), m, 1));
[kept, ~] = seabat_phase_mask_v5(single(10 + (0:n - 1)) .* ones(m, 1, 'single'), amp, 1, n, ones(1, n), [], 0.0002, 16000);
assert(~any(kept(:)));
[kept, plane] = seabat_phase_mask_v5(single(5 * ((0:n - 1) - 20) + 2) .* ones(m, 1, 'single'), amp, 1, n, ones(1, n), [], 0.0002, 16000);
assert(all(kept(2:end, 19:23)(:)) && ~any(kept(:, [1 n])(:)) && all(isnan(plane(:, 1))));

% One-mode detection: a ramp of 1 degree per sample through zero at 1050.5
% over samples 1000..1101 with +-1 degree of error; the compactions leave
% indices 16..82 of the 100 samples kept by the second one.
s = (1000:1101)';
ramp = single(s - 1050.5 + (2 * mod((0:101)', 2) - 1));
a = single(100 + mod((0:101)', 7));
for mode = 1:3
  [ok, range, quality, slope, res, count, s2, p2, a2, q2] = ...
    seabat_phase_detect_beam(s, ramp, a, [], 11, [], mode, [], 1, [], 7, [], 1, 1);
  assert(ok == 1 && abs(range - 1050.5) < 0.05 && abs(slope - 1) < 1e-3 && abs(res - 1) < 0.02 && count == 102);
  assert(quality > 3 && isequal(s2, (1017:1083)') && isequal(size(p2), [67 1]) && isequal(double(a2) .^ 2, q2));
end
% Around twice R0 (R0 + 1 = 525, middle sample 1050) the amplitudes become 1.
[~, ~, ~, ~, ~, ~, ~, ~, a2] = seabat_phase_detect_beam(s, ramp, a, [], 525, [], 2, [], 1, [], 7, [], 1, 1);
assert(all(a2 == 1));
% Fewer than two samples: no detection, the sample comes back.
[ok, range, quality, slope, res, count, s2] = seabat_phase_detect_beam(5, single(1), single(1), [], 11, [], 1, [], 1, [], 0, [], 1, 1);
assert(ok == 0 && isnan(range) && isnan(quality) && isnan(slope) && isnan(res) && count == 0 && s2 == 5);

% Staged detection of the same ramp on beam 2 of 3.
angles = [-50 30 50];
[range, quality, slope, count, res] = seabat_phase_detect_staged(s, ramp, a, [], 2, [], [], 1.5, 11, 3, [], 1, 1, angles);
assert(abs(range - 1050.5) < 0.1 && quality > 3 && abs(slope - 1) < 0.01 && count > 6 && count < 67 && res < 2);
[range, quality, slope, count, res] = seabat_phase_detect_staged(s(1:6), ramp(1:6), a(1:6), [], 2, [], [], 1.5, 11, 3, [], 1, 1, angles);
assert(isnan(range) && isnan(quality) && isnan(slope) && count == 0 && isnan(res));

% Merging: usability patterns 0 1 0 and 0 1 1 0 are discarded (the beams fall
% back to their good amplitude), 0 1 1 1 0 stays, and so does beam 1 (no left
% neighbour to test); status 1 = amplitude, 2 = phase.
good = [1 0 1 0 0 1 1 0 0 1 1 1 0];
nb = numel(good);
pq = 3 * good + 1 * ~good;
aq = 1 + 2 * ([0 0 1 0 0 1 1 0 0 0 0 0 0] | [1 zeros(1, nb - 1)]);
[r, st, q] = seabat_bottom_merge(500 * ones(1, nb), aq, 510 * ones(1, nb), pq, 10 * ones(1, nb), 5 * ones(1, nb), 16000, 0.0002);
expect_status = [2 NaN 1 NaN NaN 1 1 NaN NaN 2 2 2 NaN];
assert(isequaln(st, expect_status), mat2str(st));
assert(isequaln(r, [510 NaN 500 NaN NaN 500 500 NaN NaN 510 510 510 NaN]));
assert(isequaln(q(st == 2), [3 3 3 3]) && all(q(st == 1) == 3));
% A phase range beyond 200000 is dropped and the amplitude chosen; an
% amplitude range of exactly 2.1 or quality 2.09 is never chosen.
[r, st] = seabat_bottom_merge([500 500 2.1 500], [3 3 3 2.09], [510 3e5 510 510], [1 3 1 1], [10 10 10 10], [5 5 5 5], 16000, 0.0002);
assert(isequaln(st, [1 1 NaN NaN]) && isequaln(r, [500 500 NaN NaN]));

% N is the column count of the amplitude ranges, or their row count when they
% form one column; each per-beam input gives its first N values in column
% order.
m23 = [10 20 30; 40 50 60];
merge_cases = {  % ampRange, the other five per-beam inputs, expected bottomRange
  m23, @(v) v * ones(2, 3), [10 40 20];
  [10; 20; 30], @(v) v * ones(3, 1), [10 20 30];
  [10 20 30 40], @(v) v * ones(2, 2), [10 20 30 40];
  [10; 20; 30], @(v) v * ones(1, 3), [10 20 30];
  25, @(v) v, 25};
for k = 1:rows(merge_cases)
  [ar, per, expect] = merge_cases{k, :};
  [r, st, q] = seabat_bottom_merge(ar, per(3), ar, per(3), per(1), per(1), 1, 1);
  n = numel(expect);
  assert(isequal(r, expect) && isequal(st, 2 * ones(1, n)) && isequal(q, 3 * ones(1, n)), ...
         sprintf('matrix-shaped merge case %d', k));
end
expect_seabat_error('seabat:seabat_bottom_merge:phaseSlope', @() seabat_bottom_merge(m23, 3 * ones(2, 3), m23, 3 * ones(2, 3), ones(2, 1), ones(2, 3), 1, 1));
expect_seabat_error('seabat:seabat_bottom_merge:ampQuality', @() seabat_bottom_merge([10; 20; 30], [3 3], [10; 20; 30], 3 * ones(3, 1), ones(3, 1), ones(3, 1), 1, 1));
% A per-beam input shorter than N is refused naming N (at least 1 when N is
% 0); the other per-beam inputs are the amplitude ranges themselves.
merge_names = {'ampRange', 'ampQuality', 'phaseRange', 'phaseQuality', 'phaseSlope', 'phaseResidual'};
short_cases = {  % ampRange, the short input (1 for ampRange itself), its value, the text
  [10 20 30], 2, [], 'Input 2 (ampQuality) must hold at least 3 elements; it holds 0.';
  zeros(0, 3), 1, [], 'Input 1 (ampRange) must hold at least 3 elements; it holds 0.';
  zeros(1, 0), 1, [], 'Input 1 (ampRange) must hold at least 1 element; it holds 0.';
  zeros(3, 0), 1, [], 'Input 1 (ampRange) must hold at least 1 element; it holds 0.';
  [], 1, [], 'Input 1 (ampRange) must hold at least 1 element; it holds 0.';
  zeros(0, 1), 1, [], 'Input 1 (ampRange) must hold at least 1 element; it holds 0.';
  m23, 3, [10 20], 'Input 3 (phaseRange) must hold at least 3 elements; it holds 2.';
  [10; 20; 30], 4, 3, 'Input 4 (phaseQuality) must hold at least 3 elements; it holds 1.';
  [10 20 30 40], 5, ones(2, 1), 'Input 5 (phaseSlope) must hold at least 4 elements; it holds 2.';
  25, 6, zeros(1, 0), 'Input 6 (phaseResidual) must hold at least 1 element; it holds 0.'};
for k = 1:rows(short_cases)
  [ar, pos, value, text] = short_cases{k, :};
  args = [repmat({ar}, 1, 6), {1, 1}];
  if pos > 1
    args{pos} = value;
  end
  expect_seabat_error(['seabat:seabat_bottom_merge:' merge_names{pos}], @() seabat_bottom_merge(args{:}), text);
end

% Positions that a function does not read take any value: the results are
% those of the same call with [] there.
unread_cases = {  % function, its inputs, outputs, positions not read
  @seabat_shape_probe_dbl, {0:9, single([1 1 1 10 1 1 10 1 1 1]), [], 100, single(100), 0}, 1, 3;
  @seabat_phase_mask_v5, {single(10 * ones(64, 10)), single(100 * ones(64, 10)), 21, 5, 31 * ones(1, 10), [], 0.0002, 16000}, 2, 6;
  @seabat_phase_detect_beam, {s, ramp, a, [], 11, [], 1, [], 1, [], 7, [], 1, 1}, 10, [4 6 8 10 12];
  @seabat_phase_detect_staged, {s, ramp, a, [], 2, [], [], 1.5, 11, 3, [], 1, 1, angles}, 5, [4 6 7 11]};
odd_values = {'complex', 1i; 'sparse', sparse(1); 'cell', {1}; 'struct', struct('a', 1)};
for k = 1:rows(unread_cases)
  [f, args, nout, unread] = unread_cases{k, :};
  expected = cell(1, nout);
  [expected{:}] = f(args{:});
  for pos = unread
    for j = 1:rows(odd_values)
      call = args; call{pos} = odd_values{j, 2};
      got = cell(1, nout);
      [got{:}] = f(call{:});
      assert(isequaln(got, expected), sprintf('%s input %d given a %s', func2str(f), pos, odd_values{j, 1}));
    end
  end
end

% The filter and mask on a synthetic 7111 ping: the mask keeps samples only
% from the shallowest range on, and near the seabed of beams away from nadir.
ping = load_synthetic_ping(synthetic_ping_file(7111, 60, 0));
[m, n] = size(ping.amplitude);
bottom = ping.bottom;
bottom(isnan(bottom)) = m;
plane = seabat_phase_smooth(ping.phase * (180 / 32768), ping.amplitude, bottom, 30 * ones(1, n), 16000, 0.0002);
assert(isequal(size(plane), [m n]) && ~any(isnan(plane(:))));
nadir = find(abs(ping.angle) == min(abs(ping.angle)), 1);
[kept, masked] = seabat_phase_mask_v5(single(plane), ping.amplitude, ping.r0, nadir, bottom, [], 0.0002, 16000);
assert(~any(kept(1:floor(ping.r0 - 1), :)(:)));
assert(isequaln(isnan(masked), ~kept));
side = find(abs(ping.angle) > 30 & abs(ping.angle) < 55 & ~isnan(ping.bottom));
near = 0;
for b = side
  rows = find(kept(:, b));
  near = near + (~isempty(rows) && any(abs(rows - ping.bottom(b)) < 0.05 * ping.bottom(b)));
end
assert(near > 0.8 * numel(side), sprintf('%d of %d', near, numel(side)));

% Wrong calls.
one = single(ones(8, 4));
expect_seabat_error('seabat:seabat_phase_smooth:pulseLength', @() seabat_phase_smooth(one, one, ones(1, 4), ones(1, 4), 1));
expect_seabat_error('seabat:seabat_phase_smooth:phases', @() seabat_phase_smooth(ones(8, 4), one, ones(1, 4), ones(1, 4), 1, 1));
expect_seabat_error('seabat:seabat_phase_smooth:phases', @() seabat_phase_smooth(single(ones(8, 3)), one, ones(1, 4), ones(1, 4), 1, 1));
expect_seabat_error('seabat:seabat_phase_smooth:ranges', @() seabat_phase_smooth(one, one, ones(1, 3), ones(1, 4), 1, 1));
% The text shared by every detection function, with "element" for a count of 1.
expect_seabat_error('seabat:seabat_phase_smooth:phases', @() seabat_phase_smooth(single([]), one, ones(1, 4), ones(1, 4), 1, 1), ...
                    'Input 1 (phases) must hold at least 1 element; it holds 0.');
expect_seabat_error('seabat:seabat_phase_smooth:ranges', @() seabat_phase_smooth(one, one, ones(1, 3), ones(1, 4), 1, 1), ...
                    'Input 3 (ranges) must hold at least 4 elements; it holds 3.');
expect_seabat_error('seabat:seabat_phase_smooth:halfWidths', @() seabat_phase_smooth(one(:, 1), one(:, 1), 1, [], 1, 1), ...
                    'Input 4 (halfWidths) must hold at least 1 element; it holds 0.');
expect_seabat_error('seabat:seabat_phase_mask_v5:nadirBeam', @() seabat_phase_mask_v5(one, one, 1, 0, ones(1, 4), [], 1, 1));
expect_seabat_error('seabat:seabat_phase_mask_v5:nadirBeam', @() seabat_phase_mask_v5(one, one, 1, 5, ones(1, 4), [], 1, 1));
expect_seabat_error('seabat:seabat_phase_mask_v5:nadirBeam', @() seabat_phase_mask_v5(one, one, 1, NaN, ones(1, 4), [], 1, 1));
expect_seabat_error('seabat:seabat_phase_mask_v5:amplitudes', @() seabat_phase_mask_v5(one, [], 1, 1, ones(1, 4), [], 1, 1));
expect_seabat_error('seabat:seabat_phase_mask_v5:sampleRate', @() seabat_phase_mask_v5(one, one, 1, 1, ones(1, 4), [], 1));
expect_seabat_error('seabat:seabat_phase_detect_beam:mode', @() seabat_phase_detect_beam(s, ramp, a, [], 11, [], 4, [], 1, [], 7, [], 1, 1));
expect_seabat_error('seabat:seabat_phase_detect_beam:mode', @() seabat_phase_detect_beam(s, ramp, a, [], 11, [], 0, [], 1, [], 7, [], 1, 1));
expect_seabat_error('seabat:seabat_phase_detect_beam:amplitudes', @() seabat_phase_detect_beam(s, ramp, a(1:5), [], 11, [], 1, [], 1, [], 7, [], 1, 1));
expect_seabat_error('seabat:seabat_phase_detect_beam:quantFactor2', @() seabat_phase_detect_beam(s, ramp, a, [], 11, [], 1, [], 1, [], 7, [], 1));
expect_seabat_error('seabat:seabat_phase_detect_staged:beam', @() seabat_phase_detect_staged(s, ramp, a, [], 0, [], [], 1.5, 11, 3, [], 1, 1, angles));
expect_seabat_error('seabat:seabat_phase_detect_staged:beam', @() seabat_phase_detect_staged(s, ramp, a, [], 4, [], [], 1.5, 11, 3, [], 1, 1, angles));
expect_seabat_error('seabat:seabat_phase_detect_staged:angles', @() seabat_phase_detect_staged(s, ramp, a, [], 2, [], [], 1.5, 11, 4, [], 1, 1, angles));
expect_seabat_error('seabat:seabat_phase_detect_staged:beamCount', @() seabat_phase_detect_staged(s, ramp, a, [], 2, [], [], 1.5, 11, 0, [], 1, 1, angles));
big = (1:100001)';
expect_seabat_error('seabat:seabat_phase_detect_staged:samples', @() seabat_phase_detect_staged(big, single(big), single(big), [], 1, [], [], 1.5, 11, 3, [], 1, 1, angles));
expect_seabat_error('seabat:seabat_bottom_merge:phaseSlope', @() seabat_bottom_merge(ones(1, 4), ones(1, 4), ones(1, 4), ones(1, 4), ones(1, 3), ones(1, 4), 1, 1));
expect_seabat_error('seabat:seabat_bottom_merge:ampRange', @() seabat_bottom_merge(single(ones(1, 4)), ones(1, 4), ones(1, 4), ones(1, 4), ones(1, 4), ones(1, 4), 1, 1));
expect_seabat_error('seabat:seabat_bottom_merge:pulseLength', @() seabat_bottom_merge(ones(1, 4), ones(1, 4), ones(1, 4), ones(1, 4), ones(1, 4), ones(1, 4), 1));
disp('seabat phase functions: ok');
