% The co-occurrence kernel against graycomatrix of Octave's image package:
% level 0 is "no data" here, so graycomatrix's first row and column are
% dropped before normalising by the pair count.
addpath(getenv('SONAR_TEST_MEX_DIR'));
% The image package is required (package octave-image): without it the test fails.
try
  pkg load image
catch err
  error('Octave''s image package does not load (package octave-image): %s', err.message);
end

% graycomatrix offsets: angle 0 steps down the rows, -pi/2 along the columns.
function P = reference_matrix(img, L, dr, dc)
  if dc == 0
    C = graycomatrix(img, L + 1, dr, 0);
  elseif dr == 0
    C = graycomatrix(img, L + 1, dc, -pi / 2);
  else
    assert(dr == 1 && dc == 1);
    C = graycomatrix(img, L + 1, 1, -pi / 4);
  end
  P = C(2:end, 2:end);
end

function check(img, L, dr, dc, smooth)
  C = reference_matrix(img, L, dr, dc);
  [P, n] = imaging_cooccurrence_probe(img, dc, dr, L, smooth);
  assert(isa(P, 'single') && isequal(size(P), [L L]));
  assert(n == sum(C(:)), sprintf('pairs %d, graycomatrix %d (dr %d, dc %d)', n, sum(C(:)), dr, dc));
  if n == 0
    assert(all(P(:) == 0));
    return;
  end
  assert(isequal(round(double(P) * n), C), sprintf('counts differ (dr %d, dc %d)', dr, dc));
  % Each cell is a run of single-precision additions of 1/n: close to count/n, not equal.
  assert(max(abs(double(P(:)) - C(:) / n) ./ max(C(:) / n, 1 / n)) < 1e-3);
end

% Hand-sized image.
check(uint8([1 2 0; 2 2 1; 3 1 2]), 3, 0, 1, 0);
check(uint8([1 2 0; 2 2 1; 3 1 2]), 3, 1, 1, 0);
check(uint8([0 0; 0 0]), 3, 1, 0, 0);

% Random images with no-data pixels, several displacements.
rand('seed', 4);
img = uint8(floor(rand(40, 30) * 9));  % levels 0..8
for d = [1 0; 0 1; 1 1; 2 0; 0 3; 39 0; 0 29]'
  check(img, 8, d(1), d(2), 0);
end

% Over 227850 pairs the bandwidth is at its floor: smoothing keeps the counts.
big = uint8(1 + floor(rand(500, 500) * 6));
check(big, 6, 1, 0, 1);
check(big, 6, 0, 1, 1);
assert(isequal(imaging_cooccurrence_probe(big, 0, 1, 6, 1), imaging_cooccurrence_probe(big, 0, 1, 6, 0)));
% Fewer pairs and a spread of levels: smoothing does change the matrix.
small = uint8(1 + floor(rand(30, 30) * 20));
assert(~isequal(imaging_cooccurrence_probe(small, 0, 1, 20, 1), imaging_cooccurrence_probe(small, 0, 1, 20, 0)));

% Through the segmentation: with a window covering the whole image, the class
% whose reference is graycomatrix's matrix is at distance (nearly) 0.
img = uint8(1 + floor(rand(40, 30) * 8));
C = reference_matrix(img, 8, 1, 0);
refGray = single(C / sum(C(:)));
refFlat = single(ones(8) / 64);
[label, d1, margin] = texture_classify_v2_omp(img, 0, 1, 8, {{refFlat}, {refGray}}, 10, 0, 100, 1, 0, 1);
assert(all(d1 < 1e-5), sprintf('largest distance %g', max(d1)));
assert(all(label == 2 | d1 == 0));

% cooccurrence_levels_omp over a large image (bandwidth at its floor): the
% counts of graycomatrix divided by the pair count.
for d = [1 0; 0 1; 1 1]'
  C = reference_matrix(big, 6, d(1), d(2));
  S = cooccurrence_levels_omp(big, d(2), d(1), 6, 1);
  assert(isequal(round(double(S) * sum(C(:))), C), sprintf('cooccurrence_levels_omp (dr %d, dc %d)', d(1), d(2)));
end
