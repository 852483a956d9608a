% simrad_beam_reflectivity_omp: the four methods against accumarray forms,
% the tabulated cases, and wrong calls.
rand('seed', 9);
M = 7; N = 11;
counts = single(floor(rand(M, N) * 5));
counts(2, 3) = NaN; counts(4, 4) = 2.9;
n = double(counts); n(isnan(n)) = 0; n = floor(n);
% Cell of every sample: ping after ping, beam after beam within a ping.
cell_of = [];
for r = 1:M
  for b = 1:N
    cell_of = [cell_of, repmat(r + (b - 1) * M, 1, n(r, b))];
  end
end
samples = single(-30 + 20 * rand(1, numel(cell_of)));
s = double(samples)';
expected = { ...
  1, accumarray(cell_of', s, [M * N 1], @mean, NaN); ...
  2, accumarray(cell_of', s, [M * N 1], @(x) 20 * log10(mean(10 .^ (x / 20))), NaN); ...
  3, accumarray(cell_of', s, [M * N 1], @(x) 10 * log10(mean(10 .^ (x / 10))), NaN); ...
  4, accumarray(cell_of', s, [M * N 1], @median, NaN)};
for e = 1:rows(expected)
  r = simrad_beam_reflectivity_omp(zeros(M, N), samples, counts, 1, expected{e, 1});
  assert(isa(r, 'single') && isequal(size(r), [M N]));
  want = single(reshape(expected{e, 2}, M, N));
  assert(isequaln(isnan(r), isnan(want)), sprintf('NaN cells, method %d', expected{e, 1}));
  assert(max(abs(r(:) - want(:))) < 1e-4, sprintf('method %d', expected{e, 1}));
end
r7 = simrad_beam_reflectivity_omp(zeros(M, N), samples, counts, 1, 7);
assert(all(r7(n > 0) == 0) && all(isnan(r7(n == 0))));

% The tabulated cases.
t = @(samples, method) simrad_beam_reflectivity_omp(0, single(samples), single(numel(samples)), 1, method);
assert(abs(t([0 20], 2) - 14.81) < 0.005 && abs(t([0 20], 3) - 17.03) < 0.005);
assert(t([0 20], 1) == 10 && t([0 20], 4) == 10 && t([1 NaN 3], 4) == 3);
% A template of any class sets only the size.
assert(isequal(size(simrad_beam_reflectivity_omp({1, 2; 3, 4}, single(1:4), single(ones(2)), 1, 1)), [2 2]));
% Counts beyond the samples: NaN, nothing read past them.
r = simrad_beam_reflectivity_omp(zeros(1, 2), single([1 2]), single([2 5]), 1, 1);
assert(r(1) == 1.5 && isnan(r(2)));

expect_error('', 'simrad_beam_reflectivity_omp requiert 5 arguments', @() simrad_beam_reflectivity_omp(0, single(1), single(1), 1), 1);
expect_error('imaging:simrad_beam_reflectivity_omp:counts', 'L''argument 3 (counts) doit contenir au moins 4 éléments', @() simrad_beam_reflectivity_omp(zeros(2, 2), single(1:4), single([1 1 1]), 1, 1), 1);
expect_error('imaging:simrad_beam_reflectivity_omp:samples', 'L''argument 2 (samples) doit être de type single', @() simrad_beam_reflectivity_omp(0, [1 2], single(1), 1, 1), 1);
