% texture_classify_v4_omp and texture_classify_v3_omp: agreement with
% texture_classify_v2_omp on one feature, a mosaic of four textures segmented
% with several features, angles, missing references, the epsilon of each
% file, and wrong calls that end in a clear error while Octave stays alive.

L = 8; nbins = 8;

% Co-occurrence of a patch for (dr, dc) and the normalised histogram of its
% values (bin fix(v) + 1, clamped), blended with a little of the uniform
% distribution so that no distance is exactly 0.
function P = cooc_ref(patch, dr, dc, L)
  a = patch(1:end-dr, 1:end-dc); b = patch(1+dr:end, 1+dc:end);
  keep = a > 0 & b > 0;
  C = accumarray([double(a(keep)) double(b(keep))], 1, [L L]);
  P = single(0.9 * C / sum(C(:)) + 0.1 / L^2);
end
function h = hist_ref(patch, nbins)
  bins = min(max(fix(double(patch(:))) + 1, 1), nbins);
  h = accumarray(bins, 1, [nbins 1])';
  h = 0.9 * h / sum(h) + 0.1 / nbins;
end

% Four textures side by side, 60 columns each: stripes, a checker, coarse
% noise (4 x 4 blocks) and fine noise.
M = 32; T = 60; N = 4 * T;
rand('seed', 3);
[rr, cc] = ndgrid(0:M-1, 0:T-1);
stripes = uint8(2 + 5 * mod(floor(rr / 2), 2));
checker = uint8(3 + 3 * mod(floor(rr / 4) + floor(cc / 4), 2));
coarse = kron(uint8(1 + floor(rand(M / 4, T / 4) * L)), ones(4, 'uint8'));
fine = uint8(1 + floor(rand(M, T) * L));
textures = {stripes, checker, coarse, fine};
img = [textures{:}];
truth = kron(1:4, ones(1, T))';
feature = single(img);

% Codes 1 and 2: co-occurrence down the rows and along them; code 3: the
% histogram of the feature image (Dc = 2).
shift = uint8([0 1; 1 0]);  % rows: (dc, dr) of codes 1 and 2
classes = cell(1, 4); histClasses = cell(1, 4);
for k = 1:4
  % Fresh patches of each texture, not the mosaic itself.
  patch = textures{k};
  if k >= 3, patch = textures{k}(end:-1:1, :); end
  classes{k} = {cooc_ref(patch, 1, 0, L); cooc_ref(patch, 0, 1, L)};
  histClasses{k} = {hist_ref(patch, nbins)};
end
hist = struct('Hist', {histClasses});
W = 4;
args = @(codes, weights, angle, smooth) {img, weights, uint8(codes), shift, L, classes, 100, 0, W, 2, ...
                                        {feature}, nbins, hist, 0, angle, smooth, 1};
v4 = @(c) texture_classify_v4_omp(c{:});
v3 = @(c) texture_classify_v3_omp(c{:});

[label, d1, margin] = v4(args([1 2 3], [1 1 0.5], 1, 0));
assert(isa(label, 'uint8') && isa(d1, 'single') && isa(margin, 'single'));
assert(isequal(size(label), [N 1]) && isequal(size(d1), [N 1]) && isequal(size(margin), [N 1]));
right = label == truth;
printf('mosaic: %d of %d columns right\n', sum(right), N);
assert(sum(right) >= 0.9 * N, sprintf('%d of %d columns right', sum(right), N));
for k = 1:4
  assert(sum(right(truth == k)) >= 0.8 * T, sprintf('texture %d: %d of %d', k, sum(right(truth == k)), T));
end

% One co-occurrence feature, weight 1: the labels, distances and margins of
% texture_classify_v2_omp, with and without smoothing and with angles.
v2classes = cellfun(@(c) {c{1}}, classes, 'UniformOutput', false);
for smooth = [0 1]
  [l2, e2, m2] = texture_classify_v2_omp(img, 0, 1, L, v2classes, 100, 0, W, 1, smooth, 1);
  [l4, e4, m4] = v4(args(1, [1 7 7], 1, smooth));
  assert(isequal(l2, l4) && isequal(e2, e4) && isequal(m2, m4), sprintf('v2, smoothing %d', smooth));
end
angle = ones(1, N, 'single'); angle(10) = 1.7;
c = args(1, 1, angle, 0);
c{6} = cellfun(@(x) {x{1}, x{1}}, classes, 'UniformOutput', false);  % 1 x 2 cells: D = 1, A = 2
[l4, e4, m4] = v4(c);
v2angles = cellfun(@(x) {x{1}, x{1}}, classes, 'UniformOutput', false);
[l2, e2, m2] = texture_classify_v2_omp(img, 0, 1, L, v2angles, 100, 0, W, angle, 0, 1);
assert(isequal(l2, l4) && isequal(e2, e4), 'v2 with angles');

