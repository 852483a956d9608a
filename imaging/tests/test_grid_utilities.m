% row_span_masks_omp, level_quantize_omp, nan_fill_mean_omp and bin_average
% against the Octave expressions a user would write, their edge cases, and
% wrong calls that end in a clear error while Octave stays alive.
rand('seed', 5);

% row_span_masks_omp against movmax/movmin with shrinking ends; a window
% reaching left of the row (and one wider than the row) also holds a 0.
for trial = 1:12
  M = 1 + floor(rand * 6); N = 1 + floor(rand * 30);
  img = single(rand(M, N) > 0.4) .* single(1 + rand(M, N));
  img(rand(M, N) > 0.9) = NaN;          % NaN counts as non-zero
  mask = double(img ~= 0);
  for h = unique([0 1 3 N - 1 N N + 2])
    [mx, mn] = row_span_masks_omp(img, h, 1);
    assert(isa(mx, 'single') && isequal(size(mx), [M N]));
    if h >= 1 && 2 * h + 1 <= N
      emx = movmax(mask, [h h], 2);
      emn = movmin(mask, [h h], 2);
    else
      % movmax here answers wrongly for a one-column window and fails for
      % one wider than the row: the clipped window, written out.
      emx = zeros(M, N); emn = zeros(M, N);
      for c = 1:N
        cols = max(1, c - h):min(N, c + h);
        emx(:, c) = max(mask(:, cols), [], 2);
        emn(:, c) = min(mask(:, cols), [], 2);
      end
    end
    emn(:, 1:min(h, N)) = 0;
    if h >= N
      emn(:) = 0;
    end
    assert(isequal(double(mx), emx), sprintf('max, trial %d, h %d', trial, h));
    assert(isequal(double(mn), emn), sprintf('min, trial %d, h %d', trial, h));
  end
end
[mx, mn] = row_span_masks_omp(single([1 1 1 1 1]), 1, 4, 'unused');
assert(isequal(mn, single([0 1 1 1 1])));
printed = evalc('[mx, mn] = row_span_masks_omp(single(eye(3)), int32(1), 1);');
assert(numel(regexp(printed, '^Total time: \d+\.\d{6}\n$')) == 1, printed);
[mx, mn] = row_span_masks_omp(zeros(0, 3, 'single'), 2, 1);
assert(isequal(size(mx), [0 3]));

% level_quantize_omp
q = level_quantize_omp([0 0.5 1 NaN], 0, [0 1], [1 10], 10, 1);
assert(isa(q, 'single') && isequal(q, single([1 5 10 0])));
q = level_quantize_omp(int64([2^40, 2^40 + 2e6]), 0, [0 2^41], [1 2^21 + 1], 2^21 + 1, 1);
assert(isequal(q, single([1048577 1048578])));       % 64-bit values read at their width
q = level_quantize_omp(uint8([0 255; 128 64]), 0, [0 255], [1 4], 4, 1);
assert(isequal(size(q), [2 2]) && q(1, 2) == 4 && q(1, 1) == 1);
q = level_quantize_omp(true(2, 2), 0, [0 1], [1 10], 10, 1);   % a class that is not read
assert(isequal(q, single(ones(2))));
assert(all(isnan(level_quantize_omp([0.2 0.7], 0, [0 1], [1 10], 1, 1))));  % one level
for nb = [1 4 100]
  assert(isequal(level_quantize_omp(magic(4), 1, [1 16], [1 8], 8, nb), level_quantize_omp(magic(4), 1, [1 16], [1 8], 8, 1)));
end

