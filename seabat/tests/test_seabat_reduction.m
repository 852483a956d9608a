% seabat_amp_decimate, seabat_amp_median_comp and seabat_amp_detect_comp:
% results against Octave's own computation, and wrong calls.

% Decimation: M = 200 is a plain copy; 201 smooths one-sample blocks over
% three beams; 1000 gives blocks of 4 and 250 rows.
cases = [200 1 200; 201 1 201; 1000 4 250; 1003 4 250];
for k = 1:rows(cases)
  m = cases(k, 1); n = 6;
  a = single(mod((1:m)' * 7 + (1:n) .^ 2 * 3, 50));
  [r, dec] = seabat_amp_decimate(a);
  assert(dec == cases(k, 2), sprintf('decimation for M = %d', m));
  assert(isequal(size(r), [cases(k, 3) n]), sprintf('size for M = %d', m));
  assert(isa(r, 'double'));
  if m <= 200
    assert(isequal(r, double(a)));
    continue;
  end
  blocks = floor(m / dec);
  means = squeeze(sum(reshape(double(a(1:blocks * dec, :)), dec, blocks, n), 1)) / dec;
  assert(max(abs(r(:, [1 n])(:) - means(:, [1 n])(:))) < 1e-4, 'edge beams are not smoothed');
  smoothed = (means(:, 1:n-2) + means(:, 2:n-1) + means(:, 3:n)) / 3;
  assert(max(abs(r(:, 2:n-1)(:) - smoothed(:))) < 1e-4, sprintf('smoothing for M = %d', m));
end
% A ping of 301 beams and 3 samples reduces to itself.
[r, dec] = seabat_amp_decimate(single(ones(3, 301) * 7));
assert(dec == 1 && isequal(r, ones(3, 301) * 7));

% Row medians: whole quotients kept in 16 bits, a row whose median is not
% positive becomes 0.
a = single(mod((1:64)' * (3:11) * 37, 1001));
a(5, :) = 0;
a(6, 1:5) = 0;
a(7, 1:4) = 0;
a(7, 9) = 60000;
med = median(double(a), 2);
expected = fix(double(a) ./ med);
expected(med <= 0, :) = 0;
expected = mod(expected, 65536);
got = seabat_amp_median_comp(a);
assert(isequal(got, expected), 'row medians');
% Amplitudes are truncated toward zero and kept in 16 bits: -1.5 is 65535.
assert(isequal(seabat_amp_median_comp(single([3.7 -1.5 2])), [1 21845 0]));

% Barycentre refinement of one beam: a symmetric peak at sample 4 (1-based).
x = single([0 1 2 4 2 1 0]);
assert(seabat_amp_detect_comp(x, 1, 8, 4) == 5.5);   % offset 1: not subtracted
assert(seabat_amp_detect_comp(x, 1, 8, 7) == 4.5);   % peak too near the end: offset 0
assert(seabat_amp_detect_comp(single([0 0 5 0 0]), 1, 6, 3) == 4.5);
% An empty window has no barycentre (-1); + first (1) + 0.5.
assert(seabat_amp_detect_comp(x', 2.9, 2.2, 4) == 0.5);

% Wrong calls end in a clear error and leave Octave working.
expect_seabat_error('seabat:seabat_amp_decimate:amplitudes', @() seabat_amp_decimate());
expect_seabat_error('seabat:seabat_amp_decimate:amplitudes', @() seabat_amp_decimate([1 2; 3 4]));
expect_seabat_error('seabat:seabat_amp_decimate:amplitudes', @() seabat_amp_decimate(single([])));
expect_seabat_error('seabat:seabat_amp_median_comp:amplitudes', @() seabat_amp_median_comp(int16([1 2])));
expect_seabat_error('seabat:seabat_amp_median_comp:amplitudes', @() seabat_amp_median_comp(single([1+i 2])));
expect_seabat_error('seabat:seabat_amp_detect_comp:peak', @() seabat_amp_detect_comp(x, 1, 8));
expect_seabat_error('seabat:seabat_amp_detect_comp:samples', @() seabat_amp_detect_comp(double(x), 1, 8, 4));
expect_seabat_error('seabat:seabat_amp_detect_comp:first', @() seabat_amp_detect_comp(x, 0, 8, 4));
expect_seabat_error('seabat:seabat_amp_detect_comp:first', @() seabat_amp_detect_comp(x, NaN, 8, 4));
expect_seabat_error('seabat:seabat_amp_detect_comp:end', @() seabat_amp_detect_comp(x, 1, 9, 4));
expect_seabat_error('seabat:seabat_amp_detect_comp:end', @() seabat_amp_detect_comp(x, 1, [], 4));
seabat_amp_decimate(single(ones(4, 3)));  % no output requested: ans only
assert(seabat_amp_detect_comp(x, 1, 8, 4) == 5.5);
