% nearest_resample and linear_resample: the tabulated examples, agreement with
% interp1 where the two definitions agree, shapes, and wrong calls that end in
% their exact texts while Octave stays alive.

x = [1 2 3]; y = [10 20 30];
assert(nearest_resample(x, y, 1.5) == 20);   % a tie takes the larger x
assert(nearest_resample(x, y, 1.4) == 10);
assert(nearest_resample(x, y, 3) == 30);
assert(isnan(nearest_resample(x, y, 3.1)) && isnan(nearest_resample(x, y, 0.9)));
assert(linear_resample(x, y, 1.5) == 15 && linear_resample(x, y, 1) == 10);
assert(nearest_resample([3 2 1], [30 20 10], 1.5) == 20);
assert(linear_resample([3 2 1], [30 20 10], 2.5) == 25);
% NaN queries: nearest answers the first step's value, linear NaN.
assert(nearest_resample(x, y, NaN) == 10 && isnan(linear_resample(x, y, NaN)));

% xi's shape is kept, x and y may be rows or columns.
q = [1.2 2.7 0; 3 1.5 2];
r = linear_resample(x', y, q);
assert(isequal(size(r), [2 3]));
assert(isnan(r(1, 3)) && r(2, 1) == 30 && r(2, 2) == 15);
assert(isequal(size(nearest_resample(x, y, zeros(0, 4))), [0 4]));

% Against interp1 on random monotone tables and queries. The definitions
% agree inside the range for linear; nearest differs only on exact ties,
% where interp1 takes the smaller x and these take the larger.
rand('seed', 7);
for trial = 1:20
  n = 2 + floor(rand * 200);
  xs = cumsum(0.1 + rand(1, n));
  ys = randn(1, n);
  qs = xs(1) + (xs(end) - xs(1)) * rand(1, 500);
  qs = [qs xs];
  if mod(trial, 2) == 0
    xs = fliplr(xs); ys = fliplr(ys);
  end
  lin = linear_resample(xs, ys, qs);
  ref = interp1(xs, ys, qs, 'linear');
  assert(max(abs(lin - ref)) < 1e-12 * max(1, max(abs(ys))), sprintf('linear trial %d', trial));
  near = nearest_resample(xs, ys, qs);
  refn = interp1(xs, ys, qs, 'nearest');
  assert(isequal(near, refn), sprintf('nearest trial %d', trial));
  out = [min(xs) - 1, max(xs) + 1, min(xs) - 0.5];
  assert(all(isnan(linear_resample(xs, ys, out))) && all(isnan(nearest_resample(xs, ys, out))));
end

% Fewer than two knots, empty tables: NaN, nothing read.
assert(isnan(linear_resample(5, 7, 5)));
assert(all(isnan(nearest_resample(zeros(0, 5), [], [1 2]))));

% Wrong calls: exact texts (input numbers counted from 0, as these
% functions always have), Octave alive afterwards.
expect_error('', 'linear_resample requiert 3 arguments', @() linear_resample(x, y), 1);
expect_error('', 'nearest_resample requiert 3 arguments', @() nearest_resample(x, y, 1, 2), 1);
expect_error('', sprintf('L''argument 0 doit etre de type double\n.'), @() linear_resample(single(x), y, 1), 1);
expect_error('', sprintf('L''argument 1 doit etre de type double\n.'), @() nearest_resample(x, int32(y), 1), 1);
expect_error('', sprintf('L''argument 2 doit etre de type double\n.'), @() nearest_resample(x, y, single(1)), 1);
expect_error('', sprintf('L''argument 2 doit etre de type double\n.'), @() linear_resample(x, y, 'a'), 1);
expect_error('imaging:linear_resample:y', 'L''argument 1 doit contenir au moins 3 valeurs', @() linear_resample(x, [1 2], 1.5), 1);
expect_error('imaging:linear_resample:sparse', 'L''argument 0 ne doit pas etre creux', @() linear_resample(sparse(x), y, 1.5), 1);
try
  [a, b] = linear_resample(x, y, 1);
  error('two outputs accepted');
catch err
  assert(strcmp(err.message, 'linear_resample requiert un argument en sortie'));
end
assert(linear_resample(x, y, 2) == 20);
