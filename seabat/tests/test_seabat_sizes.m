% Sizes the detector keeps in 16 bits: reduced rows (M') and beam numbers.
% A ping or image beyond them is refused before any work; one at each limit
% runs.

% Function, argument, call, text.
refused = {
  'seabat_amp_decimate', 'amplitudes', @() seabat_amp_decimate(zeros(1638650, 3, 'single')), ...
      'Input 1 (amplitudes) has 1638650 rows; at most 1638399 fit.'
  'seabat_amp_decimate', 'amplitudes', @() seabat_amp_decimate(zeros(1638400, 3, 'single')), ...
      'Input 1 (amplitudes) has 1638400 rows; at most 1638399 fit.'
  'seabat_r0_strip', 'reduced', @() seabat_r0_strip(ones(65600, 2, 'single'), 1, 2), ...
      'Input 1 (reduced) has 65600 rows; at most 65535 fit.'
  'seabat_r0_strip', 'reduced', @() seabat_r0_strip(ones(19, 65537, 'single'), 4, 2), ...
      'Input 1 (reduced) has 65537 columns; at most 65536 fit.'
  'seabat_r0_ping', 'reduced', @() seabat_r0_ping(ones(65536, 1, 'single'), 1, 2, 1, 10, 1, 1, 1), ...
      'Input 1 (reduced) has 65536 rows; at most 65535 fit.'
  'seabat_r0_ping', 'reduced', @() seabat_r0_ping(ones(3, 65536, 'single'), 20, 2, NaN(1, 65536), 10, ones(1, 65536), 3 * ones(1, 65536), 1), ...
      'Input 1 (reduced) has 65536 columns; at most 65535 fit.'
  'seabat7111_amp_mask_prep', 'amplitudes', @() seabat7111_amp_mask_prep(zeros(1638400, 1, 'single'), 1, 1, 1638400, 1e-4, 0.02, 1e4, 0, 0), ...
      'Input 1 (amplitudes) has 1638400 rows; at most 1638399 fit.'
  'seabat7111_amp_mask_prep', 'amplitudes', @() seabat7111_amp_mask_prep(zeros(2, 65536, 'single'), 1, ones(1, 65536), 2 * ones(1, 65536), 1e-4, 0.02, 1e4, zeros(1, 65536), 0), ...
      'Input 1 (amplitudes) has 65536 columns; at most 65535 fit.'
};
for k = 1:rows(refused)
  expect_seabat_error(['seabat:' refused{k, 1} ':' refused{k, 2}], refused{k, 3}, refused{k, 4});
end

% At each limit: 1638399 samples reduce by blocks of 25 to 65535 rows.
[r, dec] = seabat_amp_decimate(ones(1638399, 3, 'single'));
assert(isequal(size(r), [65535 3]) && dec == 25 && all(r(:) == 1));
% The hand-made strip of the R0 test: from its start row 4, row 15.
strip = ones(19, 1, 'single');
strip(12:18) = 5;
strip(19) = 1000;
% The same strip as the last 19 of 65535 reduced rows gives the same row,
% 65516 further down.
image = ones(65535, 2, 'single');
image(end - 18:end, 1) = strip;
[row, flag] = seabat_r0_strip(image, 65516 + 4, 2);
assert(row == 65516 + 15 && flag == 1, sprintf('row %g', row));
% 65536 beams alike give the row of one.
[row, flag] = seabat_r0_strip(repmat(strip, 1, 65536), 4, 2);
assert(row == 15 && flag == 1);
% 65535 beams alike in 20 strips give the R0 of 20 beams in 20 strips.
args = @(n) {repmat(strip, 1, n), 20, 2, NaN(1, n), 2, ones(1, n), 19 * ones(1, n), 1};
few = args(20);
r0_few = seabat_r0_ping(few{:});
many = args(65535);
[r0, ranges, flags] = seabat_r0_ping(many{:});
assert(isequaln(r0, r0_few) && ~isnan(r0), sprintf('r0 %g, %g with 20 beams', r0, r0_few));
assert(isequal(size(ranges), [1 65535]) && isequal(size(flags), [1 65535]));
% The 7111 mask preparation at both limits.
[r0, ranges] = seabat7111_amp_mask_prep(zeros(1638399, 1, 'single'), 1, 1, 1638399, 1e-4, 0.02, 1e4, 0, 0);
assert(isscalar(r0) && isequal(size(ranges), [1 1]));
[r0, ranges] = seabat7111_amp_mask_prep(zeros(2, 65535, 'single'), 1, ones(1, 65535), 2 * ones(1, 65535), 1e-4, 0.02, 1e4, zeros(1, 65535), 0);
assert(isscalar(r0) && isequal(size(ranges), [1 65535]));