% F is the column count of the codes: a column of codes is one feature, its
% first code, in both files; a row of the same codes is two.
for f = {v4, v3}
  [l1, e1, m1] = f{1}(args(1, [1 1 0.5], 1, 0));
  [lc, ec, mc] = f{1}(args([1; 3], [1 1 0.5], 1, 0));
  assert(isequal(lc, l1) && isequal(ec, e1) && isequal(mc, m1), 'a column of codes');
  [lr, er, mr] = f{1}(args([1 3], [1 1 0.5], 1, 0));
  assert(any(er ~= e1), 'a row of codes');
end

% nbThreads is used for nothing.
for nb = [0 -2 3 NaN]
  c = args([1 2 3], [1 1 0.5], 1, 0); c{17} = nb;
  [l2, e2, m2] = v4(c);
  assert(isequal(l2, label) && isequal(e2, d1) && isequal(m2, margin), sprintf('nbThreads %g', nb));
end

% A histogram feature whose windows hold only NaN adds 0 to every class.
c = args([1 3], [1 1 5], 1, 0); c{11} = {nan(M, N, 'single')};
[l2, e2, m2] = v4(c);
[l1, e1, m1] = v4(args(1, [1 1 5], 1, 0));
assert(isequal(l2, l1) && isequal(e2, e1) && isequal(m2, m1), 'NaN histogram');
[l2, e2, m2] = v4(args([1 3], [1 1 5], 1, 0));
assert(all(e2 ~= e1), 'a histogram of values adds to the distances');

% Two angles: at angle 2 class k has the references of class p(k), for both
% kinds of feature, so the labels follow p and the distances stay the same.
p = [3 1 4 2];
anglesClasses = cell(1, 4); anglesHist = cell(1, 4);
for k = 1:4
  anglesClasses{k} = [classes{k}, classes{p(k)}];
  anglesHist{k} = [histClasses{k}, histClasses{p(k)}];
