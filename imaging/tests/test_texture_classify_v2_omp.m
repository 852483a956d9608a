% texture_classify_v2_omp on a two-texture image: labels, outputs, angles,
% missing references, and wrong calls that end in a clear error while Octave
% stays alive.

M = 16; N = 24; L = 2;
img = zeros(M, N, 'uint8');
r = (0:M-1)';
img(:, 1:12) = repmat(uint8(1 + mod(r, 2)), 1, 12);            % levels alternate down the rows
img(:, 13:24) = repmat(uint8(1 + mod(floor(r / 4), 2)), 1, 12);  % runs of four rows
% Row displacement 1: counted by hand, then blended with a little of the
% uniform matrix so that no distance is exactly 0.
GA = [0 8; 7 0] / 15;
GB = [6 2; 1 6] / 15;
refA = single(0.9 * GA + 0.1 / 4);
refB = single(0.9 * GB + 0.1 / 4);
classes = {{refA}, {refB}};
args = @(angle, classes, nb) {img, 0, 1, L, classes, 100, 0, 2, angle, 0, nb};
call = @(c) texture_classify_v2_omp(c{:});

[label, d1, margin] = call(args(1, classes, 1));
assert(isa(label, 'uint8') && isa(d1, 'single') && isa(margin, 'single'));
assert(isequal(size(label), [N 1]) && isequal(size(d1), [N 1]) && isequal(size(margin), [N 1]));
assert(all(label(1:10) == 1), 'texture A');
assert(all(label(14:24) == 2), 'texture B');
assert(all(d1([1:10 14:24]) > 0) && all(margin([1:10 14:24]) > 0));
% The distance of column 1 to class 1, computed here in double.
P = [0 8; 7 0] / 15;  % window columns 1..2 of texture A
mask = P > 0;
expected = sum(P(mask) .* log2((P(mask) + 1e-5) ./ (double(refA(mask)) + 1e-5)));
assert(abs(double(d1(1)) - expected) < 1e-5, sprintf('d1 %g, expected %g', d1(1), expected));

% Thresholds: too far from every class gives K+2, too close to tell gives K+1.
c = args(1, classes, 1); c{6} = 1e-3;
[l2, e2, m2] = call(c);
assert(all(l2([1:10 14:24]) == 4) && isequal(e2, d1) && isequal(m2, margin));
c = args(1, classes, 1); c{7} = 1e3;
[l2, e2, m2] = call(c);
assert(all(l2([1:10 14:24]) == 3));

% nbThreads changes nothing, whatever its value.
for nb = [0 -3 4 1e12 NaN]
  [l2, e2, m2] = call(args(1, classes, nb));
  assert(isequal(l2, label) && isequal(e2, d1) && isequal(m2, margin), sprintf('nbThreads %g', nb));
end

% Check pixel (row W-1) at 0: label 0, distance 0, margin 0.
holed = img; holed(2, 5) = 0;
c = args(1, classes, 1); c{1} = holed;
[l2, e2, m2] = call(c);
assert(l2(5) == 0 && e2(5) == 0 && m2(5) == 0 && l2(4) == 1);

% One angle per column: NaN gives label 0; angle 2 uses the second references.
classesB = {{refA, refB}, {refB, refA}};
angle = ones(1, N, 'single');
angle(3) = NaN; angle(4) = 2; angle(20) = 2; angle(6) = 1.7; angle(7) = 0; angle(8) = 3;
[l2, e2, m2] = call(args(angle, classesB, 1));
assert(l2(3) == 0 && e2(3) == 0 && m2(3) == 0, 'NaN angle');
assert(l2(4) == 2 && l2(20) == 1, 'second angle');
assert(l2(6) == 1, 'angle 1.7 is angle 1');
assert(l2(7) == 0 && l2(8) == 0, 'angles outside 1..A');
assert(l2(1) == 1 && l2(24) == 2);

