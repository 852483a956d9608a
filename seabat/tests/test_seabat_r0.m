% seabat_r0_strip and seabat_r0_ping: hand-made strips, a synthetic ping,
% and wrong calls.

% Five beams (the last outside the strip) of 19 reduced rows (the last
% outside the strip): rows 4..11 at 1, rows 12..18 at 5. From start row 4
% the energy curve is half built at row 15.
r = ones(19, 5, 'single');
r(12:18, :) = 5;
r(19, :) = 1000;
r(:, 5) = NaN;
cases = [4 2 15 1; 4 8 15 1; 4 9 NaN 0; 13 2 NaN 0; 19 2 NaN 0; 20 2 NaN 0; 0 2 NaN 0];
for k = 1:rows(cases)
  [row, flag] = seabat_r0_strip(r, cases(k, 1), cases(k, 2));
  assert(isequaln(row, cases(k, 3)) && flag == cases(k, 4), sprintf('case %d', k));
end

% A synthetic 7111 ping: R0 from its reduced image lies within 6 rows
% before the true minimum slant range.
ping = load_synthetic_ping(synthetic_ping_file(7111, 60, 0));
[reduced, dec] = seabat_amp_decimate(ping.amplitude);
[nr, n] = size(reduced);
[r0, ranges, flags] = seabat_r0_ping(single(reduced), 20, 2, NaN(1, n), 10, ones(1, n), nr * ones(1, n), dec);
true_r0 = (ping.r0 - 1) / dec + 1;
assert(r0 <= true_r0 + 1 && r0 >= true_r0 - 6, sprintf('r0 %g, true %g', r0, true_r0));
assert(isequal(size(ranges), [1 n]) && isequal(size(flags), [1 n]));
assert(all(flags == 0 | flags == 1) && any(flags));
assert(min(ranges) == r0);
% Limits below the echo leave no strip to accept.
[r0, ranges] = seabat_r0_ping(single(reduced), 20, 2, 5 * ones(1, n), 10, ones(1, n), nr * ones(1, n), dec);
assert(isnan(r0));
% A 301-beam image of two rows has no room for an R0.
[r0, ranges, flags] = seabat_r0_ping(ones(2, 301, 'single'), 20, 1, NaN(1, 301), 1, ones(1, 301), 2 * ones(1, 301), 1);
assert(isnan(r0) && all(flags == 0));

% Wrong calls end in a clear error and leave Octave working.
lim = ones(1, n);
expect_seabat_error('seabat:seabat_r0_strip:threshold', @() seabat_r0_strip(r, 4));
expect_seabat_error('seabat:seabat_r0_strip:reduced', @() seabat_r0_strip(double(r), 4, 2));
expect_seabat_error('seabat:seabat_r0_strip:startRow', @() seabat_r0_strip(r, single(4), 2));
expect_seabat_error('seabat:seabat_r0_ping:decimation', @() seabat_r0_ping(single(reduced), 20, 2, lim, 10, lim, lim));
expect_seabat_error('seabat:seabat_r0_ping:stripCount', @() seabat_r0_ping(single(reduced), 0, 2, lim, 10, lim, lim, dec));
expect_seabat_error('seabat:seabat_r0_ping:stripCount', @() seabat_r0_ping(single(reduced), n + 1, 2, lim, 10, lim, lim, dec));
expect_seabat_error('seabat:seabat_r0_ping:stripCount', @() seabat_r0_ping(single(reduced), NaN, 2, lim, 10, lim, lim, dec));
expect_seabat_error('seabat:seabat_r0_ping:searchLimit', @() seabat_r0_ping(single(reduced), 20, 2, lim(1:10), 10, lim, lim, dec));
expect_seabat_error('seabat:seabat_r0_ping:upperLimit', @() seabat_r0_ping(single(reduced), 20, 2, lim, 10, lim, 1, dec));
expect_seabat_error('seabat:seabat_r0_ping:lowerLimit', @() seabat_r0_ping(single(reduced), 20, 2, lim, 10, single(lim), lim, dec));
assert(isequaln(seabat_r0_strip(r, 4, 2), 15));