end
c = args([1 2 3], [1 1 0.5], 2 * ones(1, N, 'single'), 0);
c{6} = anglesClasses; c{13} = struct('Hist', {anglesHist});
[l2, e2, m2] = v4(c);
inverse(p) = 1:4;
known = label >= 1 & label <= 4;
assert(isequal(l2(known), uint8(inverse(label(known))')) && isequal(l2(~known), label(~known)), 'second angle');
assert(isequal(e2, d1) && isequal(m2, margin), 'second angle distances');
c{15} = ones(1, N, 'single');
[l2, e2, m2] = v4(c);
assert(isequal(l2, label) && isequal(e2, d1) && isequal(m2, margin), 'first angle');
% NaN and angles outside 1..A leave the column without a class.
c{15}(5) = NaN; c{15}(6) = 3; c{15}(7) = 0;
[l2, e2, m2] = v4(c);
assert(all(l2(5:7) == 0) && all(e2(5:7) == 0) && all(m2(5:7) == 0) && l2(8) == label(8));

% A missing reference (row count 1, with angles): met at the last feature its
% class's distance is 2^31 whatever came before; met at the first, the later
% features add to 2^31.
two = {classes{1}, classes{3}};
two{2}{2} = single(0);  % class 2 has no reference for code 2
c = {img(:, 1:T), [1e9 1 1], uint8([1 2]), shift, L, two, 1e10, 0, W, 2, {feature(:, 1:T)}, nbins, ...
     struct('Hist', {{histClasses{1}, histClasses{3}}}), 0, ones(1, T, 'single'), 0, 1};
[l2, e2, m2] = v4(c);
assert(all(l2 == 1) && all(m2 == abs(e2 - single(2^31))), 'missing at the last feature');
c{3} = uint8([2 1]);
[l2, e2, m2] = v4(c);
assert(all(l2 == 1) && all(double(e2) + double(m2) > 1.1 * 2^31), 'missing at the first feature');

% v4 and v3 loaded together: each keeps its own epsilon.
c = args([1 2 3], [1 1 0.5], 1, 0);
[la, da, ma] = v4(c);
[l3, d3, m3] = v3(c);
[lb, db, mb] = v4(c);
assert(isequal(la, lb) && isequal(da, db) && isequal(ma, mb), 'v4 after v3');
assert(isequal(la, label) && isequal(da, d1));
assert(all(d3 ~= d1), 'v3 has its own epsilon');
assert(sum(l3 == truth) >= 0.9 * N);
[l3b, d3b, m3b] = v3(c);
assert(isequal(d3b, d3));

function three_outputs(f, c)
  [label, d1, margin] = f(c{:});
end
function one_output(f, c)
  label = f(c{:});
end

c = args([1 2 3], [1 1 0.5], 1, 0);
for f = {@texture_classify_v4_omp, @texture_classify_v3_omp}
  expect_error('', 'texture_classify_v3_omp requiert 17 arguments', @() three_outputs(f{1}, c(1:16)));
  expect_error('', 'texture_classify_v3_omp requiert 17 arguments', @() three_outputs(f{1}, [c {1}]));
  expect_error('', 'texture_classify_v3_omp requiert 3 arguments en sortie', @() one_output(f{1}, c));
end

badHist = hist; badHist.Hist{2}{1} = single(hist.Hist{2}{1});
shortHist = hist; shortHist.Hist{3}{1} = [0.5 0.5];
bad = {  % input, value, codes, identifier suffix, message
  1, double(img), [1 2 3], 'image', 'L''argument 1 (image) doit être de type uint8';
  2, single([1 1 1]), [1 2 3], 'weights', 'L''argument 2 (weights) doit être de type double';
  2, [1 1], [1 2 3], 'weights', 'Le vecteur des poids doit contenir au moins 3 éléments (code 3)';
  3, [1 2 3], [], 'codes', 'L''argument 3 (codes) doit être de type uint8';
  3, uint8([1 4]), [], 'codes', 'Le code de descripteur 4 doit être compris entre 1 et 3';
  3, uint8([0 1]), [], 'codes', 'Le code de descripteur 0 doit être compris entre 1 et 3';
  4, uint8([0 1]), [1 2], 'displacements', 'La table des déplacements doit contenir au moins 2 lignes (code 2)';
  4, uint8([0; 1]), [1], 'displacements', 'La table des déplacements doit avoir deux colonnes (dc, dr)';
  4, [0 1; 1 0], [1], 'displacements', 'L''argument 4 (displacements) doit être de type uint8';
  5, 0, [1], 'L', 'Le nombre de niveaux L doit être compris entre 1 et 4096';
  6, {classes{1}}, [1], 'classes', 'Le nombre de classes doit être compris entre 2 et 253';
  6, {classes{1}, 1}, [1], 'classes', 'La classe 2 doit être un tableau de cellules';
  6, {classes{1}, {classes{2}{1}}}, [1 2], 'classes', 'Les cellules de classe doivent contenir au moins 2 lignes de références (code 2)';
  6, {classes{1}, {double(classes{2}{1}); classes{2}{2}}}, [1], 'classes', 'La référence de cooccurrence 1 de la classe 2 (angle 1) doit être une matrice réelle de type single';
  9, 0, [1], 'W', 'La demi-fenêtre W doit être au moins égale à 1';
  11, feature, [3], 'featureImages', 'L''argument 11 (featureImages) doit être de type cellule';
  11, {double(feature)}, [3], 'featureImages', 'L''image de descripteur 1 doit être une matrice réelle de type single de 32 x 240 éléments';
  11, {feature(:, 1:10)}, [3], 'featureImages', 'L''image de descripteur 1 doit être une matrice réelle de type single de 32 x 240 éléments';
  11, {}, [3], 'featureImages', 'L''image de descripteur 1 doit être une matrice réelle de type single de 32 x 240 éléments';
  12, 0, [3], 'nbins', 'Le nombre de classes d''histogramme nbins doit être au moins égal à 1';
  13, 1, [1], 'hist', 'L''argument 13 (hist) doit être de type struct';
  13, struct('Other', 1), [1], 'hist', 'Le champ Hist de l''argument 13 doit être un tableau de cellules';
  13, struct('Hist', {{histClasses{1}}}), [1], 'hist', 'Le champ Hist de l''argument 13 doit contenir une cellule par classe (4)';
  13, struct('Hist', {{histClasses{1}, 2, 3, 4}}), [1], 'hist', 'L''élément 2 du champ Hist doit être un tableau de cellules';
  13, badHist, [3], 'hist', 'La référence d''histogramme 1 de la classe 2 (angle 1) doit être un vecteur réel de type double de 8 valeurs';
  13, shortHist, [3], 'hist', 'La référence d''histogramme 1 de la classe 3 (angle 1) doit être un vecteur réel de type double de 8 valeurs';
  15, ones(1, N), [1], 'angle', 'L''argument 15 (angle) doit être de type single';
  15, ones(1, N - 1, 'single'), [1], 'angle', 'L''argument 15 (angle) doit contenir au moins 240 éléments';
  17, 'x', [1], 'nbThreads', 'L''argument 17 (nbThreads) doit être un scalaire numérique réel';
};
for i = 1:rows(bad)
  c = args(bad{i, 3}, [1 1 0.5], 1, 0);
  c{bad{i, 1}} = bad{i, 2};
  expect_error(['imaging:texture_classify_v4_omp:' bad{i, 4}], bad{i, 5}, @() three_outputs(@texture_classify_v4_omp, c));
end
% A histogram reference that is not read (its feature unused) is not checked.
c = args([1 2], [1 1 0.5], 1, 0); c{13} = badHist; c{11} = {};
[l2, e2, m2] = v4(c);
assert(numel(l2) == N);

% Still alive and working after the errors.
[l2, e2, m2] = v4(args([1 2 3], [1 1 0.5], 1, 0));
assert(isequal(l2, label) && isequal(e2, d1));