% Missing references (row count 1): distance 2^31.
classesM = {{refA, single(0)}, {single([0 0]), single(0)}};
angle = ones(1, N, 'single'); angle(10) = 2;
[l2, e2, m2] = call(args(angle, classesM, 1));
assert(e2(10) == 2147483648 && l2(10) == 4 && m2(10) == 0, 'every reference missing');
assert(l2(20) == 1 && m2(20) == single(2147483648) - e2(20), 'class 2 missing at angle 1');
% Without angles a short reference counts as missing too.
[l2, e2, m2] = call(args(1, {{refA}, {single([0.5 0.5])}}, 1));
assert(all(l2([1:10 14:24]) == 1) && all(e2 < 100));


c = args(1, classes, 1);
expect_error('', 'texture_classify_v2_omp requiert 11 arguments', @() texture_classify_v2_omp());
expect_error('', 'texture_classify_v2_omp requiert 11 arguments', @() texture_classify_v2_omp(c{1:10}));
expect_error('', 'texture_classify_v2_omp requiert 11 arguments', @() texture_classify_v2_omp(c{:}, 1));
function one_output(c)
  label = texture_classify_v2_omp(c{:});
end
function three_outputs(c)
  [label, d1, margin] = texture_classify_v2_omp(c{:});
end
expect_error('', 'texture_classify_v2_omp requiert 3 arguments en sortie', @() one_output(c));

bad = {
  'image', 'L''argument 1 (image) doit être de type uint8', 1, double(img);
  'image', 'L''argument 1 (image) doit être de type uint8', 1, sparse(double(img));
  'image', 'L''argument 1 (image) doit contenir au moins 1 éléments', 1, zeros(0, 5, 'uint8');
  'dc', 'L''argument 2 (dc) doit être un scalaire numérique réel', 2, [];
  'dr', 'L''argument 3 (dr) doit être un scalaire numérique réel', 3, 1 + 2i;
  'L', 'L''argument 4 (L) doit être un scalaire numérique réel', 4, 'x';
  'classes', 'L''argument 5 (classes) doit être de type cellule', 5, refA;
  'T1', 'L''argument 6 (T1) doit être un scalaire numérique réel', 6, {1};
  'angle', 'L''argument 9 (angle) doit être de type single', 9, ones(1, N);
  'angle', 'L''argument 9 (angle) doit contenir au moins 24 éléments', 9, ones(1, N - 1, 'single');
  'angle', 'L''argument 9 (angle) doit être réel', 9, complex(ones(1, N, 'single'));
  'nbThreads', 'L''argument 11 (nbThreads) doit être un scalaire numérique réel', 11, struct();
  'L', 'Le nombre de niveaux L doit être compris entre 1 et 4096', 4, 0;
  'L', 'Le nombre de niveaux L doit être compris entre 1 et 4096', 4, Inf;
  'displacement', 'Les déplacements dr et dc doivent être positifs ou nuls', 2, -1;
  'displacement', 'Les déplacements dr et dc doivent être positifs ou nuls', 3, -Inf;
  'classes', 'Le nombre de classes doit être compris entre 2 et 253', 5, {{refA}};
  'classes', 'Le nombre de classes doit être compris entre 2 et 253', 5, repmat({{refA}}, 1, 254);
  'classes', 'La classe 2 doit être un tableau de cellules', 5, {{refA}, refB};
  'classes', 'La référence de la classe 2 (angle 1) doit être une matrice réelle de type single', 5, {{refA}, {double(refB)}};
  'W', 'La demi-fenêtre W doit être au moins égale à 1', 8, 0;
  'W', 'La demi-fenêtre W doit être au moins égale à 1', 8, NaN;
};
for i = 1:rows(bad)
  c = args(1, classes, 1);
  c{bad{i, 3}} = bad{i, 4};
  expect_error(['imaging:texture_classify_v2_omp:' bad{i, 1}], bad{i, 2}, @() three_outputs(c));
end

% Still alive and working after the errors.
[l2, e2, m2] = call(args(1, classes, 1));
assert(isequal(l2, label) && isequal(e2, d1));
% A half window taller than the image keeps the check pixel in the column.
[l2, e2, m2] = call({img(1:2, :), 0, 1, L, classes, 100, 0, 40, 1, 0, 1});
assert(numel(l2) == N && all(isfinite(e2)));