% nan_fill_mean_omp against a conv2 fill, interior only.
A = rand(40, 50); A(rand(size(A)) > 0.8) = NaN; A(10:14, 20:24) = NaN;
for w = [3 3; 5 3; 1 7; 4 4]'
  F = nan_fill_mean_omp(A, w, 1);
  hr = floor(w(1) / 2); hc = floor(w(2) / 2);
  K = ones(2 * hr + 1, 2 * hc + 1);
  valid = ~isnan(A); A0 = A; A0(~valid) = 0;
  S = conv2(A0, K, 'same'); C = conv2(double(valid), K, 'same');
  E = A;
  inner = false(size(A)); inner(hr + 1:end - hr, hc + 1:end - hc) = true;
  fill = inner & ~valid & C > 0;
  E(fill) = S(fill) ./ C(fill);
  assert(isequaln(isnan(F), isnan(E)), 'NaN pattern');
  assert(max(abs(F(~isnan(F)) - E(~isnan(E)))) < 1e-12, 'fill values');
end
B = [NaN 1 2; 3 NaN 4; 5 6 NaN];
F = nan_fill_mean_omp(B, [3 3], 1);
assert(isnan(F(1, 1)) && isnan(F(3, 3)) && F(2, 2) == 21 / 6);

% bin_average against accumarray.
vals = randn(1, 500); vals(7) = NaN;
idx = [floor(1 + 500 * rand(1, 800)) 0 501 NaN];
s1 = 0.5; s2 = 2; x1min = single(-3); x2min = single(10); x2max = single(60);
[m, c] = bin_average(vals, s1, s2, x1min, x2min, x2max, idx);
nb = ceil(double(x2max - x2min) / s2) + 1;
assert(isequal(size(m), [1 nb]) && isa(c, 'single') && isa(m, 'double'));
o1 = double(x1min) / s1 - 1; o2 = double(x2min) / s2 - 1;
ok = idx >= 1 & idx <= numel(vals) & ~isnan(idx);
k = idx(ok); v = vals(k); keep = ~isnan(v);
k = k(keep); v = v(keep);
b = floor((k + o1) * (s1 / s2) - o2) + 1;
in = b >= 1 & b <= nb;
ec = accumarray(b(in)', 1, [nb 1])';
em = accumarray(b(in)', v(in)', [nb 1], @mean, NaN)';
assert(isequal(c, single(ec)));
assert(isequaln(isnan(m), isnan(em)) && max(abs(m(~isnan(m)) - em(~isnan(em)))) < 1e-12);
[m, c] = bin_average(single(vals), single(s1), single(s2), x1min, x2min, x2max, single(idx));
assert(isa(m, 'single') && isequal(c, single(ec)));
[m, c] = bin_average([1 2 3], 1, 1, single(0), single(0), single(-5), [1 2 3]);   % x2max below x2min
assert(isempty(m) && isempty(c));
[m, c] = bin_average([1 2 3], 1, 0, single(0), single(0), single(5), [1 2 3]);    % zero step
assert(isempty(m) && isempty(c));
[m, c] = bin_average([1 2 3], 1, 1, single(0), single(-10), single(-8), [1 2 3]); % all past the last bin
assert(all(isnan(m)) && all(c == 0));

% Outputs are arrays of their own, whatever `builtin` means on the path: with
% one that answers a global G (or fails), every result stays right, the two
% outputs of row_span_masks_omp stay distinct and G is untouched.
img = single(rand(30, 40) > 0.5); img(3, 4) = NaN;
Q = magic(6); A = rand(12, 15); A(rand(size(A)) > 0.7) = NaN;
vals = randn(1, 60); idx = [floor(1 + 60 * rand(1, 90)) 0 61];
call = @() [nthargout(1:2, @row_span_masks_omp, single([1 0 0 0 0]), 1, 1), ...
            nthargout(1:2, @row_span_masks_omp, img, 2, 1), ...
            {level_quantize_omp(Q, 1, [1 36], [1 8], 8, 1), nan_fill_mean_omp(A, [3 5], 1)}, ...
            nthargout(1:2, @bin_average, vals, 1, 3, single(0), single(2), single(50), idx), ...
            nthargout(1:2, @bin_average, single(vals), 1, 3, single(0), single(2), single(50), idx)];
expected = call();
assert(isequal(expected{1}, single([1 1 0 0 0])) && isequal(expected{2}, single([0 0 0 0 0])));
global G
bodies = {'global G; r = G;', 'error(''no builtin here'');'};
shared = {single(7 * ones(1, 5)), single(7 * ones(30, 40)), single(7 * ones(6)), 7 * ones(12, 15), ...
          7 * ones(1, 17), single(7 * ones(1, 17))};  % one of each output's class and size
shadow = tempname(); mkdir(shadow);
warning('off', 'Octave:shadowed-function', 'local');
unwind_protect
  for k = 1:numel(bodies)
    fid = fopen(fullfile(shadow, 'builtin.m'), 'w');
    fprintf(fid, 'function r = builtin(varargin)\n  %s\nend\n', bodies{k});
    fclose(fid);
    addpath(shadow); rehash();
    for g = 1:numel(shared)
      G = shared{g};
      got = call();
      assert(isequal(G, shared{g}), sprintf('builtin %d: G %d overwritten', k, g));
      for j = 1:numel(expected)
        assert(isequaln(got{j}, expected{j}) && strcmp(class(got{j}), class(expected{j})), ...
               sprintf('builtin %d, G %d, result %d', k, g, j));
      end
    end
    rmpath(shadow);
  end
unwind_protect_cleanup
  if any(strcmp(strsplit(path(), pathsep()), shadow))
    rmpath(shadow);
  end
  confirm_recursive_rmdir(false, 'local');
  rmdir(shadow, 's');
  clear -global G
end_unwind_protect

% Wrong calls.
expect_error('', 'row_gap_interp_omp requiert 3 a 4 arguments', @() row_span_masks_omp(single(1), 1), 2);
expect_error('', 'row_gap_interp_omp requiert 2 arguments en sortie', @() row_span_masks_omp(single(1), 1, 1), 1);
expect_error('imaging:row_span_masks_omp:h', 'La demi-fenêtre h doit être positive ou nulle', @() row_span_masks_omp(single(1), -1, 1), 2);
expect_error('imaging:row_span_masks_omp:image', 'L''argument 1 (image) doit être de type single', @() row_span_masks_omp(1, 1, 1), 2);
expect_error('', 'level_quantize_mx requiert 6 arguments', @() level_quantize_omp(1, 0, [0 1], [1 2], 2), 1);
expect_error('imaging:level_quantize_omp:inRange', 'L''argument 3 (inRange) doit contenir au moins 2 éléments', @() level_quantize_omp(1, 0, 1, [1 2], 2, 1), 1);
expect_error('imaging:level_quantize_omp:image', 'L''argument 1 (image) ne doit pas être creux', @() level_quantize_omp(sparse(1), 0, [0 1], [1 2], 2, 1), 1);
expect_error('', 'nan_fill_avg_omp requiert 3 arguments', @() nan_fill_mean_omp(1, [3 3]), 1);
expect_error('imaging:nan_fill_mean_omp:window', 'La hauteur et la largeur de la fenêtre doivent être positives ou nulles', @() nan_fill_mean_omp(1, [-3 3], 1), 1);
expect_error('imaging:nan_fill_mean_omp:image', 'L''argument 1 (image) doit être de type double', @() nan_fill_mean_omp(single(1), [3 3], 1), 1);
expect_error('', 'bin_average_omp requiert 7 arguments', @() bin_average(1, 1, 1, 0, 0, 1), 2);
expect_error('', 'bin_average_omp requiert 2 arguments en sortie', @() bin_average(1, 1, 1, 0, 0, 1, 1), 1);
expect_error('imaging:bin_average:values', 'L''argument 1 (values) doit être de type double ou single', @() bin_average(int32(1), 1, 1, 0, 0, 1, 1), 2);
expect_error('imaging:bin_average:indices', 'L''argument 7 (indices) doit être de type double ou single', @() bin_average(1, 1, 1, 0, 0, 1, uint8(1)), 2);
expect_error('imaging:bin_average:indices', 'L''argument 7 (indices) est vide', @() bin_average(1, 1, 1, 0, 0, 1, zeros(0, 4)), 2);
[a, b] = row_span_masks_omp(single(1), 0, 1);
assert(a == 1 && b == 1);   % Octave still alive after the wrong calls
